#pragma once
// Development keys, present in every build: L fails and W completes the current
// level through the hub (the hub's end-of-level guard lets only the first act).
#include "platform/Component.h"

namespace Tavrik {

class LevelDebugger : public Engine::Component {
  public:
    LevelDebugger() { wantsAfterFrame_ = false; }

  protected:
    void OnFrame() override;
};

}  // namespace Tavrik
