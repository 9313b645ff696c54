// Start-up cost of the game's sound: synthesising every clip from assets/audio/,
// samples included (what a run with a sound device pays; headless makes none).
#include <benchmark/benchmark.h>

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

BENCHMARK_MAIN();
