// Start-up cost of the game's sound: synthesising every clip from assets/audio/,
// samples included (what a run with a sound device pays; headless makes none), and
// loading a clip list that names one clip as often as a list may (4,000 times).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/DataFolder.h"
#include "platform/audio/AudioClipLibrary.h"

using namespace Tavrik::Engine;

static void BM_SynthesiseAllClips(benchmark::State& state) {
    AudioClipLibrary lib;
    int clips = 0;
    for (auto _ : state) {
        clips = lib.LoadAll();
        for (const std::string& name : lib.Names())
            benchmark::DoNotOptimize(lib.Get(name).Samples());
        benchmark::DoNotOptimize(clips);
    }
    state.counters["clips"] = double(clips);
    state.counters["bytes"] = double(lib.TotalBytes());
    double seconds = 0;
    for (const std::string& name : lib.Names())
        seconds += lib.Get(name).Length();
    state.counters["audio_seconds"] = seconds;
}
BENCHMARK(BM_SynthesiseAllClips)->Unit(benchmark::kMillisecond);

static void BM_LoadListNamingOneClipOften(benchmark::State& state) {
    namespace fs = std::filesystem;
    const std::string shipped = DataFolder::AssetRoot();
    const fs::path dir =
        fs::temp_directory_path() / ("tavrik-bench-clips-" + std::to_string(getpid()));
    fs::create_directories(dir / "audio");
    fs::copy_file(fs::path(shipped) / "audio/Sfx_Hit_01.json", dir / "audio/Sfx_Hit_01.json",
                  fs::copy_options::overwrite_existing);
    {
        std::ofstream list(dir / "audio/Clips.json");
        list << "{\"clips\": [";
        for (int i = 0; i < 4000; ++i)
            list << (i ? ", " : "") << "\"Sfx_Hit_01\"";
        list << "]}";
    }
    DataFolder::SetAssetRoot(dir.string());
    AudioClipLibrary lib;
    for (auto _ : state)
        benchmark::DoNotOptimize(lib.LoadAll());
    state.counters["clip_files_read"] = double(lib.ClipFilesRead());
    DataFolder::SetAssetRoot(shipped);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_LoadListNamingOneClipOften)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
