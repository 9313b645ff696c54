#pragma once
// The level hub: the one bus for everything that happens inside a level. Whoever
// detects a happening calls the raise operation; interested components subscribe
// in OnEnable and own the subscriptions (Component::Own), which end when they are
// disabled. Reached as LevelRun::Hub() (LevelManager adds it at its creation).
//
// Component arguments are pointers that are valid for the duration of the raise and
// may be null; a handler that keeps one holds it as an Engine::Ref.
//
// The end-of-level guard: FailLevel, CompleteLevel and DrawLevel act only for the
// first of them in a level (the flag is set before the event is raised, so a handler
// calling any of them is refused); the next OnPrepareNewGame of GameMotor opens it
// again. The hub subscribes to GameMotor when enabled, so GameMotor has to exist
// before the hub is added.
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"

namespace Tavrik {

namespace Engine {
class SplinePath;
}

class PlayerController;
class CollectibleController;
class ObstacleController;
class PlatformTriggerController;
class MovingObstacleController;
class BonusSplineController;
class LevelEndLineController;

class LevelController : public Engine::Component {
  public:
    using OnLevelSpawnedDelegate = void();
    using OnFirstTouchOccuredDelegate = void();
    using OnLevelFailedDelegate = void();
    using OnLevelCompletedDelegate = void();
    using OnLevelDrawDelegate = void();
    using OnStageCompletedDelegate = void(int nStage);
    using OnStageChangedDelegate = void(int nStage);
    using OnLevelChangedDelegate = void(int nLevel);
    using OnLevelProgressValueChangedDelegate = void(float fMin, float fMax, float fVal);
    using OnScoreValueChangedDelegate = void();
    using OnPlayerGrabbedCollectibleDelegate = void(PlayerController* player,
                                                    CollectibleController* collectible);
    using OnPlayerReachedRoadEndDelegate = void(double dPercent);
    using OnLevelEndPodiumReachedDelegate = void();
    using OnPlayerSwitchedSplineDelegate = void(PlayerController* character,
                                                Engine::SplinePath* splineFrom,
                                                Engine::SplinePath* splineTo);
    using OnPlayerHitObstacleDelegate = void(ObstacleController* obstacle);
    using OnPlayerHitPlatformTriggerDelegate = void(PlatformTriggerController* platformTrigger);
    using OnPlayerHitMovingObstacleDelegate = void(MovingObstacleController* obstacle);
    using OnPlayerLevelChangedDelegate = void(int nPlayerLevel);
    using OnPlayerPassedBonusRoadDelegate = void(BonusSplineController* bsc);
    using OnPlayerPassedLevelEndLineDelegate = void(LevelEndLineController* levelEndLine,
                                                    int nDamageLevel);
    using OnPlayerStoppedAtLevelEndLineDelegate = void(LevelEndLineController* levelEndLine,
                                                       int nDamageLevel);
    using OnFireRateLevelUpgradeDelegate = void(int nNewLevel);
    using OnFireRateLevelUpgradedDelegate = void(int nNewLevel, float fCost);
    using OnPowerLevelUpgradeDelegate = void(int nNewLevel);
    using OnPowerLevelUpgradedDelegate = void(int nNewLevel, float fCost);
    using OnIncomeLevelUpgradeDelegate = void(int nNewLevel);
    using OnIncomeLevelUpgradedDelegate = void(int nNewLevel, float fCost);
    using OnNewPlayerNumberHasBeenSetDelegate = void(int newNumber);
    using OnSkipButtonTriggeredDelegate = void();
    using OnLeaderBoardFlowStartedDelegate = void();

    LevelController();

    bool isLevelEnded = false;

    Engine::Event<OnLevelSpawnedDelegate> OnLevelSpawned;
    Engine::Event<OnFirstTouchOccuredDelegate> OnFirstTouchOccured;
    Engine::Event<OnLevelFailedDelegate> OnLevelFailed;
    Engine::Event<OnLevelCompletedDelegate> OnLevelCompleted;
    Engine::Event<OnLevelDrawDelegate> OnLevelDraw;
    Engine::Event<OnStageCompletedDelegate> OnStageCompleted;
    Engine::Event<OnStageChangedDelegate> OnStageChanged;
    Engine::Event<OnLevelChangedDelegate> OnLevelChanged;
    Engine::Event<OnLevelProgressValueChangedDelegate> OnLevelProgressValueChanged;
    Engine::Event<OnScoreValueChangedDelegate> OnScoreValueUpdated;
    Engine::Event<OnPlayerGrabbedCollectibleDelegate> OnPlayerGrabbedCollectible;
    Engine::Event<OnPlayerReachedRoadEndDelegate> OnPlayerReachedRoadEnd;
    Engine::Event<OnLevelEndPodiumReachedDelegate> OnLevelEndPodiumReached;
    Engine::Event<OnPlayerSwitchedSplineDelegate> OnPlayerSwitchedSpline;
    Engine::Event<OnPlayerHitObstacleDelegate> OnPlayerHitObstacle;
    Engine::Event<OnPlayerHitPlatformTriggerDelegate> OnPlayerHitPlatformTrigger;
    Engine::Event<OnPlayerHitMovingObstacleDelegate> OnPlayerHitMovingObstacle;
    Engine::Event<OnPlayerLevelChangedDelegate> OnPlayerLevelChanged;
    Engine::Event<OnPlayerPassedBonusRoadDelegate> OnPlayerPassedBonusRoad;
    Engine::Event<OnPlayerPassedLevelEndLineDelegate> OnPlayerPassedLevelEndLine;
    Engine::Event<OnPlayerStoppedAtLevelEndLineDelegate> OnPlayerStoppedAtLevelEndLine;
    Engine::Event<OnFireRateLevelUpgradeDelegate> OnStartingLevelUpgrade;
    Engine::Event<OnFireRateLevelUpgradedDelegate> OnStartingLevelUpgraded;
    Engine::Event<OnPowerLevelUpgradeDelegate> OnShieldLevelUpgrade;
    Engine::Event<OnPowerLevelUpgradedDelegate> OnShieldLevelUpgraded;
    Engine::Event<OnIncomeLevelUpgradeDelegate> OnIncomeLevelUpgrade;
    Engine::Event<OnIncomeLevelUpgradedDelegate> OnIncomeLevelUpgraded;
    Engine::Event<OnNewPlayerNumberHasBeenSetDelegate> OnNewPlayerNumberHasBeenSet;
    Engine::Event<OnSkipButtonTriggeredDelegate> OnSkipButtonTriggered;
    Engine::Event<OnLeaderBoardFlowStartedDelegate> OnLeaderBoardFlowStarted;

