// Preparing a level in the real game scene, headless: the previous level's objects
// are cleared and effects handed back, the spawner seeds the generator, themes the
// level, makes the character and shapes the road, and the next frame lays every piece
// and object (the frame that also frees the old level). Arg: the level number (1 is
// the short flat road; 2 a full road with rivals; 30, 99 and 1000 full roads with a
// bonus road, 100 one without: late levels have the most finish lines). The goal is
// under 2 ms per preparation at every level.
#include <benchmark/benchmark.h>

#include "game-flow/LevelData.h"
#include "level-generation/LevelManager.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "scenes/GameScenes.h"
#include "support/TestWorld.h"

using namespace Tavrik;

namespace {

// The spawner's log lines would dominate the time with a sink; none is added.
void BM_PrepareLevel(benchmark::State& state) {
    Testing::TestWorld world;
    RegisterGameScenes(world.engine);
    world.engine.LoadScene(kGameSceneName);
    world.step(3);
    LevelManager* lm = LevelManager::Instance();
    if (!lm || !lm->datas) {
        state.SkipWithError("no level manager");
        return;
    }
    int level = static_cast<int>(state.range(0));
    size_t objects = 0;
    for (auto _ : state) {
        lm->datas->nLevelNumber = level;
        lm->datas->ResetValues(false);  // the level's counters, as a new game resets them
        lm->PrepareLevel();             // clear and spawn: the road is shaped
        world.step();                   // populate, and free the previous level
        objects = world.scene().ObjectCount();
    }
    state.counters["objects"] = static_cast<double>(objects);
}

}  // namespace

BENCHMARK(BM_PrepareLevel)
    ->Arg(1)
    ->Arg(2)
    ->Arg(30)
    ->Arg(99)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
