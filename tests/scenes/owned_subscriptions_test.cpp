// The game scene's components hear the motor's, the hub's, the stores' and their
// neighbours' events only while they are enabled: switched off they are listed no
// more, switched on again they are listed once (not twice), and a level object whose
// object is destroyed leaves what it joined.
#include <doctest/doctest.h>

#include <functional>
#include <string>
#include <vector>

#include "feedback/AnalyticsGA.h"
#include "feedback/AnalyticsOravel.h"
#include "feedback/AudioManager.h"
#include "game-flow/GameMotor.h"
#include "leaderboard/LeaderBoardController.h"
#include "leaderboard/NamePlateController.h"
#include "level-generation/RoadsideScenery.h"
#include "level-objects/BonusSplineController.h"
#include "level-objects/CollectibleController.h"
#include "level-objects/FinishGateController.h"
#include "level-objects/LevelEndLineController.h"
#include "level-objects/MovingObstacleController.h"
#include "level-objects/ObstacleController.h"
#include "level-objects/PlatformTriggerController.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/input/DragReporter.h"
#include "platform/path/PathFollower.h"
#include "player/CameraController.h"
#include "player/PlayerController.h"
#include "player/PlayerMovementController.h"
#include "player/RunFeedback.h"
#include "screens/HitFlash.h"
#include "screens/SettingsToggle.h"
#include "screens/UIManager.h"
#include "screens/ViewFinishController.h"
#include "screens/ViewPauseController.h"
#include "screens/ViewPlayController.h"
#include "storage/GameSettingsManager.h"
#include "storage/StorageEventsManager.h"
#include "support/FlowWorld.h"
#include "support/GameSceneWorld.h"

using namespace Tavrik;
using namespace Tavrik::Testing;

namespace {

// A component of the scene and how many handlers one event it hears has listed.
struct Row {
    std::string name;
    Engine::Component* component;
    std::function<size_t()> entries;
};

template <class T>
T* Live(Engine::Scene& s) {
    for (T* c : s.FindObjectsOfType<T>(false))
        if (c->IsActiveAndEnabled()) return c;
    return nullptr;
}

// `event(component)` points at the event counted.
template <class T, class F>
Row Hears(Engine::Scene& s, std::string name, F event) {
    T* c = Live<T>(s);
    return {std::move(name), c, [c, event] { return event(*c)->Count(); }};
}

// An event of a manager, whatever the component.
template <class Owner, class E>
auto Of(Owner& owner, E Owner::*event) {
    return [&owner, event](auto&) { return &(owner.*event); };
}

// Off takes its entry away, on gives it back once; twice over, so a component that
// subscribes again on each enabling without ending the last shows.
void CheckSwitching(const std::vector<Row>& rows) {
    for (const Row& r : rows) {
        CAPTURE(r.name);
        REQUIRE(r.component);
        const size_t n = r.entries();
        REQUIRE(n >= 1);
        for (int round = 0; round < 2; ++round) {
            CAPTURE(round);
            r.component->SetEnabled(false);
            CHECK(r.entries() == n - 1);
            r.component->SetEnabled(true);
            CHECK(r.entries() == n);
        }
    }
}

}  // namespace

