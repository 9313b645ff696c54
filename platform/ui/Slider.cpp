/*
 * Keeps a value inside a range and draws it by rewriting the fill's anchors; the setters go
 * through Apply, which reports real changes.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Tavrik::Engine {

void Slider::OnCreate() {
    if (!fillImage && fillRect) fillImage = fillRect->GetGameObject().GetComponent<Image>();
    UpdateVisuals();
}

void Slider::SetMinValue(float v) {
    min_ = v;
    Apply(value_);
    // Apply redraws only when the value changes, yet a new range alone moves the fill: value 1
    // drops from full to a quarter when the maximum goes from 1 to 4.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    max_ = v;
    Apply(value_);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    Apply(v);
}

float Slider::NormalizedValue() const {
    if (max_ == min_) return 0;
    return Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::Apply(float v) {
    // std::clamp needs ordered bounds, and setting one end at a time can leave min_ above max_.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    float nv = std::clamp(v, lo, hi);
    if (nv == value_) return;
    value_ = nv;
    UpdateVisuals();
    onValueChanged.Raise(value_);
}

void Slider::UpdateVisuals() {
    RectTransform* fill = fillRect.Get();
    if (!fill) return;
    fill->anchorMin = {0, 0};
    fill->anchorMax = {NormalizedValue(), 1};
    fill->sizeDelta = {0, 0};
    fill->anchoredPosition = {0, 0};
}

}  // namespace Tavrik::Engine
