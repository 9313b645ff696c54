/*
 * Computes eased progress through one table that ties an ease to its name and its curve function.
 * EvaluateEase settles both ends itself and leaves the curve functions the values strictly between
 * 0 and 1. ParseEase and EaseName read the same table for text. Nothing here keeps state, and the
 * table's order is checked at compile time.
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <string>

#include "platform/Log.h"
#include "platform/Math.h"

namespace Tavrik::Engine {

namespace {

constexpr float kBack = 1.70158f;  // about 10 % overshoot
constexpr float kBackInOut = kBack * 1.525f;
// Flash: a snappy start (slope 6) that overshoots by 6.25 % half way and settles.
constexpr float kFlash = 3.0f;

float Linear(float t) {
    return t;
}
float InSine(float t) {
    return 1 - std::cos(t * kPi * 0.5f);
}
float OutSine(float t) {
    return std::sin(t * kPi * 0.5f);
}
float InOutSine(float t) {
    return -(std::cos(kPi * t) - 1) * 0.5f;
}
float InQuad(float t) {
    return t * t;
}
float OutQuad(float t) {
    return 1 - (1 - t) * (1 - t);
}
float InOutQuad(float t) {
    return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) * 0.5f;
}
float InCubic(float t) {
    return t * t * t;
}
float OutCubic(float t) {
    return 1 - std::pow(1 - t, 3.0f);
}
float InOutCubic(float t) {
    return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) * 0.5f;
}
float InExpo(float t) {
    // The power is still 1/1024 at t = 0, hence the separate zero.
    return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10);
}
float OutExpo(float t) {
    return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
}
float InOutExpo(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return t < 0.5f ? std::pow(2.0f, 20 * t - 10) * 0.5f
                    : (2 - std::pow(2.0f, -20 * t + 10)) * 0.5f;
}
float InBack(float t) {
    return (kBack + 1) * t * t * t - kBack * t * t;
}
float OutBack(float t) {
    float u = t - 1;
    return 1 + (kBack + 1) * u * u * u + kBack * u * u;
}
float InOutBack(float t) {
    float c = kBackInOut;
    if (t < 0.5f) return (std::pow(2 * t, 2.0f) * ((c + 1) * 2 * t - c)) * 0.5f;
    return (std::pow(2 * t - 2, 2.0f) * ((c + 1) * (t * 2 - 2) + c) + 2) * 0.5f;
}
float OutBounce(float t) {
    // n is d squared, so the first arc reaches 1 at t = 1/d. The later arcs are the same parabola,
    // centred on 1.5/d, 2.25/d and 2.625/d and lifted so that they meet at 1: the second bottoms
    // out at 0.75 and is back at 0.25 + 0.75 = 1 when t = 2/d.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
float InBounce(float t) {
    // The out curve with time and value both reversed, so the small bounces come first.
    return 1 - OutBounce(1 - t);
}
float InOutBounce(float t) {
    return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) * 0.5f : (1 + OutBounce(2 * t - 1)) * 0.5f;
}
float InElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // One swing lasts 0.3 of the run, and its size grows from 1/1024 to 1.
    return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
}
float OutElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
}
float InOutElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float c = 2 * kPi / 4.5f;
    // At t = 0.5 the angle is -1.125 * c, a quarter turn back, so the sine is -1 and both branches
    // give 0.5.
    return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c)) * 0.5f
                    : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c)) * 0.5f + 1;
}
float OutFlash(float t) {
    float u = 1 - t;
    // The bracket changes sign at t = 1/3, where the curve passes 1. At 0.5 it gives 1 - 0.125 *
    // -0.5 = 1.0625.
    return 1 - u * u * u * (1 - kFlash * t);
}
float InFlash(float t) {
    return 1 - OutFlash(1 - t);
}
float InOutFlash(float t) {
    return t < 0.5f ? InFlash(2 * t) * 0.5f : (1 + OutFlash(2 * t - 1)) * 0.5f;
}

struct EaseEntry {
    Ease ease;
    const char* name;
    float (*fn)(float);
};

// The one table: order follows the enum, so an ease indexes its own row.
constexpr EaseEntry kEases[] = {
    {Ease::Linear, "Linear", Linear},
    {Ease::InSine, "InSine", InSine},
    {Ease::OutSine, "OutSine", OutSine},
    {Ease::InOutSine, "InOutSine", InOutSine},
    {Ease::InQuad, "InQuad", InQuad},
    {Ease::OutQuad, "OutQuad", OutQuad},
    {Ease::InOutQuad, "InOutQuad", InOutQuad},
    {Ease::InCubic, "InCubic", InCubic},
    {Ease::OutCubic, "OutCubic", OutCubic},
    {Ease::InOutCubic, "InOutCubic", InOutCubic},
    {Ease::InExpo, "InExpo", InExpo},
    {Ease::OutExpo, "OutExpo", OutExpo},
    {Ease::InOutExpo, "InOutExpo", InOutExpo},
    {Ease::InBack, "InBack", InBack},
    {Ease::OutBack, "OutBack", OutBack},
    {Ease::InOutBack, "InOutBack", InOutBack},
    {Ease::InBounce, "InBounce", InBounce},
    {Ease::OutBounce, "OutBounce", OutBounce},
    {Ease::InOutBounce, "InOutBounce", InOutBounce},
    {Ease::InElastic, "InElastic", InElastic},
    {Ease::OutElastic, "OutElastic", OutElastic},
    {Ease::InOutElastic, "InOutElastic", InOutElastic},
    {Ease::InFlash, "InFlash", InFlash},
    {Ease::OutFlash, "OutFlash", OutFlash},
    {Ease::InOutFlash, "InOutFlash", InOutFlash},
};
constexpr size_t kEaseCount = sizeof(kEases) / sizeof(kEases[0]);

// Row finds a curve by position, so a row out of place, or one left out in the middle, has to stop
// the build rather than play the wrong curve.
constexpr bool RowsFollowEnum() {
    for (size_t i = 0; i < kEaseCount; ++i)
        if (static_cast<size_t>(kEases[i].ease) != i) return false;
    return true;
}
static_assert(RowsFollowEnum(), "kEases rows must be in enum order");

const EaseEntry& Row(Ease e) {
    size_t i = static_cast<size_t>(e);
    // An ease outside the table gets the default row; a negative one turns into a huge index and
    // lands there too.
    return i < kEaseCount ? kEases[i] : kEases[static_cast<size_t>(kDefaultEase)];
}

}  // namespace

// A t that is not a number gives 0 as well, because the first test is the negation of t > 0.
float EvaluateEase(Ease ease, float t) {
    // The ends are exact whatever rounding the curve has.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    return Row(ease).fn(t);
}

Ease ParseEase(std::string_view name) {
    if (name.empty()) return kDefaultEase;
    for (const EaseEntry& e : kEases)
        if (name == e.name) return e.ease;
    Log("Tween: unknown ease \"" + std::string(name) + "\", using " + Row(kDefaultEase).name);
    return kDefaultEase;
}

const char* EaseName(Ease ease) {
    return Row(ease).name;
}

}  // namespace Tavrik::Engine
