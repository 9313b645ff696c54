/*
 * Switches a target object on and off from a view's visibility reports, once Bind has subscribed
 * to them.
 */
#include "screens/ActivateWithView.h"

#include "platform/GameObject.h"
#include "platform/ui/ScreenView.h"

namespace Tavrik {

void ActivateWithView::Bind(Engine::ScreenView& view) {
    view_ = &view;
    view.OnVisibilityChanged.Subscribe(this, &ActivateWithView::OnVisibilityChanged);
}

void ActivateWithView::OnVisibilityChanged(float f) {
    Engine::ScreenView* v = view_.Get();
    Engine::GameObject* t = target.Get();
    if (!v || !t) return;
    // Values between 0 and 1 change nothing, so the target keeps its state mid-fade.
    if (f == 1.0f && v->IsVisible())
        t->SetActive(true);
    else if (f == 0.0f && v->IsNotVisible())
        t->SetActive(false);
}

}  // namespace Tavrik
