#pragma once
// What every view controller shares: its view, and the visibility-progress handler
// the scene binds to the view's OnVisibilityChanged. Exactly 1 while the view is
// Visible calls OnShow; exactly 0 while it is NotVisible calls OnHide (for the
// controllers that have a hide reaction); anything in between does nothing.
#include "feedback/AnalyticsManager.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace Tavrik {

namespace Engine {
class ScreenView;
}

class ViewController : public Engine::Component {
  public:
    Engine::Ref<Engine::ScreenView> view;

    void OnVisibilityChanged(float f);
    virtual void OnShow() {}
    virtual void OnHide() {}

    // Subscribes OnVisibilityChanged to the view's progress callback (the scene's
    // binding) and keeps the view.
    void BindView(Engine::ScreenView& v);

  protected:
    ViewController() {
        wantsFrame_ = false;
        wantsAfterFrame_ = false;
    }
    bool hasHideReaction_ = true;
};

// A screen visit on the single analytics instance (none: nothing).
void ReportScreenVisit(AnalyticsManager::ScreenName name);

}  // namespace Tavrik
