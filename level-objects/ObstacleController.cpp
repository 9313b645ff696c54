#include "level-objects/ObstacleController.h"

#include "game-flow/GameMotor.h"
#include "game-flow/HapticsHelper.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelRun.h"
#include "level-objects/LevelObjectEffects.h"
#include "platform/GameObject.h"
#include "platform/contacts/Layers.h"

namespace Tavrik {

void ObstacleController::OnCreate() {
    nLayerPlayer = Engine::Layers::NameToLayer(strLayerPlayer);
    if (!animator) animator = GetGameObject().GetComponent<Engine::Animator>();
}

void ObstacleController::OnEnable() {
    if (GameMotor* motor = GameMotor::Instance()) {
        motor->OnPrepareNewGame.Subscribe(this, &ObstacleController::OnPrepareNewGame);
        motor->OnStartGame.Subscribe(this, &ObstacleController::OnStartGame);
        subscribedMotor_ = motor;
    }
    if (LevelController* hub = LevelRun::Hub()) {
        hub->OnFirstTouchOccured.Subscribe(this, &ObstacleController::OnFirstTouchOccured);
        subscribedHub_ = hub;
    }
}

void ObstacleController::OnDisable() {
    if (GameMotor* motor = subscribedMotor_.Get()) {
        motor->OnPrepareNewGame.Unsubscribe(this, &ObstacleController::OnPrepareNewGame);
        motor->OnStartGame.Unsubscribe(this, &ObstacleController::OnStartGame);
    }
    if (LevelController* hub = subscribedHub_.Get())
        hub->OnFirstTouchOccured.Unsubscribe(this, &ObstacleController::OnFirstTouchOccured);
    subscribedMotor_.Reset();
    subscribedHub_.Reset();
}

void ObstacleController::OnTriggerEnter(Engine::TriggerVolume& other) {
    if (!LevelObjects::InPlay() || !bIsEnabled || !LevelObjects::FromLayer(other, nLayerPlayer))
        return;
    PlayerHitObstacle();
    if (LevelController* hub = LevelRun::Hub()) hub->PlayerHitObstacle(this);
}

void ObstacleController::PlayerHitObstacle() {
    if (Engine::Animator* a = animator.Get()) a->SetTrigger(strAnimCrash);
    HapticsHelper::ShortStrongPulse();
}

const char* ObstacleTypeName(ObstacleController::ObstacleType t) {
    switch (t) {
        case ObstacleController::ObstacleType::None:
            return "None";
        case ObstacleController::ObstacleType::GroundLevel:
            return "GroundLevel";
        case ObstacleController::ObstacleType::UpperLevel:
            return "UpperLevel";
        case ObstacleController::ObstacleType::Side:
            return "Side";
    }
    return "None";
}

}  // namespace Tavrik
