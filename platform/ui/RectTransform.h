#pragma once
// Anchored rectangle of a UI element, laid out inside its parent's rectangle.
//
// The anchors (fractions of the parent's rectangle) give a reference box; the
// element's size is the box size plus sizeDelta, and its pivot sits at the
// reference point (the anchors interpolated by the pivot) plus anchoredPosition.
// The element's scale is the x and y of its Transform's local scale, applied
// about the pivot, and carries down to its children. Units are canvas units: the
// root Canvas maps them to screen pixels with its scale factor (Canvas.h).
// Nothing is cached: every query computes from the current values, so a tween or
// a script may change any field at any time.
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ui/Rect.h"

namespace Tavrik::Engine {

class Canvas;
class Scene;

// The layout space an object gives its children: their parent rectangle in
// layout units and the mapping of those units to screen pixels (scale, then offset).
struct UiSpace {
    Rect rect;
    Vec2 scale{1, 1};
    Vec2 offset{0, 0};
    bool valid = false;  // false when the object is not under a Canvas

    Vec2 ToScreen(Vec2 p) const { return {p.x * scale.x + offset.x, p.y * scale.y + offset.y}; }
    Rect ToScreen(const Rect& r) const;
};

class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    RectTransform() {
        wantsFrame_ = false;
        wantsAfterFrame_ = false;
    }

    Vec2 AnchoredPosition() const { return anchoredPosition; }
    void SetAnchoredPosition(Vec2 p) { anchoredPosition = p; }
    Vec2 SizeDelta() const { return sizeDelta; }
    void SetSizeDelta(Vec2 s) { sizeDelta = s; }
    // The element's scale lives on its Transform (so scale tweens of a transform apply).
    Vec2 Scale() const;
    void SetScale(Vec2 s);

    // Anchors at one point, the element `size` big.
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Fills the parent's rectangle (anchors 0..1, no size change, no offset).
    void Stretch();

    // Own rectangle in the parent's layout units, before its own scale.
    Rect RectIn(const Rect& parentRect) const;
    // Own rectangle in screen pixels; an empty rect when not under a Canvas.
    Rect ScreenRect() const;
    // Size of the parent's rectangle in layout units (the whole canvas at the top).
    Vec2 ParentSize() const;
    // The root Canvas this element is laid out in, or none.
    Canvas* GetCanvas() const;
};

// The space `t` gives its children: its own rectangle and the mapping to pixels.
// Objects without a RectTransform pass their parent's space through; a root Canvas
// starts one covering the screen.
UiSpace UiSpaceOf(const Transform& t);
// The space a child of `parent` gets when `child` is that child's object.
UiSpace UiChildSpace(const UiSpace& parent, const GameObject& child);

// A new scene object with a RectTransform, under `parent` (a UI object or a Canvas).
GameObject& CreateUiObject(Scene& scene, std::string name, Transform* parent);

}  // namespace Tavrik::Engine
