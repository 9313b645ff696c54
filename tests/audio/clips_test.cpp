#include <doctest/doctest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/synth/Synthesiser.h"

using namespace Tavrik::Engine;

namespace {

struct ClipRow {
    const char* name;
    bool music;
};

const ClipRow kClips[] = {
    {"Track_Menu_BackgroundMusic", true},
    {"Track_InGame_Run_Normal", true},
    {"Track_InGame_Paused", true},
    {"Track_InGame_Finished", true},
    {"Sfx_Menu_Button_OnClick_Main_1", false},
    {"Sfx_Menu_Button_OnClick_Standard_1", false},
    {"Sfx_Hit_01", false},
    {"Sfx_Ingame_Player_Died", false},
    {"Sfx_Menu_Coins_Collected", false},
    {"Sfx_InGame_Grabbed_Coin", false},
};

// The shipped clips, synthesised once for all cases of this file.
AudioClipLibrary& Shipped() {
    static AudioClipLibrary lib;
    if (!lib.Loaded()) lib.LoadAll();
    return lib;
}

Synth::Tune ReadTune(const std::string& name) {
    nlohmann::json j;
    REQUIRE(DataFolder::ReadJson("audio/" + name + ".json", j));
    Synth::Tune t;
    std::string error;
    REQUIRE(Synth::ParseTune(j, t, error));
    return t;
}

int16_t ToPcm(float x) {
    return int16_t(std::lrint(Synth::SoftLimit(x) * 32767.0f));
}

// A scratch asset folder for one test; the real root comes back afterwards.
struct ScratchAssets {
    std::string saved = DataFolder::AssetRoot();
    std::filesystem::path dir;
    ScratchAssets() {
        dir = std::filesystem::temp_directory_path() /
              ("tavrik_audio_" + std::to_string(std::rand()) + std::to_string(std::rand()));
        std::filesystem::create_directories(dir / "audio");
        DataFolder::SetAssetRoot(dir.string());
    }
    ~ScratchAssets() {
        DataFolder::SetAssetRoot(saved);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(dir / rel) << text;
    }
};

// An output that would play samples (a sound device), doing nothing with them.
struct DeviceLikeOutput final : AudioBackend {
    std::string_view Name() const override { return "device-like"; }
    VoiceId CreateVoice() override { return ++next; }
    void DestroyVoice(VoiceId) override {}
    void Play(VoiceId, const AudioClip&, bool, float) override {}
    void Pause(VoiceId) override {}
    void Resume(VoiceId) override {}
    void Stop(VoiceId) override {}
    void SetVolume(VoiceId, float) override {}
    void SetLoop(VoiceId, bool) override {}
    void PlayOneShot(VoiceId, const AudioClip&, float) override {}
    void SetSuspended(bool) override {}
    VoiceId next = 0;
};

}  // namespace

TEST_CASE("samples are made at load for a sound device, and only when read without one") {
    ScratchAssets assets;
    assets.Write("audio/Clips.json", R"({"clips": ["Tone"]})");
    assets.Write(
        "audio/Tone.json",
        R"({"instruments": {"s": {"wave": "square"}}, "voices": [{"instrument": "s", "notes": "C5:0.5 E5"}]})");

    SetAudioOutput(nullptr);  // the quiet output: nothing is heard
    AudioClipLibrary quiet;
    REQUIRE(quiet.LoadAll() == 1);
    AudioClip lazy = quiet.Get("Tone");
    CHECK_FALSE(lazy.SamplesMade());
    // Length and size are known without the samples.
    const double length = lazy.Length();
    CHECK(length > 0.5);
    CHECK(lazy.SampleCount() == lazy.Frames());

    SetAudioOutput(std::make_unique<DeviceLikeOutput>());
    AudioClipLibrary device;
    REQUIRE(device.LoadAll() == 1);
    AudioClip eager = device.Get("Tone");
    CHECK(eager.SamplesMade());
    SetAudioOutput(nullptr);

    // Read at last, the deferred clip holds exactly what the device got at load.
    REQUIRE(lazy.Samples() != nullptr);
    CHECK(lazy.SamplesMade());
    CHECK(lazy.Length() == length);
    REQUIRE(lazy.SampleCount() == eager.SampleCount());
    CHECK(std::equal(lazy.Samples(), lazy.Samples() + lazy.SampleCount(), eager.Samples()));
    CHECK(std::any_of(lazy.Samples(), lazy.Samples() + lazy.SampleCount(),
                      [](int16_t v) { return std::abs(v) > 10000; }));

    // A recipe that makes the wrong number of samples keeps the announced length.
    RecordingLogSink log;
    AudioClip off =
        AudioClip::Deferred("Off", 1, 22050, 100, [] { return std::vector<int16_t>(60, 5); });
    REQUIRE(off.Samples() != nullptr);
    CHECK(off.SampleCount() == 100);
    CHECK(off.Samples()[59] == 5);
    CHECK(off.Samples()[99] == 0);
    CHECK(log.Contains("made 60 samples instead of 100"));
}

