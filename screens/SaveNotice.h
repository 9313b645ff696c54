#pragma once
// Tells the player on screen when progress is not being saved (the store cannot be
// written, another copy of the game owns it, or the browser refuses to keep it):
// `notice` is shown while the store says it is not saving and hidden once it saves
// again. The store is asked a few times a second, not every frame.
#include "platform/Component.h"
#include "platform/Ref.h"

namespace Tavrik {

namespace Engine {
class GameObject;
}

class SaveNotice : public Engine::Component {
  public:
    static constexpr const char* strText = "PROGRESS IS NOT BEING SAVED";
    Engine::Ref<Engine::GameObject> notice;

    SaveNotice() { wantsAfterFrame_ = false; }
    bool Showing() const { return showing_; }

  protected:
    void OnFirstFrame() override { Check(); }
    void OnFrame() override;

  private:
    void Check();
    int framesToCheck_ = 0;
    bool showing_ = false;
};

}  // namespace Tavrik
