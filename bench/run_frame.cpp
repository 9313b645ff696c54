// The game logic of one frame of a level-10 run, everything but drawing: the real game
// scene on a fresh store at level 10 (starting level 8), the bot playing through the
// input, timed from two seconds after its first touch until the level ends, then the
// level is set up again (untimed) and the clock goes on.
#include <benchmark/benchmark.h>

#include <memory>

#include "game-flow/GameMotor.h"
#include "game-flow/LevelData.h"
#include "level-generation/LevelManager.h"
#include "platform/Engine.h"
#include "platform/PreferenceStore.h"
#include "platform/backends/headless/SilentAudio.h"
#include "scenes/GameScenes.h"
#include "storage/StorageKeys.h"
#include "tools/RunnerBot.h"

using namespace Tavrik;

namespace {

constexpr float kStep = 1.0f / 60.0f;

struct Run {
    std::unique_ptr<Engine::Engine> engine;
    RunnerBot bot;

    // A fresh level 10, stepped until the bot has been running for two seconds.
    bool Start() {
        engine.reset();
        auto store = Engine::MakeMemoryPreferenceStore();
        store->SetInt(StorageKeys::kMaxFinishedLevel, 9);
        store->SetInt(StorageKeys::kStartingLevel, 8);
        Engine::SetPreferences(std::move(store));
        bot = RunnerBot();
        bot.nMaxPurchasesPerLevel = 0;
        engine = std::make_unique<Engine::Engine>();
        RegisterGameScenes(*engine);
        if (!engine->LoadScene(kGameSceneName)) return false;
        RunnerBot* b = &bot;
        engine->AddInputSource([b] { b->Feed(); });
        for (int i = 0; i < 60 * 10; ++i) {
            engine->Step(kStep);
            LevelData* d = LevelManager::Data();
            if (d && d->bIsFirstTouchOccured) {
                for (int k = 0; k < 120; ++k)
                    engine->Step(kStep);
                return Running();
            }
        }
        return false;
    }
    bool Running() const {
        GameMotor* m = GameMotor::Instance();
        LevelData* d = LevelManager::Data();
        return m && m->IsPlaying() && d && !d->bIsLevelFinished;
    }
};

void BM_RunFrame(benchmark::State& state) {
    Engine::InstallSilentAudio(/*keepCalls=*/false);
    Run run;
    if (!run.Start()) {
        state.SkipWithError("level 10 did not start");
        return;
    }
    int64_t restarts = 0;
    for (auto _ : state) {
        run.engine->Step(kStep);
        if (!run.Running()) {
            state.PauseTiming();
            ++restarts;
            if (!run.Start()) {
                state.SkipWithError("level 10 did not start again");
                break;
            }
            state.ResumeTiming();
        }
    }
    state.counters["level_restarts"] = static_cast<double>(restarts);
    run.engine.reset();
    Engine::SetPreferences(nullptr);
}
BENCHMARK(BM_RunFrame)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
