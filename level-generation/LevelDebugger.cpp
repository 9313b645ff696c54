/*
 * Polls two keys each frame and does nothing without a hub; if both go down together, the failure
 * is requested first.
 */
#include "level-generation/LevelDebugger.h"

#include "game-flow/LevelController.h"
#include "level-generation/LevelManager.h"
#include "platform/input/Input.h"

namespace Tavrik {

void LevelDebugger::OnFrame() {
    LevelController* hub = LevelManager::Hub();
    if (!hub) return;
    if (Engine::Input::GetKeyDown(Engine::Key::L)) hub->FailLevel();
    if (Engine::Input::GetKeyDown(Engine::Key::W)) hub->CompleteLevel();
}

}  // namespace Tavrik
