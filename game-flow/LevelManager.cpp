/*
 * Sets up a level's components and passes events between them. Creation puts the hub, the run data
 * and the spawner on one game object; enabling subscribes to the motor and the hub, and disabling
 * takes those subscriptions back. A draw raised by the hub is turned into a won finish on the
 * motor, while the motor's finish event leads to a score refresh and the analytics reports.
 */
#include "game-flow/LevelManager.h"

#include "feedback/AnalyticsManager.h"
#include "feedback/HapticsHelper.h"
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

void LevelManager::OnEnable() {
    if (GameMotor* motor = GameMotor::Instance()) {
        motor->OnFinishGame.Subscribe(this, &LevelManager::OnFinishGame);
        subscribedMotor_ = motor;
    }
    if (LevelController* hub = controller.Get()) {
        hub->OnLevelDraw.Subscribe(this, &LevelManager::OnLevelDraw);
        hub->OnLevelEndPodiumReached.Subscribe(this, &LevelManager::OnLevelEndPodiumReached);
        subscribedHub_ = hub;
    }
}

void LevelManager::OnDisable() {
    // Unsubscribes from the objects remembered by OnEnable instead of looking them up again, as
    // the current motor or hub may by now be another object or none. Both references are then
    // cleared, so a repeated call finds nothing to undo.
    if (GameMotor* motor = subscribedMotor_.Get())
        motor->OnFinishGame.Unsubscribe(this, &LevelManager::OnFinishGame);
    if (LevelController* hub = subscribedHub_.Get()) {
        hub->OnLevelDraw.Unsubscribe(this, &LevelManager::OnLevelDraw);
        hub->OnLevelEndPodiumReached.Unsubscribe(this, &LevelManager::OnLevelEndPodiumReached);
    }
    subscribedMotor_.Reset();
    subscribedHub_.Reset();
}

void LevelManager::OnFinishGame(bool bWin) {
    // The score is refreshed before the analytics check, so it also happens when there is no
    // analytics manager.
    if (LevelController* hub = controller.Get()) hub->UpdateScoreValue();
    AnalyticsManager* analytics = AnalyticsManager::Instance();
    if (!analytics) return;
    // With 0 coins the offer is left out and just the screen visit is reported.
    if (LevelData* d = datas.Get(); d && d->nCoins > 0)
        analytics->AdOffer(true, AnalyticsManager::AdvertisingNetwork::EngineAds,
                           "OfferDoubleCoins");
    analytics->ScreenVisit(bWin ? AnalyticsManager::ScreenName::Win
                                : AnalyticsManager::ScreenName::Lose);
}

void LevelManager::OnLevelDraw() {
    if (GameMotor* motor = GameMotor::Instance()) motor->FinishGame(true);
}

void LevelManager::OnLevelEndPodiumReached() {
    HapticsHelper::ShortStrongPulse();
}

void LevelManager::OnFirstFrame() {
    GameMotor* motor = GameMotor::Instance();
    if (!motor) return;
    motor->SetState(GameState::INITIALIZED);
    motor->StartGameInstantly(false);
}

}  // namespace Tavrik
