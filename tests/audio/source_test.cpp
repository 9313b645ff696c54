/*
 * Plays clips through an AudioSource against an output that makes no sound but records the calls
 * it gets, and checks both sides: what the source reports and what reached the output. Each test
 * builds its own SourceWorld, works the source, moves the clock with advance and then reads
 * positions, voice state and call counts. Calls that must not happen matter as much as those that
 * must, so several tests compare the whole call list or expect it to be empty.
 */
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/audio/AudioSource.h"
#include "platform/backends/headless/SilentAudio.h"
#include "support/TestWorld.h"

using namespace Tavrik::Engine;
using Tavrik::Testing::TestWorld;

namespace {

// The length in seconds becomes a sample count, and with one channel a sample is also a frame. A
// fraction of a sample is cut off: 0.25 s gives 5512 samples, not 5512.5.
AudioClip Silence(const std::string& name, double seconds) {
    return AudioClip::FromPcm(name, 1, 22050, std::vector<int16_t>(size_t(seconds * 22050), 0));
}

// A world with the recording output installed and one object holding a source.
struct SourceWorld : TestWorld {
    // Members are initialised in the order they are declared, so the output is installed before
    // the source exists. Moving this line below src would create the source under whatever output
    // was installed before.
    SilentAudio& out = InstallSilentAudio();
    GameObject& obj = scene().CreateObject("Audio");
    AudioSource& src = obj.AddComponent<AudioSource>();

    // Keeps only the kind of each recorded call, so that a test can compare the whole sequence
    // with one list.
    std::vector<AudioCall> Calls() const {
        std::vector<AudioCall> v;
        for (const AudioCallRecord& r : out.Calls())
            v.push_back(r.call);
        return v;
    }
    // Looks the voice up by the source's current id on each use. The id must belong to this
    // output, and a source has no voice until it first plays something, so calling this too early
    // ends the test at the REQUIRE.
    const SilentAudio::Voice& Voice() const {
        const SilentAudio::Voice* v = out.FindVoice(src.Voice());
        REQUIRE(v);
        return *v;
    }
};

using C = AudioCall;

}  // namespace

TEST_CASE("a looping source plays, pauses where it is, goes on, and stops") {
    SourceWorld w;
    AudioClip track = Silence("Track", 1.0);
    w.src.SetClip(track);
    w.src.SetLoop(true);
    w.src.SetVolume(0.3f);
    CHECK_FALSE(w.src.IsPlaying());

    w.src.Play();
    CHECK(w.src.IsPlaying());
    CHECK(w.Voice().clip == "Track");
    CHECK(w.Voice().loop);
    CHECK(w.Voice().volume == doctest::Approx(0.3f));
    CHECK(w.Voice().state == SilentAudio::State::Playing);

    // Two full passes of the 1 s clip use up 2 s, which leaves a position of 0.25.
    w.advance(2.25);  // past the clip's end: it loops
    CHECK(w.src.IsPlaying());
    CHECK(w.src.Time() == doctest::Approx(0.25).epsilon(0.1));

    w.src.Pause();
    // Read after Pause, so this is the held position. If the clock ran on, the next 0.5 s would
    // move it to about 0.75.
    double at = w.src.Time();
    CHECK_FALSE(w.src.IsPlaying());
    CHECK(w.src.IsPaused());
    CHECK(w.Voice().state == SilentAudio::State::Paused);
    w.advance(0.5);
    CHECK(w.src.Time() == doctest::Approx(at));

    w.src.UnPause();
    CHECK(w.src.IsPlaying());
    w.src.Stop();
    CHECK_FALSE(w.src.IsPlaying());
    CHECK_FALSE(w.src.IsPaused());
    CHECK(w.Voice().state == SilentAudio::State::Stopped);
    // Clip, loop flag and volume were set before the voice existed and add no calls of their own;
    // the voice has them once Play has run.
    CHECK(w.Calls() == std::vector<C>{C::Create, C::Play, C::Pause, C::Resume, C::Stop});
}

