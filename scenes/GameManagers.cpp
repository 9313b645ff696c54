// The game scene: its managers, the level manager with the spawner's templates and
// themes, the roads, the camera with its sky and the sun, the effect pool and the
// analytics adapters. Templates and roads come from the other files of scenes/.
#include "feedback/AnalyticsFacebook.h"
#include "feedback/AnalyticsGA.h"
#include "feedback/AnalyticsManager.h"
#include "feedback/AnalyticsOravel.h"
#include "game-flow/GameMotor.h"
#include "game-flow/HapticsHelper.h"
#include "game-flow/InputHelper.h"
#include "game-flow/LevelMetaDataSO.h"
#include "level-generation/LevelDebugger.h"
#include "level-generation/LevelManager.h"
#include "level-generation/LevelSpawner.h"
#include "level-generation/LevelTheme.h"
#include "level-generation/PoolingManager.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/GradientSky.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/EventSystem.h"
#include "player/CameraController.h"
#include "scenes/GameContent.h"
#include "scenes/Views.h"
#include "screens/ScreenFit.h"
#include "storage/GameSettingsManager.h"
#include "storage/InventoryManager.h"
#include "storage/PlayerStatsManager.h"
#include "storage/StorageEventsManager.h"

namespace Tavrik {

namespace {

// The spawner's templates, themes and tinted materials.
void FillSpawner(LevelSpawner& spawner, const TemplateNumbers& n) {
    spawner.trPlayerPrefab = CharacterTemplate(n);
    spawner.atrRoadStartChunks = {StartPieceTemplate(n)};
    spawner.atrRoadFinishChunks = {PodiumTemplate(n)};
    spawner.trLevelEndMultiplierPrefab = FinishLineTemplate(n);
    spawner.atrCollectibles = CollectibleTemplates(n);
    spawner.trJumpUpRampPrefab = JumpRampTemplate(n);
    spawner.trSpeedUpTriggerPrefab = SpeedPadTemplate(n);
    spawner.atrObstacles = ObstacleTemplates(n);
    spawner.trMovingObstaclePrefab = RivalTemplate(n);
    spawner.trLevelFinishGatePrefab = FinishGateTemplate(n);
    spawner.aLevelThemes = LoadLevelThemes("levels/themes.json");
}

}  // namespace

// The order matters: the motor and the stores exist before LevelManager is added (its
// hub and run data subscribe to them as they are created), LevelManager exists before
// the camera and the analytics adapters, which subscribe to its hub when enabled, and
// the camera exists before the first frame, when the first level is built.
void BuildGameScene(Engine::Scene& scene) {
    using namespace Engine;
    // First, so that a click is handled before the game's own steps of the frame.
    scene.CreateObject("EventSystem").AddComponent<EventSystem>();
    GameObject& managers = scene.CreateObject("Managers");
    managers.AddComponent<GameMotor>();
    managers.AddComponent<StorageEventsManager>();
    managers.AddComponent<InventoryManager>();
    managers.AddComponent<PlayerStatsManager>();
    managers.AddComponent<GameSettingsManager>();
    managers.AddComponent<HapticsHelper>();

    GameObject& input = scene.CreateObject("InputHelper");
    InputHelper& inputHelper = input.AddComponent<InputHelper>();

    TemplateNumbers numbers = LoadTemplateNumbers("levels/templates.json", "levels/pool.json");

    // Built inactive so that every scene value is in place when its components are
    // created (the spawner copies the manager's references at its creation).
    GameObject& level = scene.CreateObject("LevelManager");
    level.SetActive(false);
    LevelManager& levelManager = level.AddComponent<LevelManager>();
    LevelSpawner& spawner = level.AddComponent<LevelSpawner>();
    levelManager.inputHelper = &inputHelper;
    levelManager.levelMetaData = LoadLevelMetaData("levels/tuning.json");
    levelManager.trLevelPlayerHolder = &scene.CreateObject("LevelPlayerHolder");
    levelManager.trLevelEnvironmentHolder = &scene.CreateObject("LevelEnvironmentHolder");
    levelManager.trLevelPlatformHolder = &scene.CreateObject("LevelPlatformHolder");
    levelManager.trLevelDestructiblesHolder = &scene.CreateObject("LevelDestructiblesHolder");
    spawner.amatGroundMaterials = BuildRoads(scene, numbers, levelManager);
    GameObject& marker = BuildHighscoreMarker(scene);
    marker.SetActive(false);
    levelManager.trHighscoreIndicator = &marker;
    FillSpawner(spawner, numbers);
    level.AddComponent<LevelDebugger>();
    level.SetActive(true);
    BuildRoadsideScenery(scene, spawner.amatGroundMaterials.front());

    // The view: the main camera behind and above the start of the road, its sky, and
    // the sun. A level's theme recolours the sky's horizon and the fog.
    GameObject& camera = scene.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.GetTransform().SetPosition({0, 8.0f, -9.0f});
    camera.GetTransform().SetEulerAngles({27.5f, 0, 0});
    Camera& cam = camera.AddComponent<Camera>();
    cam.fieldOfView = 62;
    cam.nearClip = 0.8f;
    cam.farClip = 700;
    Color skyTop{0.30f, 0.56f, 0.93f, 1}, skyMiddle{0.56f, 0.76f, 0.97f, 1},
        skyHorizon{0.80f, 0.90f, 0.98f, 1};
    camera.AddComponent<GradientSky>().SetGradient(
        Gradient({{skyTop, 0}, {skyMiddle, 0.55f}, {skyHorizon, 1}}, {}));
    camera.AddComponent<CameraController>();
    // A wide screen sees the road through a narrower lens from closer by.
    camera.AddComponent<LandscapeFraming>();
    RenderSettings& look = RenderSettings::Of(scene);
    look.fogColor = skyHorizon;
    look.fogStartDistance = 70;
    look.fogEndDistance = 260;
    look.ambientLight = {0.52f, 0.54f, 0.60f, 1};
    GameObject& sun = scene.CreateObject("Directional Light");
    sun.GetTransform().SetEulerAngles({52, -28, 0});
    sun.AddComponent<Light>();

    GameObject& pool = scene.CreateObject("PoolingManager");
    pool.AddComponent<PoolingManager>().listObjectsToPool = EffectPoolEntries(numbers);

    GameObject& analytics = scene.CreateObject("Analytics");
    AnalyticsManager& analyticsManager = analytics.AddComponent<AnalyticsManager>();
    analyticsManager.bIsEnabled = true;
    analytics.AddComponent<AnalyticsGA>();
    analytics.AddComponent<AnalyticsFacebook>();
    analytics.AddComponent<AnalyticsOravel>();

    BuildAudio(scene);
    BuildViews(scene);
}

}  // namespace Tavrik
