#include "level-objects/ArmedLevelObject.h"

#include "game-flow/GameMotor.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelRun.h"
#include "level-objects/LevelObjectEffects.h"
#include "platform/contacts/Layers.h"

namespace Tavrik {

void ArmedLevelObject::OnCreate() {
    nLayerPlayer = Engine::Layers::NameToLayer(strLayerPlayer);
}

void ArmedLevelObject::OnEnable() {
    if (hears_ != MotorEvents::None)
        if (GameMotor* motor = GameMotor::Instance()) {
            if (hears_ == MotorEvents::NewGamesAndStart)
                motor->OnPrepareNewGame.Subscribe(this, &ArmedLevelObject::OnPrepareNewGame);
            motor->OnStartGame.Subscribe(this, &ArmedLevelObject::OnStartGame);
            subscribedMotor_ = motor;
        }
    if (LevelController* hub = LevelRun::Hub()) {
        hub->OnFirstTouchOccured.Subscribe(this, &ArmedLevelObject::OnFirstTouchOccured);
        subscribedHub_ = hub;
    }
}

void ArmedLevelObject::OnDisable() {
    if (GameMotor* motor = subscribedMotor_.Get()) {
        if (hears_ == MotorEvents::NewGamesAndStart)
            motor->OnPrepareNewGame.Unsubscribe(this, &ArmedLevelObject::OnPrepareNewGame);
        motor->OnStartGame.Unsubscribe(this, &ArmedLevelObject::OnStartGame);
    }
    if (LevelController* hub = subscribedHub_.Get())
        hub->OnFirstTouchOccured.Unsubscribe(this, &ArmedLevelObject::OnFirstTouchOccured);
    subscribedMotor_.Reset();
    subscribedHub_.Reset();
}

bool ArmedLevelObject::IsPlayerContact(const Engine::TriggerVolume& other) const {
    return LevelObjects::InPlay() && bIsEnabled && LevelObjects::FromLayer(other, nLayerPlayer);
}

}  // namespace Tavrik
