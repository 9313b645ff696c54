// One frame of the engine loop over a scene of 1,000 objects with a few components
// each: some with per-frame work, some with after-frame work, some only data; a
// quarter of the objects hang under a parent, so world transforms go through it.
// Second arg 1: also what a run under --levels or --input-script adds, an engine pump,
// and a component that adds one component and destroys another each frame (the
// first-frame and destruction queues are never empty). "allocs_per_frame" counts the
// heap allocations of a frame (this program replaces the global operator new).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <new>

#include "platform/Time.h"
#include "support/TestWorld.h"

#include "CountingAllocator.h"

using namespace Tavrik::Engine;
using Tavrik::Testing::TestWorld;

namespace {

// Turns its object every frame.
struct Spinner : Component {
    float degreesPerSecond = 90;
    void OnFrame() override {
        Transform& t = GetTransform();
        t.SetLocalRotation(t.LocalRotation() *
                           Quat::Euler(0, degreesPerSecond * Time::DeltaTime(), 0));
    }
};

// Moves along z and reads its world position, as runners and followers do.
struct Mover : Component {
    float speed = 3;
    float travelled = 0;
    Mover() { wantsAfterFrame_ = false; }
    void OnFrame() override {
        Transform& t = GetTransform();
        Vec3 p = t.LocalPosition();
        p.z += speed * Time::DeltaTime();
        t.SetLocalPosition(p);
        travelled += t.Position().z;
    }
};

// Looks at its object once all moves of the frame are done.
struct Watcher : Component {
    float last = 0;
    Watcher() { wantsFrame_ = false; }
    void OnAfterFrame() override { last = GetTransform().Position().x; }
};

// Data only: no per-frame calls at all.
struct Tag : Component {
    int value = 0;
    Tag() {
        wantsFrame_ = false;
        wantsAfterFrame_ = false;
    }
};

// Each frame adds a data component to its object and destroys the one added before.
struct Churn : Component {
    Component* last = nullptr;
    Churn() { wantsAfterFrame_ = false; }
    void OnFrame() override {
        if (last) GetScene().Destroy(*last);
        last = &GetGameObject().AddComponent<Tag>();
    }
};

void BM_FrameLoop(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    TestWorld w;
    Scene& s = w.scene();
    GameObject* parent = nullptr;
    for (int i = 0; i < objects; ++i) {
        bool child = parent && i % 4 == 3;
        GameObject& o = s.CreateObject("o", child ? &parent->GetTransform() : nullptr);
        o.GetTransform().SetLocalPosition({static_cast<float>(i % 10), 0, static_cast<float>(i)});
        o.AddComponent<Tag>().value = i;
        if (i % 2 == 0) o.AddComponent<Mover>();
        if (i % 3 == 0) o.AddComponent<Spinner>();
        if (i % 5 == 0) o.AddComponent<Watcher>();
        if (!child) parent = &o;
    }
    int pumped = 0;
    if (state.range(1) == 1) {
        s.CreateObject("churn").AddComponent<Churn>();
        w.engine.CallEachFrame([&pumped] { return ++pumped > 0; });
    }
    w.step(3);  // first frames out of the way, the lists at their size
    const size_t allocationsBefore = g_allocations;
    for (auto _ : state)
        w.engine.Step(w.dt);
    state.SetItemsProcessed(state.iterations() * objects);
    state.counters["objects"] = static_cast<double>(s.ObjectCount());
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations - allocationsBefore) /
                                         static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(pumped);
}

}  // namespace

BENCHMARK(BM_FrameLoop)->Args({1000, 0})->Args({1000, 1})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
