#pragma once
// The level spawner: builds one level from its number. Only the component exists so
// far, so that LevelManager can take or add it at creation; spawning is not built yet.
#include "platform/Component.h"

namespace Tavrik {

class LevelSpawner : public Engine::Component {
  public:
    LevelSpawner() {
        wantsFrame_ = false;
        wantsAfterFrame_ = false;
    }
};

}  // namespace Tavrik
