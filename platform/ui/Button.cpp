/*
 * Holds a button's pressed and interactable state and derives its tint and whether a click counts.
 * Click and CurrentTint ask IsEffectivelyInteractable afresh each time, so a change on a
 * CanvasGroup above needs no notification.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace Tavrik::Engine {

const std::vector<Button*>& Button::EnabledButtons(const Scene& scene) {
    return RenderList<Button>::Items(scene);
}

void Button::OnEnable() {
    RenderList<Button>::Join(this);
}

void Button::OnDisable() {
    // Without this, a button disabled in mid-press would still read as pressed when enabled again.
    pressed_ = false;
    RenderList<Button>::Leave(this);
}

void Button::OnCreate() {
    if (!targetGraphic) targetGraphic = GetGameObject().GetComponent<Image>();
}

void Button::SetInteractable(bool on) {
    interactable_ = on;
    if (!on) pressed_ = false;
}

bool Button::IsEffectivelyInteractable() const {
    if (!interactable_ || !IsActiveAndEnabled()) return false;
    // Starts at the button's own object, so a CanvasGroup beside it counts too; disabled groups
    // are passed over.
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        const CanvasGroup* g = t->GetGameObject().GetComponent<CanvasGroup>();
        if (g && g->IsActiveAndEnabled() && !g->interactable) return false;
    }
    return true;
}

Color Button::CurrentTint() const {
    return TintWhen(IsEffectivelyInteractable());
}

Image* Button::GetImage() const {
    return dynamic_cast<Image*>(targetGraphic.Get());
}

void Button::Click() {
    if (IsEffectivelyInteractable()) onClick.Raise();
}

}  // namespace Tavrik::Engine
