// One frame with 50 path followers on a 200-point road with junction nodes.
// Each follower turns round at the ends, so all of them keep moving.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "game-flow/RoadGeometry.h"
#include "platform/path/PathFollower.h"
#include "platform/path/SplinePath.h"
#include "support/TestWorld.h"

using namespace Tavrik::Engine;

namespace {

// Reverses one follower each time it arrives at an end of the road. The double the event passes is
// not used, since the new direction depends only on the current one.
struct Turner {
    PathFollower* f;
    void Turn(double) {
        f->SetDirection(f->Direction() == PathDirection::Forward ? PathDirection::Backward
                                                                 : PathDirection::Forward);
    }
};

void BM_PathFollowersFrame(benchmark::State& state) {
    Tavrik::Testing::TestWorld w;
    SplinePath& path = w.scene().CreateObject("road").AddComponent<SplinePath>();
    const int points = static_cast<int>(state.range(1));
    std::vector<PathPoint> pts(static_cast<size_t>(points));
    for (int i = 0; i < points; ++i) {
        // The first two and last two points stay at x 0 and y 0, so with 200 points only 2 to 197
        // weave. Their y swings between 0 and 14.
        float wander = (i < 2 || i >= points - 2) ? 0.0f : 1.0f;
        pts[static_cast<size_t>(i)].position = {wander * 10 * std::sin(i * 0.7f),
                                                wander * 7 * (1 + std::sin(i * 1.3f)),
                                                static_cast<float>(i) * 75};
    }
    path.SetPoints(pts);
    // Points 5, 15, 25 and so on up to 195 get a junction: 20 of them on a 200-point road.
    for (int i = 5; i < points; i += 10)
        w.scene().CreateObject("junction").AddComponent<JunctionNode>().AddConnection(path, i);

    const int count = static_cast<int>(state.range(0));
    // Sized once before the loop, because the subscriptions below take the address of an element
    // and growing the vector later could move them all.
    std::vector<Turner> turners(static_cast<size_t>(count));
    int nodesSeen = 0;
    for (int i = 0; i < count; ++i) {
        PathFollower& f = w.scene().CreateObject("runner").AddComponent<PathFollower>();
        f.SetPath(&path);
        f.SetPercent(static_cast<double>(i) / count);
        // Speeds cycle through 6, 11, 16 and on to 36, so neighbours drift apart instead of moving
        // as one block.
        f.SetFollowSpeed(6 + static_cast<float>(i % 7) * 5);
        f.SetMotionOffset({Tavrik::RoadGeometry::kLanes[i % 3], 0});
        turners[static_cast<size_t>(i)].f = &f;
        f.OnEndReached.Subscribe(&turners[static_cast<size_t>(i)], &Turner::Turn);
        f.OnBeginningReached.Subscribe(&turners[static_cast<size_t>(i)], &Turner::Turn);
        // Counts events, not nodes: a list of three passed nodes adds one.
        f.OnNodesPassed.Subscribe(&nodesSeen,
                                  [&nodesSeen](const std::vector<PassedNode>&) { ++nodesSeen; });
    }
    w.step();
    for (auto _ : state) {
        w.step();
        benchmark::DoNotOptimize(nodesSeen);
    }
    state.counters["followers"] =
        static_cast<double>(w.scene().GetSystem<PathFollowerSystem>().Count());
    state.counters["pathLength_m"] = path.Length();
}
BENCHMARK(BM_PathFollowersFrame)->Args({50, 200})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
