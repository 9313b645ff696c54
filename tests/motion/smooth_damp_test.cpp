#include <doctest/doctest.h>

#include "platform/Math.h"

using namespace Tavrik::Engine;

namespace {

// Runs `seconds` of frames of `dt` towards a target moving at `speed` along z.
Vec3 Chase(float smoothTime, float dt, float seconds, float speed, Vec3& velocity,
           float* worstOvershoot = nullptr) {
    Vec3 pos{0, 0, -2};
    int frames = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 1; i <= frames; ++i) {
        Vec3 target{0, 0, speed * dt * static_cast<float>(i)};
        pos = SmoothDamp(pos, target, velocity, smoothTime, dt);
        if (worstOvershoot) *worstOvershoot = std::max(*worstOvershoot, pos.z - target.z);
    }
    return pos;
}

}  // namespace

TEST_CASE("smooth damp: settles on a still target without passing it, frame rate aside") {
    struct Row {
        float smoothTime, dt;
    };
    const Row rows[] = {{0.025f, 1 / 60.0f}, {0.025f, 1 / 30.0f}, {0.3f, 1 / 60.0f}, {0.3f, 0.1f}};
    for (const Row& r : rows) {
        CAPTURE(r.smoothTime);
        CAPTURE(r.dt);
        Vec3 v;
        float overshoot = -1;
        Vec3 half = Chase(r.smoothTime, r.dt, r.smoothTime, 0, v, &overshoot);
        CHECK(overshoot <= 0);  // never past the target
        // Critically damped: (1 + 2) e^-2 of the way left after one smoothing time.
        if (r.dt < r.smoothTime / 4) CHECK(-half.z == doctest::Approx(2 * 0.406f).epsilon(0.08));
        Vec3 end = Chase(r.smoothTime, r.dt, 6 * r.smoothTime + 0.2f, 0, v = {}, &overshoot);
        CHECK(overshoot <= 0);
        CHECK(std::fabs(end.z) < 2e-3f);
    }
}

TEST_CASE("smooth damp: a moving target is trailed by about speed x smoothing time") {
    {
        Vec3 v;
        Vec3 pos = Chase(0.3f, 1 / 60.0f, 3, 20, v);
        CHECK(60 - pos.z == doctest::Approx(20 * 0.3f).epsilon(0.05));
        CHECK(v.z == doctest::Approx(20).epsilon(0.02));
    }
    // The follow camera behind a runner at 20 m/s with 0.025 s of smoothing at
    // 60 frames a second: a little over one frame's travel behind, never ahead.
    Vec3 v;
    float ahead = -1;
    Vec3 pos = Chase(0.025f, 1 / 60.0f, 2, 20, v, &ahead);
    CHECK(ahead <= 0);
    CHECK(40 - pos.z > 0.2f);
    CHECK(40 - pos.z < 0.5f);
}

TEST_CASE("smooth damp: no time stays put, a speed cap holds") {
    Vec3 v{0, 0, 3};
    CHECK(SmoothDamp({1, 2, 3}, {10, 0, 0}, v, 0.1f, 0) == Vec3{1, 2, 3});
    CHECK(v == Vec3{0, 0, 3});

    v = {};
    Vec3 pos{};
    for (int i = 0; i < 60; ++i) {
        Vec3 next = SmoothDamp(pos, {100, 0, 0}, v, 0.5f, 1 / 60.0f, 5);
        CHECK((next - pos).Length() * 60 <= 5.0f * 1.01f);
        pos = next;
    }
    CHECK(pos.x > 3);
}
