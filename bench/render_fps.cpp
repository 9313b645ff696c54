// Frames per second of a level-sized scene (about 400 drawn objects, 60 world
// labels on panels, the UI) in a 540x960 window, as the GLES renderer draws it.
// Needs a display: run under `xvfb-run -a -s "-screen 0 1280x1024x24"` for
// Mesa's software renderer. Each iteration is one whole frame: engine step,
// draw, glFinish (so the GPU work is counted) and buffer swap, vsync off.
// "allocs" is the heap allocations per frame of the whole frame (engine step,
// window events, draw), "renderAllocs" those of Renderer::Render alone, counted by
// the global operator new (C++ allocations; the GL driver's own malloc is not).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include <GLES3/gl3.h>

#include "platform/backends/native/GlfwWindow.h"
#include "platform/backends/shared/gles/GlesRenderer.h"
#include "render/LevelScene.h"
#include "support/TestWorld.h"

using namespace Tavrik;

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

// The replacement pair below is malloc/free underneath, which GCC cannot see.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    std::abort();  // out of memory in a benchmark: nothing sensible to do
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

void LevelFrame(benchmark::State& state, bool drawUi) {
    Engine::Native::GlfwWindow window;
    Engine::Native::GlfwWindow::Options o;
    o.width = 540;
    o.height = 960;
    o.vsync = false;
    o.title = "render_fps";
    std::string error;
    if (!window.Open(o, error)) {
        state.SkipWithError(("no window (" + error + "); run under xvfb-run").c_str());
        return;
    }
    Engine::Gles::Renderer renderer;
    if (!renderer.Init()) {
        state.SkipWithError("no OpenGL ES 3");
        return;
    }
    Testing::TestWorld world;
    Testing::LevelScene level(world.scene(), 20, 150, 50);
    if (!drawUi) world.scene().Find("Canvas")->SetActive(false);
    long long renderAllocs = 0;
    auto frame = [&] {
        level.Advance(0.2f);
        world.step();
        window.PollEvents();
        long long before = g_allocations.load();
        renderer.Render(world.scene(), window.FramebufferWidth(), window.FramebufferHeight());
        renderAllocs += g_allocations.load() - before;
        glFinish();
        window.SwapBuffers();
    };
    for (int i = 0; i < 10; ++i)
        frame();  // uploads and first-use costs out of the figure
    long long before = g_allocations.load();
    renderAllocs = 0;
    for (auto _ : state)
        frame();
    long long allocs = g_allocations.load() - before;
    const Engine::Gles::RenderStats& st = renderer.LastStats();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["meshes"] = st.meshInstances;
    state.counters["labels"] = st.labels;
    state.counters["drawCalls"] = st.drawCalls;
    state.counters["triangles"] = st.triangles;
    double frames = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["allocs"] = static_cast<double>(allocs) / frames;
    state.counters["renderAllocs"] = static_cast<double>(renderAllocs) / frames;
}

void BM_LevelFrame(benchmark::State& state) {
    LevelFrame(state, true);
}
void BM_LevelFrameNoUi(benchmark::State& state) {
    LevelFrame(state, false);
}

}  // namespace

BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_LevelFrameNoUi)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK_MAIN();
