#include "level-objects/CollectibleController.h"

#include "game-flow/GameMotor.h"
#include "game-flow/HapticsHelper.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelRun.h"
#include "game-flow/RunCharacter.h"
#include "level-objects/LevelObjectEffects.h"
#include "platform/contacts/Layers.h"
#include "platform/tween/Tween.h"

namespace Tavrik {

void CollectibleController::OnCreate() {
    nLayerPlayer = Engine::Layers::NameToLayer(strLayerPlayer);
}

void CollectibleController::OnEnable() {
    if (GameMotor* motor = GameMotor::Instance()) {
        motor->OnPrepareNewGame.Subscribe(this, &CollectibleController::OnPrepareNewGame);
        motor->OnStartGame.Subscribe(this, &CollectibleController::OnStartGame);
        subscribedMotor_ = motor;
    }
    if (LevelController* hub = LevelRun::Hub()) {
        hub->OnFirstTouchOccured.Subscribe(this, &CollectibleController::OnFirstTouchOccured);
        subscribedHub_ = hub;
    }
    // Breathing while it waits.
    Engine::Transform& t = GetTransform();
    Engine::Tween::CompleteAll(t, true);
    Engine::Tween::Scale(t, v3ScaleAnimTarget, 0.5f)
        .SetDelay(1.0f)
        .SetLoops(-1, Engine::LoopType::Yoyo);
}

void CollectibleController::OnDisable() {
    if (GameMotor* motor = subscribedMotor_.Get()) {
        motor->OnPrepareNewGame.Unsubscribe(this, &CollectibleController::OnPrepareNewGame);
        motor->OnStartGame.Unsubscribe(this, &CollectibleController::OnStartGame);
    }
    if (LevelController* hub = subscribedHub_.Get())
        hub->OnFirstTouchOccured.Unsubscribe(this, &CollectibleController::OnFirstTouchOccured);
    subscribedMotor_.Reset();
    subscribedHub_.Reset();
    Engine::Tween::KillAll(GetTransform(), true);
}

void CollectibleController::OnTriggerEnter(Engine::TriggerVolume& other) {
    if (!LevelObjects::InPlay() || !bIsEnabled || !LevelObjects::FromLayer(other, nLayerPlayer))
        return;
    PlayerGrabbedCollectible();
    if (LevelController* hub = LevelRun::Hub())
        hub->PlayerGrabbedCollectible(RunCharacter::Current(), this);
}

void CollectibleController::PlayerGrabbedCollectible() {
    // The breathing would fight the shrink.
    Engine::Tween::KillAll(GetTransform(), false);
    LevelObjects::ShrinkAway(GetGameObject());
    LevelObjects::ShowPooledEffect(strLayerVFXCollectibleDestroySplash,
                                   GetTransform().Position() + Engine::Vec3{0, 1, 0});
    HapticsHelper::ShortStrongPulse();
}

}  // namespace Tavrik