    // Plain raises.
    void LevelSpawned() { OnLevelSpawned.Raise(); }
    void FirstTouchOccured() { OnFirstTouchOccured.Raise(); }
    void ChangeLevelProgressValue(float fMin, float fMax, float fVal) {
        OnLevelProgressValueChanged.Raise(fMin, fMax, fVal);
    }
    void UpdateScoreValue() { OnScoreValueUpdated.Raise(); }
    void PlayerGrabbedCollectible(PlayerController* player, CollectibleController* collectible) {
        OnPlayerGrabbedCollectible.Raise(player, collectible);
    }
    void PlayerReachedRoadEnd(double dPercent) { OnPlayerReachedRoadEnd.Raise(dPercent); }
    void LevelEndPodiumReached() { OnLevelEndPodiumReached.Raise(); }
    void PlayerSwitchedSpline(PlayerController* character, Engine::SplinePath* splineFrom,
                              Engine::SplinePath* splineTo) {
        OnPlayerSwitchedSpline.Raise(character, splineFrom, splineTo);
    }
    void PlayerHitObstacle(ObstacleController* obstacle) { OnPlayerHitObstacle.Raise(obstacle); }
    void PlayerHitPlatformTrigger(PlatformTriggerController* platformTrigger) {
        OnPlayerHitPlatformTrigger.Raise(platformTrigger);
    }
    void PlayerHitMovingObstacle(MovingObstacleController* obstacle) {
        OnPlayerHitMovingObstacle.Raise(obstacle);
    }
    void PlayerLevelChanged(int nPlayerLevel) { OnPlayerLevelChanged.Raise(nPlayerLevel); }
    void PlayerPassedBonusRoad(BonusSplineController* bsc) { OnPlayerPassedBonusRoad.Raise(bsc); }
    void PlayerPassedLevelEndLine(LevelEndLineController* levelEndLine, int nDamageLevel) {
        OnPlayerPassedLevelEndLine.Raise(levelEndLine, nDamageLevel);
    }
    void PlayerStoppedAtLevelEndLine(LevelEndLineController* levelEndLine, int nDamageLevel) {
        OnPlayerStoppedAtLevelEndLine.Raise(levelEndLine, nDamageLevel);
    }
    void StartingLevelUpgrade(int nNewLevel) { OnStartingLevelUpgrade.Raise(nNewLevel); }
    void StartingLevelUpgraded(int nNewLevel, float fCost) {
        OnStartingLevelUpgraded.Raise(nNewLevel, fCost);
    }
    void ShieldLevelUpgrade(int nNewLevel) { OnShieldLevelUpgrade.Raise(nNewLevel); }
    void ShieldLevelUpgraded(int nNewLevel, float fCost) {
        OnShieldLevelUpgraded.Raise(nNewLevel, fCost);
    }
    void IncomeLevelUpgrade(int nNewLevel) { OnIncomeLevelUpgrade.Raise(nNewLevel); }
    void IncomeLevelUpgraded(int nNewLevel, float fCost) {
        OnIncomeLevelUpgraded.Raise(nNewLevel, fCost);
    }
    void NewPlayerNumberHasBeenSet(int newNumber) { OnNewPlayerNumberHasBeenSet.Raise(newNumber); }
    void SkipButtonTriggered() { OnSkipButtonTriggered.Raise(); }
    void LeaderBoardFlowStarted() { OnLeaderBoardFlowStarted.Raise(); }

    // Guarded end of level: only the first of the three in a level logs and raises.
    void FailLevel();
    void CompleteLevel();
    void DrawLevel();

    // Log the number, then raise; no guard.
    void CompleteStage(int nStage);
    void ChangeStage(int nStage);
    void ChangeLevel(int nLevel);

  protected:
    void OnEnable() override;

  private:
    void OnPrepareNewGame(bool bIsRematch);
};

}  // namespace Tavrik