TEST_CASE("every clip the game plays is synthesised at start, small and well formed") {
    AudioClipLibrary& lib = Shipped();
    CHECK(lib.Names().size() == std::size(kClips));
    size_t bytes = 0;
    for (const ClipRow& row : kClips) {
        INFO(row.name);
        AudioClip c = lib.Get(row.name);
        REQUIRE(c);
        CHECK(c.Name() == row.name);
        CHECK((c.Channels() == 1 || c.Channels() == 2));
        CHECK((c.SampleRate() == 22050 || c.SampleRate() == 44100));
        if (row.music) {
            // Exactly the written number of beats: one pass of the loop, 8 to 16 s.
            Synth::Tune t = ReadTune(row.name);
            CHECK(t.loop);
            CHECK(c.Frames() == size_t(std::llround(t.beats * 60.0 / t.bpm * t.sampleRate)));
            CHECK(c.Length() >= 8.0);
            CHECK(c.Length() <= 16.0);
        } else {
            CHECK(c.Length() >= 0.03);
            CHECK(c.Length() <= 2.0);
        }
        int peak = 0;
        double sum = 0;
        for (size_t i = 0; i < c.SampleCount(); ++i) {
            int s = c.Samples()[i];
            peak = std::max(peak, std::abs(s));
            sum += double(s) * s;
        }
        double rms = std::sqrt(sum / double(c.SampleCount()));
        CHECK(peak < 32767);
        CHECK(peak <= int(Synth::kLimiterCeiling * 32767) + 1);
        CHECK(rms > 1500);  // clearly audible, not a silent buffer
        bytes += c.Bytes();
    }
    CHECK(lib.TotalBytes() == bytes);
    CHECK(bytes < 4u * 1024 * 1024);
    MESSAGE("clips: " << bytes << " bytes, synthesised in " << lib.LoadSeconds() * 1000 << " ms");
}

TEST_CASE("music loops without a click: the seam is what back-to-back playback gives") {
    for (const ClipRow& row : kClips) {
        if (!row.music) continue;
        INFO(row.name);
        AudioClip c = Shipped().Get(row.name);
        REQUIRE(c);
        REQUIRE(c.Channels() == 1);
        const int16_t* s = c.Samples();
        const size_t n = c.Frames();
        // The jump from the last sample to the first, and the change of slope across it, are
        // no bigger than small steps inside the music.
        int jump = std::abs(int(s[0]) - int(s[n - 1]));
        int slopeChange = std::abs((int(s[1]) - int(s[0])) - (int(s[n - 1]) - int(s[n - 2])));
        CHECK(jump < 1000);
        CHECK(slopeChange < 1000);

        // Two passes rendered as one piece: across the middle, the sound is continuous by
        // construction. The clip's end followed by its start must be that same sound.
        Synth::Tune t = ReadTune(row.name);
        std::vector<float> two = Synth::RenderMix(t, 2);
        REQUIRE(two.size() == 2 * n);
        const size_t k = size_t(c.SampleRate()) / 10;  // 100 ms each side
        int worst = 0;
        for (size_t i = 0; i < k; ++i) {
            worst = std::max(worst, std::abs(s[n - k + i] - ToPcm(two[n - k + i] * t.gain)));
            worst = std::max(worst, std::abs(s[i] - ToPcm(two[n + i] * t.gain)));
        }
        CHECK(worst <= 2);  // float summing order only
    }
}

TEST_CASE("effects start and end in silence") {
    for (const ClipRow& row : kClips) {
        if (row.music) continue;
        INFO(row.name);
        AudioClip c = Shipped().Get(row.name);
        REQUIRE(c);
        CHECK(std::abs(c.Samples()[0]) < 330);  // 1% of full scale
        CHECK(std::abs(c.Samples()[c.SampleCount() - 1]) < 33);
        // The loud part comes in the first 50 ms: effects are punchy.
        size_t early = std::min(c.SampleCount(), size_t(c.SampleRate() / 20 * c.Channels()));
        int earlyPeak = 0;
        for (size_t i = 0; i < early; ++i)
            earlyPeak = std::max(earlyPeak, std::abs(int(c.Samples()[i])));
        CHECK(earlyPeak > 8000);
    }
}

