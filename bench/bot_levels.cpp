// What `runner --headless --bot --levels N` measures, in process: the bot plays the
// first N levels of the game on a fresh store (the boot splash, upgrades, the runs,
// the finish view, a lost level retried), at the headless frame step. The counter
// times_real_time is game seconds per wall second over all iterations (the goal is
// at least 1,000); a level won or lost counts as finished, as in the runner.
#include <benchmark/benchmark.h>

#include <memory>

#include "game-flow/GameMotor.h"
#include "platform/Engine.h"
#include "platform/PreferenceStore.h"
#include "platform/backends/headless/SilentAudio.h"
#include "scenes/GameScenes.h"
#include "tools/RunnerBot.h"

using namespace Tavrik;

namespace {

constexpr float kStep = 1.0f / 60.0f;
// Far more frames than N levels take; a run that needs them has gone wrong.
constexpr int kFramesPerLevelCap = 60 * 300;

void BM_BotLevels(benchmark::State& state) {
    const int levels = static_cast<int>(state.range(0));
    Engine::InstallSilentAudio(/*keepCalls=*/false);
    double gameSeconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        Engine::SetPreferences(Engine::MakeMemoryPreferenceStore());
        auto engine = std::make_unique<Engine::Engine>();
        RegisterGameScenes(*engine);
        RunnerBot bot;
        engine->AddInputSource([&bot] { bot.Feed(); });
        if (!engine->LoadScene(kBootSceneName)) {
            state.SkipWithError("the boot scene did not load");
            break;
        }
        int finished = 0;
        bool wasFinished = false;
        int64_t run = 0;
        while (finished < levels && run < int64_t{kFramesPerLevelCap} * levels) {
            engine->Step(kStep);
            ++run;
            GameMotor* motor = GameMotor::Instance();
            bool now = motor && motor->GetState() == GameState::FINISHED;
            if (now && !wasFinished) ++finished;
            wasFinished = now;
        }
        if (finished < levels) {
            state.SkipWithError("the bot did not finish its levels");
            break;
        }
        frames += run;
        gameSeconds += static_cast<double>(run) * kStep;
        engine.reset();
    }
    Engine::SetPreferences(nullptr);
    state.counters["game_seconds"] =
        benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
    state.counters["times_real_time"] =
        benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    // Wall seconds per frame, shown with an SI prefix (u = microseconds).
    state.counters["wall_per_frame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BotLevels)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
