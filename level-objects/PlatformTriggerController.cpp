#include "level-objects/PlatformTriggerController.h"

#include "game-flow/GameMotor.h"
#include "game-flow/HapticsHelper.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelRun.h"
#include "level-objects/LevelObjectEffects.h"
#include "platform/GameObject.h"
#include "platform/contacts/Layers.h"
#include "platform/render/MeshRenderer.h"

namespace Tavrik {

void PlatformTriggerController::OnCreate() {
    nLayerPlayer = Engine::Layers::NameToLayer(strLayerPlayer);
    if (!mr) mr = GetGameObject().GetComponent<Engine::MeshRenderer>();
}

void PlatformTriggerController::OnEnable() {
    if (GameMotor* motor = GameMotor::Instance()) {
        motor->OnPrepareNewGame.Subscribe(this, &PlatformTriggerController::OnPrepareNewGame);
        motor->OnStartGame.Subscribe(this, &PlatformTriggerController::OnStartGame);
        subscribedMotor_ = motor;
    }
    if (LevelController* hub = LevelRun::Hub()) {
        hub->OnFirstTouchOccured.Subscribe(this, &PlatformTriggerController::OnFirstTouchOccured);
        subscribedHub_ = hub;
    }
}

void PlatformTriggerController::OnDisable() {
    if (GameMotor* motor = subscribedMotor_.Get()) {
        motor->OnPrepareNewGame.Unsubscribe(this, &PlatformTriggerController::OnPrepareNewGame);
        motor->OnStartGame.Unsubscribe(this, &PlatformTriggerController::OnStartGame);
    }
    if (LevelController* hub = subscribedHub_.Get())
        hub->OnFirstTouchOccured.Unsubscribe(this, &PlatformTriggerController::OnFirstTouchOccured);
    subscribedMotor_.Reset();
    subscribedHub_.Reset();
}

void PlatformTriggerController::OnTriggerEnter(Engine::TriggerVolume& other) {
    if (!LevelObjects::InPlay() || !bIsEnabled || !LevelObjects::FromLayer(other, nLayerPlayer))
        return;
    HapticsHelper::ShortStrongPulse();
    if (LevelController* hub = LevelRun::Hub()) hub->PlayerHitPlatformTrigger(this);
}

void PlatformTriggerController::PlayerHitPlatformTrigger() {
    HapticsHelper::ShortStrongPulse();
}

}  // namespace Tavrik
