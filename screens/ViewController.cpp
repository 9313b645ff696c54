/*
 * Links a view to its controller by turning the two ends of the view's visibility progress into
 * OnShow and OnHide.
 */
#include "screens/ViewController.h"

#include "platform/ui/ScreenView.h"

namespace Tavrik {

void ReportScreenVisit(AnalyticsManager::ScreenName name) {
    if (AnalyticsManager* a = AnalyticsManager::Instance()) a->ScreenVisit(name);
}

void ViewController::BindView(Engine::ScreenView& v) {
    view = &v;
    v.OnVisibilityChanged.Subscribe(this, &ViewController::OnVisibilityChanged);
}

void ViewController::OnVisibilityChanged(float f) {
    Engine::ScreenView* v = view.Get();
    if (!v) return;
    // The state must agree with the value, so a progress of 1 reported in another state calls
    // nothing.
    if (f == 1.0f && v->GetVisibilityState() == Engine::VisibilityState::Visible)
        OnShow();
    else if (f == 0.0f && v->GetVisibilityState() == Engine::VisibilityState::NotVisible &&
             hasHideReaction_)
        OnHide();
}

}  // namespace Tavrik
