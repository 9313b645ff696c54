#include "game-flow/LevelManager.h"

#include "game-flow/GameMotor.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelData.h"
#include "level-generation/LevelSpawner.h"
#include "platform/GameObject.h"
#include "player/InputHelper.h"

namespace Tavrik {

LevelManager::LevelManager() {
    wantsFrame_ = false;
    wantsAfterFrame_ = false;
}

LevelController* LevelManager::Hub() {
    LevelManager* m = Instance();
    return m ? m->controller.Get() : nullptr;
}

LevelData* LevelManager::Data() {
    LevelManager* m = Instance();
    return m ? m->datas.Get() : nullptr;
}

void LevelManager::OnCreate() {
    Engine::GameObject& go = GetGameObject();
    controller = &go.AddComponent<LevelController>();
    datas = &go.AddComponent<LevelData>();
    levelSpawner = &go.GetOrAddComponent<LevelSpawner>();
    listLevelEndLines.clear();
}

void LevelManager::OnFirstFrame() {
    GameMotor* motor = GameMotor::Instance();
    if (!motor) return;
    motor->SetState(GameState::INITIALIZED);
    motor->StartGameInstantly(false);
}

}  // namespace Tavrik
