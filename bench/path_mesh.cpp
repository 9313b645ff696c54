// Rebuilding a road ribbon (PathMesh) as the bonus road's wipe does: the clip range
// changes every frame for two seconds (120 frames), so the mesh is rebuilt each
// frame. Counts the heap allocations per rebuild (this program replaces the global
// operator new to count them) beside the time. Arg: the path's length in points
// (75 m apart), so the 40-point row is about a 3 km ribbon of 1 m rings.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/path/PathMesh.h"
#include "platform/path/SplinePath.h"
#include "support/TestWorld.h"

#include "CountingAllocator.h"

using namespace Tavrik::Engine;

namespace {

void BM_PathMeshWipe(benchmark::State& state) {
    Tavrik::Testing::TestWorld w;
    GameObject& road = w.scene().CreateObject("bonus road");
    SplinePath& path = road.AddComponent<SplinePath>();
    const int points = static_cast<int>(state.range(0));
    std::vector<PathPoint> pts(static_cast<size_t>(points));
    for (int i = 0; i < points; ++i)
        pts[static_cast<size_t>(i)].position = {10 * std::sin(i * 0.7f), 0,
                                                static_cast<float>(i) * 75};
    path.SetPoints(pts);
    PathMesh& mesh = road.AddComponent<PathMesh>();
    // Two dashed lane lines and two solid edge lines, as the game's roads have.
    mesh.SetMarkings(
        {{-1.4f, 0.15f, 3, 3}, {1.4f, 0.15f, 3, 3}, {-4.6f, 0.2f, 1, 0}, {4.6f, 0.2f, 1, 0}},
        Color::White());
    mesh.RebuildImmediate();  // the road as laid, before the wipe

    constexpr int kFrames = 120;
    size_t rebuilds = 0, allocations = 0;
    for (auto _ : state) {
        // Wiped away from the start, then laid again from the start.
        for (int f = 1; f <= kFrames; ++f) {
            double t = static_cast<double>(f) / kFrames;
            mesh.SetClipRange(f <= kFrames / 2 ? 2 * t : 0, f <= kFrames / 2 ? 1 : 2 * t - 1);
            size_t before = g_allocations;
            mesh.RebuildImmediate();
            allocations += g_allocations - before;
            ++rebuilds;
        }
        benchmark::DoNotOptimize(mesh.Mesh().positions.data());
    }
    state.counters["allocs_per_rebuild"] =
        static_cast<double>(allocations) / static_cast<double>(rebuilds);
    state.counters["vertices"] = static_cast<double>(mesh.Mesh().positions.size());
    state.SetItemsProcessed(static_cast<int64_t>(rebuilds));
}
BENCHMARK(BM_PathMeshWipe)->Arg(8)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
