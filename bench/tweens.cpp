// One frame with 300 running tweens of mixed kinds (moves, rotations, scales,
// punches, shakes, jumps, values, delayed calls), all looping so the count stays.
#include <benchmark/benchmark.h>

#include "platform/tween/Tween.h"
#include "support/TestWorld.h"

using namespace Tavrik::Engine;

namespace {

// Gives the value tweens a component to belong to; it adds no behaviour of its own.
struct Owner : Component {};

void BM_TweensFrame(benchmark::State& state) {
    Tavrik::Testing::TestWorld w;
    Owner& owner = w.scene().CreateObject("owner").AddComponent<Owner>();
    float sink = 0;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        Transform& t = w.scene().CreateObject("o").GetTransform();
        // Durations run from 0.5 to 0.99 and repeat after 50 tweens, so loop ends are spread over
        // many frames rather than falling on one.
        float d = 0.5f + 0.01f * static_cast<float>(i % 50);
        TweenHandle h;
        // Eight kinds in turn: 300 tweens give 38 each of cases 0 to 3 and 37 each of the rest.
        switch (i % 8) {
            case 0:
                h = Tween::Move(t, {1, 2, 3}, d).SetEase(Ease::OutBack);
                break;
            case 1:
                h = Tween::LocalMoveY(t, 0.75f, d).SetEase(Ease::OutFlash);
                break;
            case 2:
                h = Tween::LocalRotate(t, {0, 360, 0}, d, RotateMode::FastBeyond360)
                        .SetRelative()
                        .SetEase(Ease::InOutBack);
                break;
            case 3:
                h = Tween::Scale(t, {1.1f, 1.1f, 1.1f}, d);
                break;
            case 4:
                h = Tween::PunchScale(t, {0, 0.1f, 0}, d);
                break;
            case 5:
                h = Tween::ShakePosition(t, d, 0.1f, 10, 100);
                break;
            case 6:
                h = Tween::LocalJump(t, {0, 0, 0}, 1, 2, d).SetEase(Ease::InFlash);
                break;
            default:
                h = Tween::Float(owner, 0, 1, d, [&sink](float v) {
                        sink += v;
                    }).SetEase(Ease::OutBounce);
                break;
        }
        // Since i % 8 is even exactly when i is, each kind keeps one loop type: even cases
        // restart, odd cases and the default yoyo.
        h.SetLoops(-1, i % 2 ? LoopType::Yoyo : LoopType::Restart);
    }
    w.step(2);  // every tween has begun
    for (auto _ : state) {
        w.step();
        benchmark::DoNotOptimize(sink);
    }
    // Read after the timed loop, so a count below the argument would show that some tweens ended
    // during the run.
    state.counters["tweens"] =
        static_cast<double>(w.scene().GetSystem<TweenSystem>().ActiveCount());
}
BENCHMARK(BM_TweensFrame)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