TEST_CASE("the game's components hear others' events only while enabled, once each time") {
    // A level far enough in to have rivals and bonus roads.
    GameSceneWorld g(GameAt{12});
    g.step(3);
    Engine::Scene& s = g.world.scene();
    LevelController& hub = g.hub();
    GameMotor& motor = *GameMotor::Instance();
    GameSettingsManager& settings = *GameSettingsManager::Instance();
    StorageEventsManager& storage = *StorageEventsManager::Instance();
    using H = LevelController;
    using M = GameMotor;

    // While a run waits for its first touch.
    std::vector<Row> playing = {
        Hears<LevelController>(s, "hub", Of(motor, &M::OnPrepareNewGame)),
        Hears<LevelData>(s, "run data", Of(hub, &H::OnPlayerReachedRoadEnd)),
        Hears<LevelManager>(s, "level manager", Of(hub, &H::OnLevelEndPodiumReached)),
        Hears<RoadsideScenery>(s, "roadside scenery", Of(hub, &H::OnLevelSpawned)),
        Hears<CollectibleController>(s, "collectible", Of(hub, &H::OnFirstTouchOccured)),
        Hears<ObstacleController>(s, "obstacle", Of(motor, &M::OnPrepareNewGame)),
        Hears<PlatformTriggerController>(s, "pad", Of(motor, &M::OnStartGame)),
        Hears<MovingObstacleController>(s, "rival", Of(hub, &H::OnPlayerLevelChanged)),
        Hears<MovingObstacleController>(
            s, "rival's path",
            [](MovingObstacleController& r) { return &r.splineFollower->OnEndReached; }),
        Hears<LevelEndLineItemController>(
            s, "finish item",
            [](LevelEndLineItemController& i) { return &i.OnPlayerHitLevelEndLineItem; }),
        Hears<LevelEndLineController>(
            s, "finish line",
            [](LevelEndLineController& l) {
                return &l.listLineItems.front()->OnPlayerHitLevelEndLineItem;
            }),
        Hears<BonusSplineController>(s, "bonus road", Of(hub, &H::OnPlayerPassedBonusRoad)),
        Hears<FinishGateController>(s, "finish gate", Of(hub, &H::OnPlayerReachedRoadEnd)),
        Hears<PlayerController>(s, "character", Of(hub, &H::OnPlayerHitObstacle)),
        Hears<PlayerController>(s, "character's store",
                                Of(storage, &StorageEventsManager::OnStorageStartingLevelChanged)),
        Hears<PlayerMovementController>(
            s, "movement's drag",
            [](PlayerMovementController& m) {
                return &m.GetGameObject().GetComponent<Engine::DragReporter>()->OnDrag;
            }),
        Hears<PlayerMovementController>(
            s, "movement's junctions",
            [](PlayerMovementController& m) { return &m.splineFollower->OnNodesPassed; }),
        Hears<CameraController>(s, "camera", Of(hub, &H::OnLevelEndPodiumReached)),
        Hears<CameraController>(s, "camera's motor", Of(motor, &M::OnFinishGame)),
        Hears<RunFeedback>(s, "run feedback", Of(hub, &H::OnPlayerStoppedAtLevelEndLine)),
        Hears<AudioManager>(s, "audio", Of(hub, &H::OnIncomeLevelUpgraded)),
        Hears<AudioManager>(s, "audio's settings",
                            Of(settings, &GameSettingsManager::OnSfxActivationChanged)),
        Hears<AnalyticsGA>(s, "analytics", Of(hub, &H::OnLevelCompleted)),
        Hears<AnalyticsOravel>(s, "publisher's analytics", Of(hub, &H::OnLevelFailed)),
        Hears<UIManager>(s, "UI manager", Of(motor, &M::OnReadyToRun)),
        Hears<ViewPlayController>(s, "play view", Of(hub, &H::OnScoreValueUpdated)),
        Hears<ViewPauseController>(s, "pause view", Of(motor, &M::OnStateChange)),
        Hears<HitFlash>(s, "hit flash", Of(hub, &H::OnPlayerLevelChanged)),
    };
    CheckSwitching(playing);

    // What is listed is what hears: a raise reaches each bonus road once, and not one
    // that is off.
    std::vector<BonusSplineController*> roads = s.FindObjectsOfType<BonusSplineController>();
    REQUIRE(roads.size() >= 1);
    auto heard = [&hub] {
        Journal j;
        hub.OnPlayerPassedBonusRoad.Raise(nullptr);
        size_t n = 0;
        for (const std::string& e : j.entries)
            n += e == "log OnPlayerPassedBonusRoad entry";
        return n;
    };
    CHECK(heard() == roads.size());
    roads.front()->SetEnabled(false);
    CHECK(heard() == roads.size() - 1);
    roads.front()->SetEnabled(true);
    CHECK(heard() == roads.size());

    // A level object destroyed with its object (as a level is cleared) leaves the
    // events it joined.
    std::vector<std::pair<const Row*, Engine::Ref<Engine::Component>>> levelObjects;
    for (const Row& r : playing)
        if (dynamic_cast<ArmedLevelObject*>(r.component) ||
            dynamic_cast<BonusSplineController*>(r.component) ||
            dynamic_cast<FinishGateController*>(r.component))
            levelObjects.push_back({&r, r.component});
    for (const auto& object : levelObjects) {
        const Row& r = *object.first;
        Engine::Component* alive = object.second.Get();
        // (Not the two whose event is on the object itself, which goes with it.)
        if (!alive || r.name == "finish item" || r.name == "rival's path") continue;
        CAPTURE(r.name);
        const size_t n = r.entries();
        s.Destroy(alive->GetGameObject());
        g.step();
        CHECK(r.entries() == n - 1);
    }

    // Once the game is over: the finish view and the leaderboard; then the settings.
    hub.CompleteLevel();
    motor.FinishGame(true);
    for (int i = 0; i < 300 && !Live<NamePlateController>(s); ++i)
        g.step();
    CheckSwitching({
        Hears<ViewFinishController>(s, "finish view", Of(hub, &H::OnLevelDraw)),
        Hears<LeaderBoardController>(s, "leaderboard", Of(hub, &H::OnNewPlayerNumberHasBeenSet)),
        Hears<NamePlateController>(s, "name plate", Of(hub, &H::OnSkipButtonTriggered)),
    });
    UIManager& ui = *UIManager::Instance();
    ui.ShowView(ui.viewSettings.Get());
    g.world.advance(0.5);
    CheckSwitching({Hears<SettingsToggle>(
        s, "settings switch", Of(settings, &GameSettingsManager::OnReducedMotionChanged))});
}
