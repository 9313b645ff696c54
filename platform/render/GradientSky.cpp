/*
 * Blends colour and alpha from two separate key lists, relying on SetKeys, which both constructors
 * call, to leave each list non-empty and sorted, because Sample reads the first key unchecked and
 * walks the rest in time order.
 */
#include "platform/render/GradientSky.h"

#include <algorithm>

namespace Tavrik::Engine {

Gradient::Gradient() {
    SetKeys({}, {});
}

Gradient::Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    SetKeys(std::move(colors), std::move(alphas));
}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    if (colors.empty()) colors.push_back({Color::White(), 0});
    if (alphas.empty()) alphas.push_back({1, 0});
    for (auto& k : colors)
        k.time = Clamp01(k.time);
    for (auto& k : alphas)
        k.time = Clamp01(k.time);
    // Stable, so keys sharing a time keep their given order: with A then B at 0.5, t = 0.5 gives A
    // and values just above start from B.
    std::stable_sort(colors.begin(), colors.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(alphas.begin(), alphas.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    colors_ = std::move(colors);
    alphas_ = std::move(alphas);
}

namespace {
template <class K, class V, class Get>
V Sample(const std::vector<K>& keys, float t, Get get) {
    if (t <= keys.front().time) return get(keys.front());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            float span = keys[i].time - keys[i - 1].time;
            // With keys at 0.2 and 0.6, t = 0.3 gives f = 0.25; a nearly zero span takes the later
            // key instead of dividing by it.
            float f = span > 1e-6f ? (t - keys[i - 1].time) / span : 1.0f;
            return Lerp(get(keys[i - 1]), get(keys[i]), f);
        }
    }
    return get(keys.back());
}
}  // namespace

Color Gradient::Evaluate(float t) const {
    Color c = Sample<GradientColorKey, Color>(colors_, t,
                                              [](const GradientColorKey& k) { return k.color; });
    // Overwrites the alpha that came with the colour keys.
    c.a = Sample<GradientAlphaKey, float>(alphas_, t,
                                          [](const GradientAlphaKey& k) { return k.alpha; });
    return c;
}

}  // namespace Tavrik::Engine
