#include "scenes/GameScenes.h"

#include "platform/Engine.h"

namespace Tavrik {

void RegisterGameScenes(Engine::Engine& engine) {
    // Both scenes are empty until the game's components exist.
    engine.RegisterScene(kBootSceneName, [](Engine::Scene&) {});
    engine.RegisterScene(kGameSceneName, [](Engine::Scene&) {});
}

}  // namespace Tavrik
