// One frame of contacts on a level-sized road: 1,000 trigger volumes (boxes and
// spheres in three lanes over 1 km), the player's sphere and a few moving
// obstacles running along it, each with a component that hears its entries.
#include <benchmark/benchmark.h>

#include <vector>

#include "game-flow/RoadGeometry.h"
#include "platform/Random.h"
#include "platform/contacts/ContactSystem.h"
#include "platform/contacts/TriggerVolume.h"
#include "support/TestWorld.h"

using namespace Tavrik::Engine;

namespace {

struct Counter : Component {
    int entries = 0;
    Counter() { wantsFrame_ = wantsAfterFrame_ = false; }
    void OnTriggerEnter(TriggerVolume&) override { ++entries; }
};

constexpr int kVolumes = 1000;
constexpr int kMovers = 8;
constexpr float kRoadLength = 1000;
using Tavrik::RoadGeometry::kLanes;  // the game's three lanes

struct Road {
    Tavrik::Testing::TestWorld w;
    std::vector<Transform*> movers;  // the player first
    ContactSystem* contacts = nullptr;

    Road() {
        Random::InitState(42);
        for (int i = 0; i < kVolumes - kMovers; ++i) {
            GameObject& go = w.scene().CreateObject("item");
            float z = Random::RandomFloat(0, kRoadLength);
            go.GetTransform().SetPosition({kLanes[Random::RandomInt(0, 3)], 0.5f, z});
            if (i % 2)
                go.AddComponent<TriggerVolume>(Vec3{}, Vec3{2, 1, 0.5f});
            else
                go.AddComponent<TriggerVolume>(Vec3{}, 0.6f);
            go.AddComponent<Counter>();
        }
        for (int i = 0; i < kMovers; ++i) {
            GameObject& go = w.scene().CreateObject(i == 0 ? "player" : "mover");
            go.GetTransform().SetPosition({kLanes[i % 3], 0.5f, 10.0f + 100.0f * i});
            go.AddComponent<TriggerVolume>(Vec3{}, 0.75f);
            go.AddComponent<Counter>();
            movers.push_back(&go.GetTransform());
        }
        w.step();
        contacts = w.scene().FindSystem<ContactSystem>();
    }

    void Move(float dz) {
        for (size_t i = 0; i < movers.size(); ++i) {
            Vec3 p = movers[i]->Position();
            p.z += i == 0 ? dz : dz * 0.5f;
            if (p.z > kRoadLength) p.z -= kRoadLength;
            movers[i]->SetPosition(p);
        }
    }
};

// The contact step alone, as the scene runs it.
void BM_ContactStep1000(benchmark::State& state) {
    Road road;
    for (auto _ : state) {
        road.Move(0.3f);  // 18 m/s at 60 frames per second
        road.contacts->Step();
    }
    state.counters["volumes"] = static_cast<double>(road.contacts->VolumeCount());
    state.counters["narrow_tests"] = static_cast<double>(road.contacts->NarrowTests());
    state.counters["overlaps"] = static_cast<double>(road.contacts->OverlapCount());
}
BENCHMARK(BM_ContactStep1000);

// A whole engine frame of the same scene (time, input, frame stages, contacts).
void BM_FrameWith1000Volumes(benchmark::State& state) {
    Road road;
    for (auto _ : state) {
        road.Move(0.3f);
        road.w.step();
    }
}
BENCHMARK(BM_FrameWith1000Volumes);

}  // namespace

BENCHMARK_MAIN();
