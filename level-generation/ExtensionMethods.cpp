/*
 * Plain arithmetic on the arguments, with no shared state and no required order of calls. The
 * saturation and brightness helpers are each one round trip: RgbToHsv, a change to one field,
 * HsvToRgb. Grey comes back with hue 0, so adding or setting saturation turns it towards red,
 * while the helpers that multiply saturation leave it grey.
 */
#include "level-generation/ExtensionMethods.h"

#include <algorithm>
#include <cmath>

namespace Tavrik {

using Engine::Color;
using Engine::Vec3;

// from1 and to1 must differ, as their difference is the divisor. Remapping 5 from 0..10 to
// 100..200 gives 150.
float ExtensionMethods::Remap(float value, float from1, float to1, float from2, float to2) {
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

float ExtensionMethods::CalculateAngleCenterToTangent(Vec3 point, Vec3 circleCenter,
                                                      float circleRadius) {
    float d = Engine::Distance(point, circleCenter);
    // A radius of 1 at distance 2 gives asin(0.5), 30 degrees. At distance 0 the division is
    // skipped and the ratio's limit is used.
    float ratio = d > 0 ? circleRadius / d : (circleRadius < 0 ? -1.0f : 1.0f);
    ratio = std::clamp(ratio, -1.0f, 1.0f);
    return std::asin(ratio) * 57.29578f;
}

Vec3 ExtensionMethods::RotatePointAroundPivot(Vec3 point, Vec3 pivot, Vec3 angles) {
    return pivot + Engine::Quat::Euler(angles) * (point - pivot);
}

Hsv ExtensionMethods::RgbToHsv(Color c) {
    float maxc = std::max({c.r, c.g, c.b});
    float minc = std::min({c.r, c.g, c.b});
    float delta = maxc - minc;
    Hsv out;
    out.v = maxc;
    if (delta <= 0 || maxc <= 0) return out;  // grey or black: hue and saturation 0
    out.s = delta / maxc;
    float h;
    // Hue is counted in sixths of the circle, from 0 at red, 2 at green and 4 at blue. For (1, 0,
    // 0.5) it is -0.5, then -0.083, and adding 1 wraps it to 0.917.
    if (maxc == c.r)
        h = (c.g - c.b) / delta;
    else if (maxc == c.g)
        h = 2.0f + (c.b - c.r) / delta;
    else
        h = 4.0f + (c.r - c.g) / delta;
    h /= 6.0f;
    if (h < 0) h += 1.0f;
    out.h = h;
    return out;
}

Color ExtensionMethods::HsvToRgb(Hsv hsv) {
    float v = hsv.v, s = hsv.s;
    if (s == 0) return {v, v, v, 1};
    // Only the fraction of the hue counts: 1.25 acts as 0.25, giving h6 1.5, sector 1 and f 0.5.
    float h6 = (hsv.h - std::floor(hsv.h)) * 6.0f;
    int sector = static_cast<int>(std::floor(h6));
    float f = h6 - static_cast<float>(sector);
    float p = v * (1 - s);
    float q = v * (1 - s * f);
    float t = v * (1 - s * (1 - f));
    // Rounding can bring h6 to exactly 6 for a tiny negative hue; the remainder sends that back to
    // sector 0.
    switch (sector % 6) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

Color ExtensionMethods::AddToSaturation(Color _col, float changeAmount) {
    Hsv hsv = RgbToHsv(_col);
    // The amount is in points: 20 takes a saturation of 0.5 to 0.7, whereas
    // ChangeSaturationPercent with 20 takes it to 0.1.
    hsv.s = std::clamp(hsv.s + changeAmount / 100.0f, 0.0f, 1.0f);
    return HsvToRgb(hsv);
}

Color ExtensionMethods::ChangeSaturationPercent(Color _col, float changePercent) {
    Hsv hsv = RgbToHsv(_col);
    hsv.s = std::clamp(hsv.s * changePercent / 100.0f, 0.0f, 1.0f);
    return HsvToRgb(hsv);
}

Color ExtensionMethods::ChangeSaturationTo(Color _col, float saturation) {
    Hsv hsv = RgbToHsv(_col);
    hsv.s = saturation;
    return HsvToRgb(hsv);
}

Color ExtensionMethods::ChangeSaturationToHalf(Color _col) {
    Hsv hsv = RgbToHsv(_col);
    hsv.s *= 0.5f;
    return HsvToRgb(hsv);
}

Color ExtensionMethods::ChangeBrightnessTo(Color _col, float brightness) {
    Hsv hsv = RgbToHsv(_col);
    hsv.v = brightness;
    return HsvToRgb(hsv);
}

Vec3 ExtensionMethods::LerpByDistance(float distance, Vec3 start, Vec3 end) {
    Vec3 d = end - start;
    float len = d.Length();
    if (len <= 0.00001f) return start;
    // The distance is not limited to the segment: 15 on a segment of length 10 ends 5 beyond end,
    // and a negative distance goes backwards from start.
    return start + d * (distance / len);
}

}  // namespace Tavrik
