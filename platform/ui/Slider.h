#pragma once
// A bar that shows a value between a minimum and a maximum. The fill rectangle
// is stretched from the left edge to the value's fraction of the slider (its
// anchors are rewritten on every change). Values are clamped into the range;
// changing the range clamps the value.
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"

namespace Tavrik::Engine {

class RectTransform;
class Image;

using OnValueChangedDelegate = void(float);

class Slider : public Component {
  public:
    Ref<RectTransform> fillRect;
    Ref<Image> fillImage;  // when unset at creation: the Image on fillRect's object
    Event<OnValueChangedDelegate> onValueChanged;

    Slider() {
        wantsFrame_ = false;
        wantsAfterFrame_ = false;
    }

    float MinValue() const { return min_; }
    float MaxValue() const { return max_; }
    float Value() const { return value_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetValue(float v);
    // 0..1 position of the value in the range (0 for an empty range).
    float NormalizedValue() const;

  protected:
    void OnCreate() override;

  private:
    void Apply(float v);
    void UpdateVisuals();
    float min_ = 0, max_ = 1, value_ = 0;
};

}  // namespace Tavrik::Engine
