// Building and clearing a level-sized tree: four holders (player, platforms,
// environment, destructibles) with `objects` children between them, each child a
// copied template of a body and two parts with a component that kills its
// transform's tweens when disabled, as level objects do; every third child runs a
// looping tween, every fifth a delayed call, every fourth a timed sequence. The clear destroys each
// direct child of each holder (front to back, as a level clear collects them) and runs the frame
// that frees them. Arg: number of children (a level ~600; a long session clears
// many levels, the 4800 row shows how the cost grows).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/tween/Tween.h"
#include "support/TestWorld.h"

using namespace Tavrik::Engine;

namespace {

Sequence Idle() {
    co_await WaitSeconds(30);
}

struct Piece : Component {
    Piece() { wantsAfterFrame_ = false; }
    void OnDisable() override {
        Tween::KillAll(GetTransform());
        Tween::KillAll(*this);
    }
};

struct Level {
    Tavrik::Testing::TestWorld world;
    std::vector<Transform*> holders;
    Template piece{"Piece", [](GameObject& o) {
                       o.AddComponent<Piece>();
                       Scene& s = o.GetScene();
                       s.CreateObject("Body", &o.GetTransform());
                       s.CreateObject("Label", &o.GetTransform());
                   }};

    Level() {
        for (const char* name : {"Player", "Platforms", "Environment", "Destructibles"})
            holders.push_back(&world.scene().CreateObject(name).GetTransform());
    }
    void Build(int objects) {
        Scene& s = world.scene();
        for (int i = 0; i < objects; ++i) {
            Transform* holder = holders[static_cast<size_t>(i) % holders.size()];
            GameObject& o = s.Instantiate(piece, Vec3{0, 0, 2.0f * i}, Quat::Identity(), holder);
            if (i % 3 == 0)
                Tween::LocalMoveY(o.GetTransform(), 1, 0.5f).SetLoops(-1, LoopType::Yoyo);
            if (i % 5 == 0) Tween::DelayedCall(*o.GetComponent<Piece>(), 30, [] {});
            if (i % 4 == 0) o.GetComponent<Piece>()->StartSequence(Idle());
        }
    }
    void Clear() {
        Scene& s = world.scene();
        for (Transform* h : holders)
            for (Transform* c : h->Children())
                s.Destroy(c->GetGameObject());
        world.step();
    }
};

void BM_LevelBuild(benchmark::State& state) {
    Level level;
    const int objects = static_cast<int>(state.range(0));
    for (auto _ : state) {
        level.Build(objects);
        state.PauseTiming();
        level.Clear();
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
}

void BM_LevelClear(benchmark::State& state) {
    Level level;
    const int objects = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        level.Build(objects);
        level.world.step();
        state.ResumeTiming();
        level.Clear();
    }
    state.counters["objects"] = objects;
    state.counters["left"] = static_cast<double>(level.world.scene().ObjectCount());
}

BENCHMARK(BM_LevelBuild)->Arg(600)->Arg(4800)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelClear)->Arg(600)->Arg(4800)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
