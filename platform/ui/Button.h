#pragma once
// A clickable control. The EventSystem presses it when a finger (or the mouse)
// goes down over it and clicks it when that finger comes up over it again; a click
// raises onClick. A button that is not interactable (or under a CanvasGroup that
// is not) takes presses but never clicks. targetGraphic is the graphic whose image
// the button shows (its face); when unset at creation the Image on the same
// object is taken. Its colour is tinted by the button's state.
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/render/RenderList.h"

namespace Tavrik::Engine {

class Graphic;
class Image;

using OnClickDelegate = void();

class Button : public Component, public RenderListSlot {
  public:
    struct ColorBlock {
        Color normal = Color::White();
        Color pressed{0.78f, 0.78f, 0.78f, 1.0f};
        Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    };

    Event<OnClickDelegate> onClick;
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    Button() {
        wantsFrame_ = false;
        wantsAfterFrame_ = false;
    }

    bool IsInteractable() const { return interactable_; }
    void SetInteractable(bool on);
    // Interactable itself and under no CanvasGroup that forbids it, and active.
    bool IsEffectivelyInteractable() const;
    bool IsPressed() const { return pressed_; }
    Color CurrentTint() const;
    // The tint for a state already known (the UI walk knows the groups above).
    Color TintWhen(bool effectivelyInteractable) const {
        if (!effectivelyInteractable) return colors.disabled;
        return pressed_ ? colors.pressed : colors.normal;
    }

    // The scene's enabled buttons on active objects, in the order they were
    // enabled (for the UI walk).
    static const std::vector<Button*>& EnabledButtons(const Scene& scene);

    // The image of the target graphic, or none.
    Image* GetImage() const;
    // Raises onClick when interactable and active; what the EventSystem calls.
    void Click();

    // EventSystem only.
    void SetPressed(bool p) { pressed_ = p; }

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace Tavrik::Engine