TEST_CASE("Play on a paused source goes on where it was; on a playing one it starts over") {
    SourceWorld w;
    w.src.SetClip(Silence("Track", 2.0));
    w.src.Play();
    w.advance(0.5);
    w.src.Pause();
    w.advance(1.0);
    w.src.Play();
    CHECK(w.src.IsPlaying());
    CHECK(w.src.Time() == doctest::Approx(0.5).epsilon(0.05));
    // The counts tell the two meanings of Play apart: on a paused source it reaches the output as
    // Resume, on a playing one as a second Play.
    CHECK(w.out.Count(C::Play) == 1);
    CHECK(w.out.Count(C::Resume) == 1);

    w.src.Play();
    CHECK(w.src.Time() == doctest::Approx(0.0));
    CHECK(w.out.Count(C::Play) == 2);
}

TEST_CASE("a clip that does not loop ends after its length, on the unscaled clock") {
    SourceWorld w;
    Time::SetTimeScale(0.0f);  // game paused: sound runs on
    w.src.SetClip(Silence("Hit", 0.5));
    w.src.Play();
    w.advance(0.4);
    CHECK(w.src.IsPlaying());
    w.advance(0.2);
    CHECK_FALSE(w.src.IsPlaying());
    // An ended source reports exactly zero, not the clip's length, hence the comparison without a
    // tolerance.
    CHECK(w.src.Time() == 0.0);
    // The scale is set through a static call and not on the world, so the test puts it back
    // itself.
    Time::SetTimeScale(1.0f);

    w.src.Play();  // ended: starts again from the beginning
    CHECK(w.src.IsPlaying());
    CHECK(w.out.Count(C::Play) == 2);
}

TEST_CASE("turning looping off lets the current pass play to its end") {
    SourceWorld w;
    w.src.SetClip(Silence("Track", 1.0));
    w.src.SetLoop(true);
    w.src.Play();
    // This is halfway through the third pass, with 0.5 s left. Comparing the total time since
    // Play, 2.5 s, with the 1 s length would end the sound as soon as looping is turned off;
    // instead it plays on through 0.4 s and is over at 0.6 s.
    w.advance(2.5);
    w.src.SetLoop(false);
    CHECK_FALSE(w.Voice().loop);
    w.advance(0.4);
    CHECK(w.src.IsPlaying());
    w.advance(0.2);
    CHECK_FALSE(w.src.IsPlaying());
}

TEST_CASE("assigning the clip a source holds changes nothing; another clip stops it") {
    SourceWorld w;
    AudioClip run = Silence("Run", 1.0), menu = Silence("Menu", 1.0);
    w.src.SetClip(run);
    w.src.SetLoop(true);
    w.src.Play();
    w.advance(0.3);
    w.src.SetClip(run);
    CHECK(w.src.IsPlaying());
    CHECK(w.src.Time() == doctest::Approx(0.3).epsilon(0.1));
    w.src.SetClip(menu);
    CHECK_FALSE(w.src.IsPlaying());
    CHECK(w.src.Clip() == menu);
    w.src.Play();
    CHECK(w.Voice().clip == "Menu");
    // The single Stop comes from the change to the other clip, so assigning the same one sent
    // nothing. Create appears once because the voice is kept across the change.
    CHECK(w.Calls() == std::vector<C>{C::Create, C::Play, C::Stop, C::Play});
}

