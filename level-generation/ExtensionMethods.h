#pragma once
// Small pure helpers on numbers, vectors and colours. The colour helpers work in
// HSV: they convert red, green and blue to hue, saturation and value (each 0..1),
// change saturation or value, and convert back with the hue unchanged; the way back
// allows channels above 1 and always gives alpha 1 (the input's alpha is dropped).
#include "platform/Math.h"

namespace Tavrik {

struct Hsv {
    float h = 0, s = 0, v = 0;
};

class ExtensionMethods {
  public:
    // (value - from1) / (to1 - from1) * (to2 - from2) + from2, unclamped.
    static float Remap(float value, float from1, float to1, float from2, float to2);
    // Degrees between the line point->circleCenter and a tangent from point to the
    // circle. A point on or inside the circle has no tangent beyond the perpendicular,
    // so it gives 90 rather than NaN.
    static float CalculateAngleCenterToTangent(Engine::Vec3 point, Engine::Vec3 circleCenter,
                                               float circleRadius);
    // pivot + R * (point - pivot), R from Euler degrees (about z, then x, then y).
    static Engine::Vec3 RotatePointAroundPivot(Engine::Vec3 point, Engine::Vec3 pivot,
                                               Engine::Vec3 angles);

    static Engine::Color AddToSaturation(Engine::Color _col,
                                         float changeAmount);  // S + a/100, 0..1
    static Engine::Color ChangeSaturationPercent(Engine::Color _col,
                                                 float changePercent);  // S * p/100, 0..1
    static Engine::Color ChangeSaturationTo(Engine::Color _col, float saturation);  // unclamped
    static Engine::Color ChangeSaturationToHalf(Engine::Color _col);
    static Engine::Color ChangeBrightnessTo(Engine::Color _col, float brightness);  // V, unclamped

    // start + distance * unit(end - start); start when the two are 0.00001 or less apart.
    static Engine::Vec3 LerpByDistance(float distance, Engine::Vec3 start, Engine::Vec3 end);

    // The conversions the colour helpers use. RgbToHsv ignores alpha; HsvToRgb gives
    // alpha 1 and does not clamp.
    static Hsv RgbToHsv(Engine::Color c);
    static Engine::Color HsvToRgb(Hsv hsv);
};

}  // namespace Tavrik
