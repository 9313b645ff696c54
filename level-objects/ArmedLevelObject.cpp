/*
 * Looks up the player's layer at creation, joins the motor and hub events when enabled, and tests
 * whether a touching volume counts as the player. A missing motor or hub leaves out only its own
 * subscriptions.
 */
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
    // With None the motor is not even asked for, so no event heard here disarms such an object
    // again.
    if (hears_ != MotorEvents::None)
        if (GameMotor* motor = GameMotor::Instance()) {
            if (hears_ == MotorEvents::NewGamesAndStart)
                Own(motor->OnPrepareNewGame.Subscribe(this, &ArmedLevelObject::OnPrepareNewGame));
            Own(motor->OnStartGame.Subscribe(this, &ArmedLevelObject::OnStartGame));
        }
    if (LevelController* hub = LevelRun::Hub())
        Own(hub->OnFirstTouchOccured.Subscribe(this, &ArmedLevelObject::OnFirstTouchOccured));
}

bool ArmedLevelObject::IsPlayerContact(const Engine::TriggerVolume& other) const {
    return LevelObjects::InPlay() && bIsEnabled && LevelObjects::FromLayer(other, nLayerPlayer);
}

}  // namespace Tavrik
