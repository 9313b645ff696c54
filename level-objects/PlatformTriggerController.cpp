/*
 * Turns a contact by the character into one haptic pulse and a notice to the hub, leaving the jump
 * or speed-up to whoever listens there.
 */
#include "level-objects/PlatformTriggerController.h"

#include "game-flow/HapticsHelper.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelRun.h"
#include "platform/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace Tavrik {

void PlatformTriggerController::OnCreate() {
    ArmedLevelObject::OnCreate();
    if (!mr) mr = GetGameObject().GetComponent<Engine::MeshRenderer>();
}

void PlatformTriggerController::OnTriggerEnter(Engine::TriggerVolume& other) {
    if (!IsPlayerContact(other)) return;
    HapticsHelper::ShortStrongPulse();
    if (LevelController* hub = LevelRun::Hub()) hub->PlayerHitPlatformTrigger(this);
}

// The contact handler does not come through here; calling this as well would pulse a second time.
void PlatformTriggerController::PlayerHitPlatformTrigger() {
    HapticsHelper::ShortStrongPulse();
}

}  // namespace Tavrik
