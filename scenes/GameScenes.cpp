#include "scenes/GameScenes.h"

#include "feedback/AnalyticsFacebook.h"
#include "feedback/AnalyticsGA.h"
#include "feedback/AnalyticsManager.h"
#include "feedback/AnalyticsOravel.h"
#include "feedback/HapticsHelper.h"
#include "game-flow/GameMotor.h"
#include "game-flow/LevelManager.h"
#include "game-flow/boot/EntrySceneLoader.h"
#include "level-generation/LevelDebugger.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "player/InputHelper.h"
#include "storage/GameSettingsManager.h"
#include "storage/InventoryManager.h"
#include "storage/PlayerStatsManager.h"
#include "storage/StorageEventsManager.h"

namespace Tavrik {

namespace {

// A plain screen: background, the logo in the middle, the load percentage at the foot.
void BuildBootScene(Engine::Scene& scene) {
    using namespace Engine;
    GameObject& canvasObject = scene.CreateObject("BootCanvas");
    canvasObject.AddComponent<Canvas>();
    Transform* root = &canvasObject.GetTransform();

    GameObject& background = CreateUiObject(scene, "Background", root);
    background.GetComponent<RectTransform>()->Stretch();
    Image& imgBackground = background.AddComponent<Image>();
    imgBackground.raycastTarget = false;

    GameObject& logo = CreateUiObject(scene, "Logo", root);
    RectTransform& logoRect = *logo.GetComponent<RectTransform>();
    logoRect.SetAnchors({0.5f, 0.55f}, {0.5f, 0.55f});
    logoRect.SetSizeDelta({560, 560});
    Image& logoImage = logo.AddComponent<Image>("logo", Color(1.0f, 0.78f, 0.2f, 1.0f));
    logoImage.raycastTarget = false;

    GameObject& footer = CreateUiObject(scene, "FooterNotification", root);
    RectTransform& footerRect = *footer.GetComponent<RectTransform>();
    footerRect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    footerRect.pivot = {0.5f, 0.0f};
    footerRect.SetAnchoredPosition({0, 120});
    footerRect.SetSizeDelta({-80, 90});
    TextLabel& footerText = footer.AddComponent<TextLabel>("", 54.0f);
    footerText.alignment = TextAlignment::Center;

    GameObject& loaderObject = scene.CreateObject("EntrySceneLoader");
    auto& loader = loaderObject.AddComponent<Framework::Utility::Scenes::EntrySceneLoader>();
    loader.strSceneNameToLoad = kGameSceneName;
    loader.strLoadingFinishedMessage = "Ready";
    loader.colBackground = Color(0.09f, 0.11f, 0.2f, 1.0f);
    loader.colFooterNotificationText = Color(0.92f, 0.94f, 1.0f, 1.0f);
    loader.bRequireUserInputAfterLoading = false;
    loader.fWaitDurationAfterLoading = 1.0f;
    loader.fLogoFadeOutDuration = 1.0f;
    loader.imgBackground = &imgBackground;
    loader.trLogo = &logo;
    loader.textFooterNotification = &footerText;
}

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
