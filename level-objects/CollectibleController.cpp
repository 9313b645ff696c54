/*
 * Runs a pickup from its idle pulsing to its removal: enabling starts an endless scale tween, and
 * the character's contact replaces that tween with a shrink before the hub hears of the grab.
 */
#include "level-objects/CollectibleController.h"

#include "game-flow/HapticsHelper.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelRun.h"
#include "game-flow/RunCharacter.h"
#include "level-objects/LevelObjectEffects.h"
#include "platform/tween/Tween.h"

namespace Tavrik {

void CollectibleController::OnEnable() {
    ArmedLevelObject::OnEnable();
    // Breathing while it waits.
    Engine::Transform& t = GetTransform();
    Engine::Tween::CompleteAll(t, true);
    Engine::Tween::Scale(t, v3ScaleAnimTarget, 0.5f)
        .SetDelay(1.0f)
        .SetLoops(-1, Engine::LoopType::Yoyo);
}

void CollectibleController::OnDisable() {
    Engine::Tween::KillAll(GetTransform(), true);
}

void CollectibleController::OnTriggerEnter(Engine::TriggerVolume& other) {
    if (!IsPlayerContact(other)) return;
    PlayerGrabbedCollectible();
    if (LevelController* hub = LevelRun::Hub())
        hub->PlayerGrabbedCollectible(RunCharacter::Current(), this);
}

void CollectibleController::PlayerGrabbedCollectible() {
    // The breathing would fight the shrink.
    Engine::Tween::KillAll(GetTransform(), false);
    // Must follow the kill above: both tweens belong to the same transform, so killing afterwards
    // would also stop this shrink, whose completion is what deactivates the object.
    LevelObjects::ShrinkAway(GetGameObject());
    LevelObjects::ShowPooledEffect(strLayerVFXCollectibleDestroySplash,
                                   GetTransform().Position() + Engine::Vec3{0, 1, 0});
    HapticsHelper::ShortStrongPulse();
}

}  // namespace Tavrik
