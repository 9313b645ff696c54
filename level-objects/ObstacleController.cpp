/*
 * Answers the character's contact with a crash animation and a haptic pulse, then passes the
 * obstacle to the hub, whose listeners therefore run after the local effects have started.
 */
#include "level-objects/ObstacleController.h"

#include "game-flow/HapticsHelper.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelRun.h"
#include "platform/GameObject.h"

namespace Tavrik {

void ObstacleController::OnCreate() {
    ArmedLevelObject::OnCreate();
    // An animator that is already set is kept. If the object has none either, the reference stays
    // empty and a hit gives just the pulse.
    if (!animator) animator = GetGameObject().GetComponent<Engine::Animator>();
}

void ObstacleController::OnTriggerEnter(Engine::TriggerVolume& other) {
    if (!IsPlayerContact(other)) return;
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
    // Reached by a number outside the enum, such as a cast 7, which is then named like None.
    return "None";
}

}  // namespace Tavrik
