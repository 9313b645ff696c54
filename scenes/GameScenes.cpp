/*
 * Hands the engine a build function for each scene name, and for Game a prepare function too.
 */
#include "scenes/GameScenes.h"

#include "platform/Engine.h"
#include "scenes/GameContent.h"

namespace Tavrik {

void RegisterGameScenes(Engine::Engine& engine) {
    engine.RegisterScene(kBootSceneName, BuildBootScene);
    engine.RegisterScene(kGameSceneName, BuildGameScene, PrepareGameScene);
}

}  // namespace Tavrik