TEST_CASE("an unknown clip name is none with one log line") {
    RecordingLogSink log;
    AudioClipLibrary& lib = Shipped();
    CHECK_FALSE(lib.Get("Sfx_Hit_02"));
    CHECK_FALSE(lib.Get("Sfx_Hit_02"));
    CHECK(log.Warnings().size() == 1);
    CHECK(log.Contains("no clip \"Sfx_Hit_02\""));
}

TEST_CASE("clips loaded one at a time are the list's, and a Get meanwhile loads the rest") {
    ScratchAssets assets;
    const std::string tone =
        R"({"instruments": {"s": {"wave": "sine"}}, "voices": [{"instrument": "s", "notes": "C5:0.25"}]})";
    assets.Write("audio/Clips.json", R"({"clips": ["One", "Broken", "Three"]})");
    assets.Write("audio/One.json", tone);
    assets.Write("audio/Broken.json", "{");
    assets.Write("audio/Three.json", tone);
    RecordingLogSink log;
    AudioClipLibrary lib;
    lib.BeginLoad();
    CHECK(lib.Loaded());
    CHECK(lib.Loading());
    CHECK(lib.Names().empty());  // the list is read, nothing synthesised yet
    CHECK(lib.LoadNext());
    CHECK(lib.Names() == std::vector<std::string>{"One"});
    CHECK(lib.Loading());
    // Asked for a clip before the end: the rest loads first, the broken one logged.
    CHECK(lib.Get("Three"));
    CHECK_FALSE(lib.Loading());
    CHECK_FALSE(lib.LoadNext());
    CHECK(lib.Names() == std::vector<std::string>{"One", "Three"});
    CHECK(log.Contains("Broken.json"));
}

TEST_CASE("a broken or missing clip file costs only that clip") {
    ScratchAssets assets;
    const std::string good =
        R"({"instruments": {"s": {"wave": "sine"}}, "voices": [{"instrument": "s", "notes": "C5:0.25"}]})";
    assets.Write("audio/Clips.json", R"({"clips": ["Good", "Malformed", "Absurd", "Missing", 7]})");
    assets.Write("audio/Good.json", good);
    assets.Write("audio/Malformed.json", "{\"instruments\": ");
    assets.Write("audio/Absurd.json", R"({"bpm": -5, "instruments": {}, "voices": []})");
    RecordingLogSink log;
    AudioClipLibrary lib;
    CHECK(lib.LoadAll() == 1);
    CHECK(lib.Get("Good"));
    CHECK(lib.Get("Good").Length() == doctest::Approx(0.125 + 0.05).epsilon(0.01));
    CHECK_FALSE(lib.Get("Malformed"));
    CHECK(log.Contains("Malformed.json"));
    CHECK(log.Contains("audio/Absurd.json: \"bpm\" is out of range; the clip stays silent"));
    CHECK(log.Contains("Missing.json"));
    CHECK(log.Contains("a clip name is not a string"));

    // No list at all: no clips, one line, nothing else breaks.
    std::filesystem::remove(assets.dir / "audio/Clips.json");
    log.Clear();
    CHECK(lib.LoadAll() == 0);
    CHECK(log.Contains("no clip list"));
    CHECK_FALSE(lib.Get("Good"));
}

TEST_CASE("a clip the list names many times is read and made once") {
    ScratchAssets assets;
    std::string list = R"({"clips": [)";
    for (int i = 0; i < 1000; ++i)
        list += R"("Tone", "Broken", )";
    list += R"("Tone"]})";
    assets.Write("audio/Clips.json", list);
    assets.Write(
        "audio/Tone.json",
        R"({"instruments": {"s": {"wave": "sine"}}, "voices": [{"instrument": "s", "notes": "C5:0.25"}]})");
    assets.Write("audio/Broken.json", "{\"instruments\": ");
    RecordingLogSink log;
    AudioClipLibrary lib;
    CHECK(lib.LoadAll() == 1);
    CHECK(lib.ClipFilesRead() == 2);
    CHECK(lib.Get("Tone"));
    // The broken clip costs one line, not one per mention.
    size_t broken = std::count_if(log.Lines().begin(), log.Lines().end(), [](const std::string& l) {
        return l.find("Broken.json") != std::string::npos;
    });
    CHECK(broken == 1);
    CHECK(
        log.Contains("audio/Clips.json names clips it named before 1999 times; each is read once"));
}
