/*
 * Turns events from the game motor and the level hub into the steps of a level. OnEnable makes the
 * subscriptions, and from then on control arrives through the handlers. When a level ends, a hub
 * handler settles the run data first and then starts a sequence, which finishes the game through
 * the motor. A new game clears the old level before the spawner builds the next. Upgrades take two
 * steps, a purchase request and then a payment when the upgraded event brings the cost.
 */
#include "level-generation/LevelManager.h"

#include "feedback/AnalyticsManager.h"
#include "game-flow/GameMotor.h"
#include "game-flow/HapticsHelper.h"
#include "game-flow/InputHelper.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelData.h"
#include "game-flow/LevelMetaDataSO.h"
#include "level-generation/LevelSpawner.h"
#include "level-generation/PoolingManager.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/tween/Tween.h"
#include "player/CameraController.h"
#include "storage/InventoryManager.h"

namespace Tavrik {

// The class overrides no per-frame method and works through events and sequences, so both
// per-frame calls are turned off.
LevelManager::LevelManager() {
    wantsFrame_ = false;
    wantsAfterFrame_ = false;
}

// The references set here must be in place before OnEnable, which subscribes to the hub only if
// controller is set. A spawner already on the object is kept together with its settings.
void LevelManager::OnCreate() {
    Engine::GameObject& go = GetGameObject();
    controller = &go.AddComponent<LevelController>();
    datas = &go.AddComponent<LevelData>();
    levelSpawner = &go.GetOrAddComponent<LevelSpawner>();
    listLevelEndLines.clear();
}

void LevelManager::OnEnable() {
    // The motor is looked up once per enabling. If it is absent at that moment, none of its events
    // are handled until the component is enabled again.
    if (GameMotor* motor = GameMotor::Instance()) {
        Own(motor->OnGameInitialize.Subscribe(this, &LevelManager::OnGameInitialize));
        Own(motor->OnStartGame.Subscribe(this, &LevelManager::OnStartGame));
        Own(motor->OnPauseGame.Subscribe(this, &LevelManager::OnPauseGame));
        Own(motor->OnResumeGame.Subscribe(this, &LevelManager::OnResumeGame));
        Own(motor->OnReviveGame.Subscribe(this, &LevelManager::OnReviveGame));
        Own(motor->OnFinishGameWaitUserAction.Subscribe(this,
                                                        &LevelManager::OnFinishGameWaitUserAction));
        Own(motor->OnPrepareNewGame.Subscribe(this, &LevelManager::OnPrepareNewGame));
        Own(motor->OnFinishGame.Subscribe(this, &LevelManager::OnFinishGame));
        Own(motor->OnExitGame.Subscribe(this, &LevelManager::OnExitGame));
    }
    if (LevelController* hub = controller.Get()) {
        Own(hub->OnLevelFailed.Subscribe(this, &LevelManager::OnLevelFailed));
        Own(hub->OnLevelCompleted.Subscribe(this, &LevelManager::OnLevelCompleted));
        Own(hub->OnLevelDraw.Subscribe(this, &LevelManager::OnLevelDraw));
        Own(hub->OnStageCompleted.Subscribe(this, &LevelManager::OnStageCompleted));
        Own(hub->OnStageChanged.Subscribe(this, &LevelManager::OnStageChanged));
        Own(hub->OnLevelChanged.Subscribe(this, &LevelManager::OnLevelChanged));
        Own(hub->OnLevelProgressValueChanged.Subscribe(this,
                                                       &LevelManager::OnLevelProgressValueChanged));
        Own(hub->OnScoreValueUpdated.Subscribe(this, &LevelManager::OnScoreValueChanged));
        Own(hub->OnStartingLevelUpgrade.Subscribe(this, &LevelManager::OnStartingLevelUpgrade));
        Own(hub->OnShieldLevelUpgrade.Subscribe(this, &LevelManager::OnShieldLevelUpgrade));
        Own(hub->OnIncomeLevelUpgrade.Subscribe(this, &LevelManager::OnIncomeLevelUpgrade));
        Own(hub->OnStartingLevelUpgraded.Subscribe(this, &LevelManager::OnStartingLevelUpgraded));
        Own(hub->OnShieldLevelUpgraded.Subscribe(this, &LevelManager::OnShieldLevelUpgraded));
        Own(hub->OnIncomeLevelUpgraded.Subscribe(this, &LevelManager::OnIncomeLevelUpgraded));
        Own(hub->OnLevelEndPodiumReached.Subscribe(this, &LevelManager::OnLevelEndPodiumReached));
    }
}

void LevelManager::OnFinishGame(bool bWin) {
    // This comes before the analytics check, so the score is updated even when there is no
    // analytics manager.
    if (LevelController* hub = controller.Get()) hub->UpdateScoreValue();
    AnalyticsManager* analytics = AnalyticsManager::Instance();
    if (!analytics) return;
    // The offer is reported after a win and a loss alike, as long as the run data holds coins.
    if (LevelData* d = datas.Get(); d && d->nCoins > 0)
        analytics->AdOffer(true, AnalyticsManager::AdvertisingNetwork::EngineAds,
                           "OfferDoubleCoins");
    analytics->ScreenVisit(bWin ? AnalyticsManager::ScreenName::Win
                                : AnalyticsManager::ScreenName::Lose);
}

// The motor is told of a win, but without the flag, the saving of earnings and the delay that
// OnLevelCompleted brings.
void LevelManager::OnLevelDraw() {
    if (GameMotor* motor = GameMotor::Instance()) motor->FinishGame(true);
}

void LevelManager::OnLevelEndPodiumReached() {
    HapticsHelper::ShortStrongPulse();
}

void LevelManager::OnFirstFrame() {
    GameMotor* motor = GameMotor::Instance();
    if (!motor) return;
    // By the first frame OnEnable has run, so events the motor raises during these two calls reach
    // the handlers here.
    motor->SetState(GameState::INITIALIZED);
    motor->StartGameInstantly(false);
}

// --- the life of a level -----------------------------------------------------------

void LevelManager::ToggleFailCutScene(bool bEnable) {
    // Stopping before starting means that two cut scenes never run under this one handle; clearing
    // it keeps a later call from stopping an old sequence again.
    if (crFailCutScene) StopSequence(crFailCutScene);
    crFailCutScene = {};
    if (bEnable) crFailCutScene = StartSequence(FailCutScene());
}

// A rematch is prepared exactly like any other new game, so the argument is ignored.
void LevelManager::OnPrepareNewGame(bool /*bIsRematch*/) {
    if (crFailCutScene) ToggleFailCutScene(false);
    ToggleHighscoreIndicator(false, {0, 0, 0});
    PrepareLevel();
}

void LevelManager::PrepareLevel() {
    // The number is read here for the log line alone; the spawner takes its own from the run data.
    int level = datas ? datas->nLevelNumber : 0;
    Engine::Log(Engine::FormatFloat(static_cast<float>(Engine::Time::TimeSinceStart())) +
                " <color='white'>Current Level</color>: " + std::to_string(level));
    // The order matters: resetting after the spawn would empty the lists the spawner has just
    // filled. Because destruction is deferred, the old children are still under the holders while
    // the new level is built, so code that searches a holder in this frame can find both.
    ResetLevelData();
    ClearPreviousLevelObjects();
    CreateLevelObjects();
}

void LevelManager::ResetLevelData() {
    listLevelEndLines.clear();
    if (LevelSpawner* spawner = levelSpawner.Get()) spawner->ResetLevelData();
}

void LevelManager::ClearPreviousLevelObjects() {
    // Pooled objects go back first, because whatever hangs under a holder in the next steps is
    // destroyed.
    if (PoolingManager* pool = PoolingManager::Instance()) pool->ReleaseAllPooledObjects();
    DestroyChildObjects(trLevelPlayerHolder.Get());
    DestroyChildObjects(trLevelPlatformHolder.Get());
    DestroyChildObjects(trLevelEnvironmentHolder.Get());
    DestroyChildObjects(trLevelDestructiblesHolder.Get());
}

void LevelManager::DestroyChildObjects(Engine::GameObject* trParent) {
    // A holder that is not set in the scene is simply skipped.
    if (!trParent) return;
    // The children as they are now: destruction is deferred, so the list holds still.
    std::vector<Engine::Transform*> children = trParent->GetTransform().Children();
    for (Engine::Transform* child : children)
        GetScene().Destroy(child->GetGameObject());
}

void LevelManager::CreateLevelObjects() {
    if (LevelSpawner* spawner = levelSpawner.Get()) spawner->SpawnLevel();
}

void LevelManager::OnLevelFailed() {
    LevelData* d = datas.Get();
    // The score is zeroed before UpdateScoreValue, so whoever reads it in response sees 0.
    if (d) {
        d->bIsLevelFinished = true;
        d->nScore = 0;
    }
    if (LevelController* hub = controller.Get()) hub->UpdateScoreValue();
    HapticsHelper::LevelFail();
    // FailSequence has no wait before FinishGame, so the game is already finished when this call
    // returns. The finished flag and the score therefore have to be set above it.
    StartSequence(FailSequence());
    if (AnalyticsManager* analytics = AnalyticsManager::Instance())
        analytics->LevelFail(d ? d->nLevelNumber : 0);
}

void LevelManager::OnLevelCompleted() {
    LevelData* d = datas.Get();
    if (d) d->bIsLevelFinished = true;
    if (LevelController* hub = controller.Get()) hub->UpdateScoreValue();
    HapticsHelper::LevelSuccess();
    // Earnings are saved before the win sequence starts, so they do not depend on its 1.5 second
    // wait running to the end.
    if (d) d->SaveEarningsOfCurrentInstance();
    StartSequence(WinSequence());
    // Without run data the level is reported as number 0.
    if (AnalyticsManager* analytics = AnalyticsManager::Instance())
        analytics->LevelComplete(d ? d->nLevelNumber : 0);
}

Engine::Sequence LevelManager::FailSequence() {
    ToggleFailCutScene(true);
    if (GameMotor* motor = GameMotor::Instance()) motor->FinishGame(false);
    // The co_await also makes this function a coroutine; with none in the body it would have to
    // return a Sequence itself.
    co_await Engine::NextFrame();
}

Engine::Sequence LevelManager::WinSequence() {
    co_await Engine::WaitSeconds(1.5f);
    // The motor is looked up after the wait, not before it, so no pointer is held across the 1.5
    // seconds.
    if (GameMotor* motor = GameMotor::Instance()) motor->FinishGame(true);
    co_await Engine::NextFrame();
}

// The tween turns the camera to 55 degrees about x in 2 seconds on its own; the sequence lasts
// 3.5, so it is still running for 1.5 seconds after the tilt ends. Without a camera it only waits.
Engine::Sequence LevelManager::FailCutScene() {
    if (CameraController* cam = CameraController::Instance())
        Engine::Tween::LocalRotate(cam->GetTransform(), Engine::Vec3{55, 0, 0}, 2.0f);
    co_await Engine::WaitSeconds(3.5f);
}

// --- upgrades and prices ----------------------------------------------------------

void LevelManager::OnStartingLevelUpgrade(int nNewLevel) {
    Upgrades::Purchase(Upgrade::StartingLevel, nNewLevel, controller.Get(), GetLevelMeta());
}

void LevelManager::OnShieldLevelUpgrade(int nNewLevel) {
    Upgrades::Purchase(Upgrade::Shield, nNewLevel, controller.Get(), GetLevelMeta());
}

void LevelManager::OnIncomeLevelUpgrade(int nNewLevel) {
    Upgrades::Purchase(Upgrade::Income, nNewLevel, controller.Get(), GetLevelMeta());
}

// Only the cost matters for payment, so the new level is ignored here and in the two handlers that
// follow.
void LevelManager::OnStartingLevelUpgraded(int /*nNewLevel*/, float fCost) {
    Upgrades::Pay(fCost);
}

void LevelManager::OnShieldLevelUpgraded(int /*nNewLevel*/, float fCost) {
    Upgrades::Pay(fCost);
}

void LevelManager::OnIncomeLevelUpgraded(int /*nNewLevel*/, float fCost) {
    Upgrades::Pay(fCost);
}

}  // namespace Tavrik