TEST_CASE("one-shots overlap on one source and each plays to its own end") {
    SourceWorld w;
    AudioClip click = Silence("Click", 0.3), coins = Silence("Coins", 0.5);
    w.src.SetVolume(0.5f);
    w.src.PlayOneShot(click);
    w.advance(0.1);
    w.src.PlayOneShot(coins, 0.5f);
    w.src.PlayOneShot(click, 4.0f);  // volume stays within 0..1
    CHECK(w.src.IsPlaying());
    CHECK_FALSE(w.src.Clip());  // one-shots do not take the source's clip
    REQUIRE(w.out.Count(C::OneShot) == 3);
    std::vector<float> volumes;
    for (const AudioCallRecord& r : w.out.Calls()) {
        if (r.call == C::OneShot) volumes.push_back(r.volume);
    }
    // Source volume times the call's own volume: 0.5 * 1, 0.5 * 0.5 and 0.5 * 4 = 2, held to 1.
    // The limit applies to the product; limiting the 4 first would give 0.5.
    CHECK(volumes == std::vector<float>{0.5f, 0.25f, 1.0f});
    CHECK(w.out.Count(C::Stop) == 0);  // nothing was cut off
    CHECK(w.Voice().oneShots == 3);

    // The clock goes from 0.1 to 0.45. The clicks end at 0.3 and 0.4 and the coins at 0.6, so the
    // coins alone keep the source playing here.
    w.advance(0.35);  // the first click is over; the second click and the coins go on
    CHECK(w.src.IsPlaying());
    w.advance(0.2);  // all over
    CHECK_FALSE(w.src.IsPlaying());
}

TEST_CASE("pausing holds one-shots; stopping ends them") {
    SourceWorld w;
    w.src.PlayOneShot(Silence("Coins", 0.5));
    w.advance(0.2);
    w.src.Pause();
    w.advance(2.0);
    w.src.UnPause();
    CHECK(w.src.IsPlaying());  // 0.3 s of it left
    w.src.Stop();
    CHECK_FALSE(w.src.IsPlaying());
    CHECK(w.Voice().oneShots == 0);
}

TEST_CASE("requests a source cannot honour are ignored without a call to the output") {
    SourceWorld w;
    w.src.Play();  // no clip
    w.src.PlayOneShot(AudioClip{});
    w.src.Pause();  // nothing plays
    w.src.UnPause();
    w.src.Stop();
    // Not even Create is recorded, so a voice is made only once there is something to play.
    CHECK(w.out.Calls().empty());
    CHECK_FALSE(w.src.IsPlaying());

    w.src.SetClip(Silence("Track", 1.0));
    w.src.SetEnabled(false);
    w.src.Play();
    w.src.PlayOneShot(Silence("Click", 0.1));
    CHECK(w.out.Calls().empty());
    CHECK_FALSE(w.src.IsPlaying());
    CHECK(AudioClip::FromPcm("Odd", 3, 22050, {}) == AudioClip{});
    CHECK(AudioClip::FromPcm("Odd", 1, 48000, {}) == AudioClip{});
    // Three samples cannot fill whole stereo frames. A refused clip equals the empty one, which
    // PlayOneShot ignored above.
    CHECK(AudioClip::FromPcm("Odd", 2, 44100, {1, 2, 3}) == AudioClip{});
}

TEST_CASE("volume is clamped and reaches the output") {
    SourceWorld w;
    w.src.SetClip(Silence("Track", 1.0));
    w.src.Play();
    w.src.SetVolume(2.0f);
    CHECK(w.src.Volume() == 1.0f);
    CHECK(w.Voice().volume == 1.0f);
    w.src.SetVolume(-1.0f);
    CHECK(w.src.Volume() == 0.0f);
    CHECK(w.Voice().volume == 0.0f);
}

TEST_CASE("disabling a source stops it; destroying it frees its voice") {
    SourceWorld w;
    w.src.SetClip(Silence("Track", 1.0));
    w.src.SetLoop(true);
    w.src.Play();
    w.obj.SetActive(false);
    CHECK_FALSE(w.src.IsPlaying());
    // Voice() still finds the voice, so disabling stops it without freeing it.
    CHECK(w.Voice().state == SilentAudio::State::Stopped);
    w.obj.SetActive(true);
    CHECK_FALSE(w.src.IsPlaying());  // it does not start again by itself
    w.src.Play();
    CHECK(w.src.IsPlaying());

    CHECK(w.out.LiveVoices() == 1);
    w.scene().Destroy(w.obj);
    w.step();
    CHECK(w.out.LiveVoices() == 0);
    CHECK(w.out.Count(C::Destroy) == 1);
}

