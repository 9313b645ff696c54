#pragma once
// Keeps a scene object active exactly while a view is fully shown: activated when the
// view reports it is Visible, deactivated when it reports NotVisible. The finish view
// uses it so the leaderboard starts its flow when the player can see it.
#include "platform/Component.h"
#include "platform/Ref.h"

namespace Tavrik {

namespace Engine {
class GameObject;
class ScreenView;
}  // namespace Engine

class ActivateWithView : public Engine::Component {
  public:
    Engine::Ref<Engine::GameObject> target;

    ActivateWithView() {
        wantsFrame_ = false;
        wantsAfterFrame_ = false;
    }
    void Bind(Engine::ScreenView& view);
    void OnVisibilityChanged(float f);

  private:
    Engine::Ref<Engine::ScreenView> view_;
};

}  // namespace Tavrik
