#include <doctest/doctest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/Log.h"
#include "platform/audio/AudioSource.h"
#include "platform/backends/shared/openal/OpenAlAudio.h"
#include "support/TestWorld.h"

using namespace Tavrik::Engine;

namespace {

AudioClip Tone(const char* name, double seconds, int channels = 1) {
    const int rate = 44100;
    std::vector<int16_t> pcm(size_t(seconds * rate) * size_t(channels));
    for (size_t i = 0; i < pcm.size(); ++i) {
        pcm[i] =
            int16_t(3000 * std::sin(2 * 3.14159265 * 440 * double(i / size_t(channels)) / rate));
    }
    return AudioClip::FromPcm(name, channels, rate, std::move(pcm));
}

}  // namespace

// Natively the test asks OpenAL Soft for its null output (unless ALSOFT_DRIVERS says
// otherwise), so that every OpenAL call runs even on a machine without a sound card, CI
// included; OpenAL Soft mixes into it exactly as into a card. Under node there is no Web
// Audio, so the browser build takes the fallback path. Both must hold.
TEST_CASE("the OpenAL output opens, plays and closes without errors, or falls back to silence") {
#ifndef __EMSCRIPTEN__
    setenv("ALSOFT_DRIVERS", "null", 0);  // read once, at OpenAL Soft's first call
#endif
    std::unique_ptr<OpenAlAudio> al = OpenAlAudio::Open();
    if (!al) {
        MESSAGE("no OpenAL device here: testing the fallback path");
        RecordingLogSink log;
        std::unique_ptr<AudioBackend> out = OpenSoundOutput();
        REQUIRE(out);
        CHECK(out->Name() == "silent");
        CHECK(log.Lines().size() == 1);
        CHECK(log.Contains("no sound device"));
        // The game plays on: a source over the fallback behaves as always.
        SetAudioOutput(std::move(out));
        Tavrik::Testing::TestWorld w;
        AudioSource& src = w.scene().CreateObject("Audio").AddComponent<AudioSource>();
        src.SetClip(Tone("Tone", 0.2));
        src.Play();
        CHECK(src.IsPlaying());
        w.advance(0.25);
        CHECK_FALSE(src.IsPlaying());
        SetAudioOutput(nullptr);
        return;
    }

    MESSAGE("OpenAL device \"" << al->DeviceName() << "\": testing real playback");
    RecordingLogSink log;
    AudioClip tone = Tone("Tone", 2.0), stereo = Tone("Stereo", 0.5, 2), click = Tone("Click", 1.0);
    VoiceId music = al->CreateVoice(), sfx = al->CreateVoice();
    REQUIRE(music != 0);
    REQUIRE(sfx != 0);

    al->Play(music, tone, true, 0.3f);
    CHECK(al->VoiceSounding(music));
    al->Pause(music);
    CHECK_FALSE(al->VoiceSounding(music));
    al->Resume(music);
    CHECK(al->VoiceSounding(music));
    al->SetVolume(music, 0.1f);
    al->SetLoop(music, false);

    // Effects overlap on one voice.
    al->PlayOneShot(sfx, click, 1.0f);
    al->PlayOneShot(sfx, click, 0.5f);
    al->PlayOneShot(sfx, stereo, 0.5f);
    CHECK(al->ShotsSounding(sfx) == 3);
    al->Pause(sfx);
    CHECK(al->ShotsSounding(sfx) == 0);
    al->PlayOneShot(sfx, click, 1.0f);  // waits for the resume
    CHECK(al->ShotsSounding(sfx) == 0);
    al->Resume(sfx);
    CHECK(al->ShotsSounding(sfx) == 4);
    al->Stop(sfx);
    CHECK(al->ShotsSounding(sfx) == 0);

    // More one-shots than the pool holds: the oldest make way, nothing fails.
    for (int i = 0; i < OpenAlAudio::kMaxShots + 4; ++i)
        al->PlayOneShot(sfx, click, 0.2f);
    CHECK(al->ShotsSounding(sfx) == OpenAlAudio::kMaxShots);

    al->SetSuspended(true);
    al->SetSuspended(false);
    al->ResumeAfterGesture();
    al->Stop(music);
    CHECK_FALSE(al->VoiceSounding(music));
    al->DestroyVoice(music);
    CHECK(al->Errors() == 0);
    al.reset();  // closes the device
    CHECK(log.Warnings().empty());

    // The same through sources, with the device as the run's output.
    std::unique_ptr<AudioBackend> out = OpenSoundOutput();
    REQUIRE(out);
    CHECK(out->Name() == "openal");
    auto* device = static_cast<OpenAlAudio*>(out.get());
    SetAudioOutput(std::move(out));
    {
        Tavrik::Testing::TestWorld w;
        AudioSource& src = w.scene().CreateObject("Audio").AddComponent<AudioSource>();
        src.SetClip(Tone("Tone", 0.1));
        src.Play();
        CHECK(device->VoiceSounding(src.Voice()));
        src.PlayOneShot(Tone("Click", 0.5));
        CHECK(device->ShotsSounding(src.Voice()) == 1);
        // The 0.1 s tone ends by itself; a loaded machine may take its time to mix it.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (device->VoiceSounding(src.Voice()) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        CHECK_FALSE(device->VoiceSounding(src.Voice()));
        src.Stop();
        CHECK(device->ShotsSounding(src.Voice()) == 0);
        CHECK(device->Errors() == 0);
    }
    SetAudioOutput(nullptr);
    CHECK(log.Warnings().empty());
}