TEST_CASE("in the background the output holds still and every source's clock stops") {
    SourceWorld w;
    AudioSource& sfx = w.obj.AddComponent<AudioSource>();
    w.src.SetClip(Silence("Track", 1.0));
    w.src.Play();
    w.advance(0.5);
    w.engine.SetAppPaused(true);
    CHECK(w.out.Suspended());
    // Longer than what is left of either sound, so a clock that kept running would have ended the
    // track before the checks below.
    w.advance(3.0);
    sfx.PlayOneShot(Silence("Click", 0.2));
    w.engine.SetAppPaused(false);
    CHECK_FALSE(w.out.Suspended());
    CHECK(w.out.Count(C::Suspend) == 1);  // two sources, one suspension
    CHECK(w.out.Count(C::Wake) == 1);
    ResumeAudio();  // the web input's first-touch hook reaches the output
    CHECK(w.out.Count(C::Gesture) == 1);
    CHECK(w.src.IsPlaying());  // half of the clip is left
    CHECK(sfx.IsPlaying());
    // The track had 0.5 s left and the click, started while suspended, its full 0.2 s, so 0.6 s
    // ends both.
    w.advance(0.6);
    CHECK_FALSE(w.src.IsPlaying());
    CHECK_FALSE(sfx.IsPlaying());
}

TEST_CASE("a new output silences sources made under the old one; they play on the new one") {
    SourceWorld w;
    w.src.SetClip(Silence("Track", 1.0));
    w.src.SetLoop(true);
    w.src.Play();
    // w.out still refers to the first output, since a reference cannot be rebound, so the checks
    // from here on use fresh.
    SilentAudio& fresh = InstallSilentAudio();
    CHECK_FALSE(w.src.IsPlaying());
    // Id 0 means that the source has no voice; the next Play creates one on the new output with
    // the clip and loop flag it still holds.
    CHECK(w.src.Voice() == 0);
    w.src.Play();
    CHECK(w.src.IsPlaying());
    CHECK(fresh.Count(C::Create) == 1);
    CHECK(fresh.Count(C::Play, "Track") == 1);
    // w is destroyed after this line, so its sources go away with no output installed.
    SetAudioOutput(nullptr);
}

TEST_CASE("a music source and an effects source on one object do not disturb each other") {
    SourceWorld w;
    AudioSource& music = w.src;
    AudioSource& sfx = w.obj.AddComponent<AudioSource>();
    music.SetClip(Silence("Track_InGame_Run_Normal", 4.0));
    music.SetVolume(0.3f);
    music.SetLoop(true);
    music.Play();
    sfx.PlayOneShot(Silence("Sfx_Hit_01", 0.25));
    music.Pause();  // music switched off in the settings
    CHECK_FALSE(music.IsPlaying());
    // Pause acts on one source and not on the whole object. The clock never moves in this test, so
    // both one-shots are still sounding at the end.
    CHECK(sfx.IsPlaying());
    sfx.PlayOneShot(Silence("Sfx_Menu_Button_OnClick_Main_1", 0.15));
    music.Play();  // switched on again: goes on where it was
    CHECK(music.IsPlaying());
    CHECK(w.out.Count(C::OneShot) == 2);
    CHECK(w.out.Count(C::Play, "Track_InGame_Run_Normal") == 1);
    // A voice's state follows the source's own clip, so it stays Stopped while one-shots sound on
    // it.
    CHECK(w.out.FindVoice(sfx.Voice())->state ==
          SilentAudio::State::Stopped);  // no clip of its own
    CHECK(w.out.FindVoice(music.Voice())->state == SilentAudio::State::Playing);
}
