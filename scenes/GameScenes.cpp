#include "scenes/GameScenes.h"

#include "feedback/AnalyticsFacebook.h"
#include "feedback/AnalyticsGA.h"
#include "feedback/AnalyticsManager.h"
#include "feedback/AnalyticsOravel.h"
#include "feedback/HapticsHelper.h"
#include "game-flow/GameMotor.h"
#include "game-flow/LevelManager.h"
#include "level-generation/LevelDebugger.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "player/InputHelper.h"
#include "storage/GameSettingsManager.h"
#include "storage/InventoryManager.h"
#include "storage/PlayerStatsManager.h"
#include "storage/StorageEventsManager.h"

namespace Tavrik {

namespace {

void BuildBootScene(Engine::Scene&) {}

// The order matters: the motor and the stores exist before LevelManager is added (its
// hub and run data subscribe to them as they are created), and LevelManager exists
// before the analytics adapters, which subscribe to its hub when enabled.
void BuildGameScene(Engine::Scene& scene) {
    Engine::GameObject& managers = scene.CreateObject("Managers");
    managers.AddComponent<GameMotor>();
    managers.AddComponent<StorageEventsManager>();
    managers.AddComponent<InventoryManager>();
    managers.AddComponent<PlayerStatsManager>();
    managers.AddComponent<GameSettingsManager>();
    managers.AddComponent<HapticsHelper>();

    Engine::GameObject& input = scene.CreateObject("InputHelper");
    InputHelper& inputHelper = input.AddComponent<InputHelper>();

    Engine::GameObject& level = scene.CreateObject("LevelManager");
    LevelManager& levelManager = level.AddComponent<LevelManager>();
    levelManager.inputHelper = &inputHelper;
    level.AddComponent<LevelDebugger>();

    Engine::GameObject& analytics = scene.CreateObject("Analytics");
    AnalyticsManager& analyticsManager = analytics.AddComponent<AnalyticsManager>();
    analyticsManager.bIsEnabled = true;
    analytics.AddComponent<AnalyticsGA>();
    analytics.AddComponent<AnalyticsFacebook>();
    analytics.AddComponent<AnalyticsOravel>();
}

}  // namespace

void RegisterGameScenes(Engine::Engine& engine) {
    engine.RegisterScene(kBootSceneName, BuildBootScene);
    engine.RegisterScene(kGameSceneName, BuildGameScene);
}

}  // namespace Tavrik
