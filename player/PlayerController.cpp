/*
 * Runs the player's character through a level: it listens to game, hub and storage events, steps
 * the movement each frame and keeps the level number that decides size, model and survival.
 * Preparation resets it, game start attaches the movement and interaction components, and the
 * first touch lets it move. Pickups and hits all go through SetPlayerLevel, which reports the new
 * value to the hub; OnPlayerLevelChanged then refreshes the bar and ends the run at zero.
 * Finishing goes through a sequence that completes the level after any podium jump.
 */
#include "player/PlayerController.h"

#include <algorithm>
#include <string>

#include "game-flow/GameMotor.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelData.h"
#include "game-flow/LevelMetaDataSO.h"
#include "game-flow/LevelRun.h"
#include "level-objects/CollectibleController.h"
#include "level-objects/LevelEndLineController.h"
#include "level-objects/LevelObjectEffects.h"
#include "level-objects/MovingObstacleController.h"
#include "level-objects/ObstacleController.h"
#include "level-objects/PlatformTriggerController.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/input/DragReporter.h"
#include "platform/tween/Tween.h"
#include "player/CameraController.h"
#include "player/PlayerInteractionController.h"
#include "player/PlayerMovementController.h"
#include "storage/InventoryManager.h"
#include "storage/PlayerStatsManager.h"
#include "storage/StorageEventsManager.h"

namespace Tavrik {

namespace {

// Without a motor nothing counts as playing, so the handlers guarded by this do nothing.
bool Playing() {
    GameMotor* motor = GameMotor::Instance();
    return motor && motor->IsPlaying();
}

}  // namespace

PlayerController::PlayerController() {
    wantsAfterFrame_ = false;
}

void PlayerController::OnCreate() {
    // The finger's drag has to be reported before this controller's step in the same
    // frame, or steering would lag a frame behind the finger: a component added here
    // runs its per-frame step before this one.
    GetGameObject().GetOrAddComponent<Engine::DragReporter>();
    levelBarController = GetGameObject().GetComponentInChildren<CharacterLevelBarController>(true);
}

void PlayerController::OnFirstFrame() {
    if (CameraController* cc = CameraController::Instance()) cameraMain = cc->camera;
    lmObstacle = Engine::LayerMask::GetMask({strLayerObstacle});
    lmCollectible = Engine::LayerMask::GetMask({strLayerCollectible});
    nLayerCollectible = Engine::Layers::NameToLayer(strLayerCollectible);
    nLayerObstacle = Engine::Layers::NameToLayer(strLayerObstacle);
    nLayerStackItem = Engine::Layers::NameToLayer(strLayerStackItem);
    // The character is made inside the level lifecycle's own preparation handler, so
    // it missed that raise: prepare itself now.
    OnPrepareNewGame(false);
}

// Owned subscriptions end with the component's enabled time. The two movement subscriptions are
// kept in members instead, because Initialize renews them, and OnDisable ends those.
void PlayerController::OnEnable() {
    if (GameMotor* motor = GameMotor::Instance()) {
        Own(motor->OnPrepareNewGame.Subscribe(this, &PlayerController::OnPrepareNewGame));
        Own(motor->OnStartGame.Subscribe(this, &PlayerController::OnStartGame));
        Own(motor->OnFinishGame.Subscribe(this, &PlayerController::OnFinishGame));
    }
    if (LevelController* hub = LevelRun::Hub()) {
        Own(hub->OnFirstTouchOccured.Subscribe(this, &PlayerController::OnFirstTouchOccured));
        Own(hub->OnLevelCompleted.Subscribe(this, &PlayerController::OnLevelCompleted));
        Own(hub->OnLevelFailed.Subscribe(this, &PlayerController::OnLevelFailed));
        Own(hub->OnLevelEndPodiumReached.Subscribe(this,
                                                   &PlayerController::OnLevelEndPodiumReached));
        Own(hub->OnPlayerGrabbedCollectible.Subscribe(
            this, &PlayerController::OnPlayerGrabbedCollectible));
        Own(hub->OnPlayerHitObstacle.Subscribe(this, &PlayerController::OnPlayerHitObstacle));
        Own(hub->OnPlayerHitMovingObstacle.Subscribe(this,
                                                     &PlayerController::OnPlayerHitMovingObstacle));
        Own(hub->OnPlayerHitPlatformTrigger.Subscribe(
            this, &PlayerController::OnPlayerHitPlatformTrigger));
        Own(hub->OnPlayerLevelChanged.Subscribe(this, &PlayerController::OnPlayerLevelChanged));
        Own(hub->OnPlayerSwitchedSpline.Subscribe(this, &PlayerController::OnPlayerSwitchedSpline));
        Own(hub->OnPlayerPassedLevelEndLine.Subscribe(
            this, &PlayerController::OnPlayerPassedLevelEndLine));
        Own(hub->OnPlayerStoppedAtLevelEndLine.Subscribe(
            this, &PlayerController::OnPlayerStoppedAtLevelEndLine));
    }
    if (StorageEventsManager* storage = StorageEventsManager::Instance())
        Own(storage->OnStorageStartingLevelChanged.Subscribe(
            this, &PlayerController::OnStorageStartingLevelChanged));
}

void PlayerController::OnDisable() {
    UnsubscribeMovement();
}

// The tweens belong to the transforms, and the hop started by OnLevelCompleted loops without end,
// so they have to be stopped here rather than left to run out.
void PlayerController::OnDestroyed() {
    if (Engine::GameObject* holder = trModelHolder.Get())
        Engine::Tween::KillAll(holder->GetTransform());
    Engine::Tween::KillAll(GetTransform());
}

void PlayerController::UnsubscribeMovement() {
    movementRoadEnd_.End();
    movementSpeed_.End();
}

// Moves only between the first touch and whatever clears bIsEnabled. Up to the road's end the
// character follows the spline; after it, OnPlayerReachedRoadEnd has set the flag and
// TransformMove takes over.
void PlayerController::OnFrame() {
    if (!Playing() || !bIsEnabled) return;
    PlayerMovementController* m = movementController.Get();
    if (!m) return;
    float dt = Engine::Time::DeltaTime();
    if (bIsPlayerReachedLevelEndMultipliers)
        m->TransformMove(dt);
    else
        m->SplineMove(dt);
}

// Passing true only attaches and connects the helpers; bIsEnabled stays as it is until
// OnFirstTouchOccured sets it. Passing false just stops the stepping.
void PlayerController::Initialize(bool bInitialize) {
    if (!bInitialize) {
        bIsEnabled = false;
        return;
    }
    Engine::GameObject& go = GetGameObject();
    PlayerMovementController& m = go.GetOrAddComponent<PlayerMovementController>();
    movementController = &m;
    // Every game start comes through here on the same component, so the old links are ended first
    // and each movement event keeps a single handler.
    UnsubscribeMovement();
    movementRoadEnd_ = m.OnRoadEndReached.Subscribe(this, &PlayerController::OnRoadEndReached);
    movementSpeed_ = m.OnFollowSpeedUpdate.Subscribe(this, &PlayerController::OnFollowSpeedUpdate);
    PlayerInteractionController& ic = go.GetOrAddComponent<PlayerInteractionController>();
    interactionController = &ic;
    ic.player = this;
}

// --- level, size and model ------------------------------------------------------------

float PlayerController::CalculateScaleFactor(int nLevel) const {
    // The level at which full size is reached depends on the starting level. Starting at 10, d is
    // 30, so level 15 is halfway between the smallest and largest scale. Starting at 40, d is 160,
    // so level 40 is a quarter of the way. Levels beyond d stay at the largest scale.
    float d = nPlayerStartingLevel <= 30 ? 30.0f : static_cast<float>(nPlayerStartingLevel) * 4.0f;
    float t = std::clamp(static_cast<float>(nLevel) / d, 0.0f, 1.0f);
    return fPlayerScaleMin + (fPlayerScaleMax - fPlayerScaleMin) * t;
}

void PlayerController::SetUniformScale(float s) {
    GetTransform().SetLocalScale({s, s, s});
}

// The number is clamped first, so damage of 5 at level 3 gives 0, the value that means death. The
// hub hears last, when the level and the model are already updated; its listeners may end the run.
void PlayerController::SetPlayerLevel(int n, bool bTriggerEvent) {
    nPlayerLevel = std::max(n, 0);
    float s = CalculateScaleFactor(nPlayerLevel);
    Engine::GameObject* holder = trModelHolder.Get();
    if (holder && holder->GetTransform().LocalPosition().y > 0) {
        // In the air (a ramp jump): resize at once, a punch would fight the jump.
        SetUniformScale(s);
    } else {
        // Finish an earlier punch first, so that two quick pickups do not start the second punch
        // from a half-stretched scale.
        Engine::Tween::CompleteAll(GetTransform());
        Engine::Ref<PlayerController> self = this;
        // On this branch the new size is set only when the punch ends, half a second later. The
        // callback holds a weak reference because the character may be gone by then.
        Engine::Tween::PunchScale(GetTransform(), {0, 0.1f, 0}, 0.5f, 10, 1).OnComplete([self, s] {
            if (PlayerController* pc = self.Get()) pc->SetUniformScale(s);
        });
    }
    UpdatePlayerModel(nPlayerLevel);
    if (bTriggerEvent)
        if (LevelController* hub = LevelRun::Hub()) hub->PlayerLevelChanged(nPlayerLevel);
}

void PlayerController::UpdatePlayerModel(int nLevel) {
    if (listModels.empty()) return;
    // One model per ten levels, with the last one kept for everything above: with three models,
    // level 9 uses index 0, level 25 uses 2, and level 47 would be 4 but is held at 2.
    int index = std::min(nLevel / 10, static_cast<int>(listModels.size()) - 1);
    if (index < 0) index = 0;
    // The spin and the effect play only for an index above the highest reached so far. Losing a
    // model and regaining it swaps the meshes without celebrating again.
    if (index > nPlayerLastModelIndex) {
        nPlayerLastModelIndex = index;
        if (Engine::GameObject* holder = trModelHolder.Get()) {
            Engine::Transform& ht = holder->GetTransform();
            Engine::Ref<Engine::GameObject> ref = holder;
            // The turn is relative, so an unfinished one is completed first; otherwise the new one
            // would start from a halfway angle.
            Engine::Tween::CompleteAll(ht);
            Engine::Tween::LocalRotate(ht, Engine::Vec3{0, 360, 0}, 0.5f,
                                       Engine::RotateMode::FastBeyond360)
                .SetRelative()
                .SetEase(Engine::Ease::InOutBack)
                .OnComplete([ref] {
                    if (Engine::GameObject* h = ref.Get())
                        h->GetTransform().SetRotation(Engine::Quat::Identity());
                });
        }
        LevelObjects::ShowPooledEffect(strLayerVFXPlayerLevelUp, {0, 1.5f, 0}, &GetTransform());
    }
    // Runs on every level change, also downwards, and leaves exactly the chosen model active.
    for (size_t i = 0; i < listModels.size(); ++i)
        if (Engine::GameObject* model = listModels[i].Get())
            model->SetActive(static_cast<int>(i) == index);
}

// Puts the current level back to the starting level, not just the looks. The starting level is
// read first because CalculateScaleFactor depends on it; without an inventory the previous value
// is kept.
void PlayerController::UpdateVisuals() {
    if (InventoryManager* inventory = InventoryManager::Instance())
        nPlayerStartingLevel = inventory->GetStartingLevel();
    SetPlayerLevel(nPlayerStartingLevel, true);
    // SetPlayerLevel may leave the size to the end of a punch, so it is set here at once.
    SetUniformScale(CalculateScaleFactor(nPlayerLevel));
}

void PlayerController::UpdateVisualIndicators(int nLevel) {
    CharacterLevelBarController* bar = levelBarController.Get();
    if (!bar) return;
    bar->SetLabelText(std::to_string(nLevel));
    bar->Punch();
}

void PlayerController::ToggleSprintFX(bool bEnabled) {
    Engine::Trail* trail = trSprintFX.Get();
    if (!trail) return;
    // The trail shows while the character runs faster than its road speed (a
    // speed-up pad, a bonus road), so a burst is seen.
    PlayerMovementController* m = movementController.Get();
    // Speed alone can light the trail, so passing false means "let the speed decide", not "off".
    // With a default of 6, a speed of 9 emits and 6 does not; the 0.01 margin keeps rounding noise
    // from counting as fast.
    bool fast = m && m->GetFollowSpeed() > m->GetDefaultFollowSpeed() + 0.01f;
    bool on = bEnabled || fast;
    trail->GetGameObject().SetActive(true);
    trail->SetEmitting(on);
}

void PlayerController::MoveToStartPosition() {
    GetTransform().SetPosition({0, 0, 0});
    GetTransform().SetRotation(Engine::Quat::Identity());
}

// --- handlers -----------------------------------------------------------------------------

void PlayerController::OnPrepareNewGame(bool) {
    // Completing a jump puts the character on its landing spot, so this has to come before the
    // move to the start, not after it.
    Engine::Tween::CompleteAll(GetTransform());
    bIsEnabled = false;
    MoveToStartPosition();
    UpdateVisuals();
    ToggleSprintFX(false);
}

// The character is connected but stands still: stepping waits for the first touch.
void PlayerController::OnStartGame() {
    Initialize(true);
    characterState = CharacterState::Idle;
}

void PlayerController::OnFinishGame(bool) {
    bIsEnabled = false;
    if (PlayerMovementController* m = movementController.Get()) {
        m->bIsFollowing = false;
        m->SetFollowSpeed(0);
    }
}

void PlayerController::OnFirstTouchOccured() {
    if (!Playing()) return;
    bIsEnabled = true;
    // Each run begins on the spline, even if the previous one ended past the road's end.
    bIsPlayerReachedLevelEndMultipliers = false;
    if (PlayerMovementController* m = movementController.Get()) m->OnFirstTouchOccured();
    characterState = CharacterState::Running;
}

// Outside play a level change is ignored, so resetting to the starting level then neither punches
// the bar nor kills the character.
void PlayerController::OnPlayerLevelChanged(int nLevel) {
    if (!Playing()) return;
    UpdateVisualIndicators(nLevel);
    if (nLevel <= 0) Die();
}

// Only shows the death and reports it. Clearing bIsEnabled and setting the Dead state happen in
// OnLevelFailed, when the hub announces the failure.
void PlayerController::Die() {
    LevelObjects::ShrinkAway(GetGameObject());
    LevelObjects::ShowPooledEffect(strLayerVFXPlayerDestroySplash,
                                   GetTransform().Position() + Engine::Vec3{0, 1, 0});
    if (LevelController* hub = LevelRun::Hub()) hub->FailLevel();
}

void PlayerController::HitEffect() {
    LevelObjects::ShowPooledEffect(strLayerObstacleHit,
                                   GetTransform().Position() + Engine::Vec3{0, 1.5f, 0});
}

void PlayerController::ShakeCamera() {
    // The zero delay still waits one frame inside the camera's sequence, and with reduced motion
    // on nothing shakes.
    if (CameraController* cc = CameraController::Instance())
        cc->ShakeCamera(0, 0.15f, 0.1f, 10, 100, true);
}

void PlayerController::OnPlayerGrabbedCollectible(PlayerController*,
                                                  CollectibleController* collectible) {
    if (collectible && collectible->IsEnabled())
        SetPlayerLevel(nPlayerLevel + collectible->GetLevel(), true);
}

// The movement and the effects react before the level drops, because the drop may reach zero and
// fail the run. Damage applies to every obstacle type, also None, which has no effect of its own.
void PlayerController::OnPlayerHitObstacle(ObstacleController* obstacle) {
    if (!Playing() || !obstacle) return;
    if (PlayerMovementController* m = movementController.Get()) m->OnPlayerHitObstacle(obstacle);
    switch (obstacle->obstacleType) {
        case ObstacleController::ObstacleType::GroundLevel:
            HitEffect();
            break;
        case ObstacleController::ObstacleType::UpperLevel:
        case ObstacleController::ObstacleType::Side:
            HitEffect();
            ShakeCamera();
            break;
        case ObstacleController::ObstacleType::None:
            break;
    }
    SetPlayerLevel(nPlayerLevel - obstacle->nDamageFactor, true);
}

void PlayerController::OnPlayerHitMovingObstacle(MovingObstacleController* obstacle) {
    if (!Playing() || !obstacle || !obstacle->IsEnabled()) return;
    int level = obstacle->GetLevel();
    // A tie goes to the player: level 20 against 20 becomes 40. At 19 against 23 the player loses
    // 5, since 5.75 is truncated, and goes on with 14.
    if (nPlayerLevel >= level) {
        HitEffect();
        SetPlayerLevel(nPlayerLevel + level, true);
    } else {
        ShakeCamera();
        if (PlayerMovementController* m = movementController.Get()) m->AnimateObstaclePushBack();
        // A quarter of the rival's level, truncated towards zero.
        SetPlayerLevel(nPlayerLevel - static_cast<int>(static_cast<float>(level) * 0.25f), true);
    }
}

void PlayerController::OnPlayerHitPlatformTrigger(PlatformTriggerController* platformTrigger) {
    if (!Playing() || !platformTrigger || !platformTrigger->IsEnabled()) return;
    // Disarmed before the movement reacts to it, so the trigger is already spent while the
    // reaction runs.
    platformTrigger->SetArmed(false);
    if (PlayerMovementController* m = movementController.Get())
        m->OnPlayerHitPlatformTrigger(platformTrigger);
}

void PlayerController::OnPlayerSwitchedSpline(PlayerController* character,
                                              Engine::SplinePath* splineFrom,
                                              Engine::SplinePath* splineTo) {
    if (PlayerMovementController* m = movementController.Get())
        m->OnPlayerSwitchedSpline(character, splineFrom, splineTo);
}

void PlayerController::OnPlayerPassedLevelEndLine(LevelEndLineController*, int) {}

// Ending at the line completes the level without the podium's money, high score check or jump;
// false skips the jump in the sequence.
void PlayerController::OnPlayerStoppedAtLevelEndLine(LevelEndLineController*, int) {
    if (PlayerMovementController* m = movementController.Get())
        m->bIsPlayerStoppedAtLevelEndLine = true;
    bIsEnabled = false;
    LevelCompleteAnimation(false);
}

void PlayerController::OnLevelEndPodiumReached() {
    bIsEnabled = false;
    LevelRun* manager = LevelRun::Instance();
    const LevelMetaDataSO* meta = manager ? manager->GetLevelMeta() : nullptr;
    InventoryManager* inventory = InventoryManager::Instance();
    // The three factors multiply: a multiplier of 0.5, 100 money for the podium and income level 3
    // pay 150. If the level's data or the inventory is absent, nothing is paid. It is paid before
    // the animation, so it does not depend on the sequence running to its end.
    if (meta && inventory)
        inventory->IncreaseMoneyAmount(meta->fIncomeUpgradeLevelEarningMultiplier *
                                       static_cast<float>(meta->nMoneyEarningForReachingToPodium) *
                                       static_cast<float>(inventory->GetIncomeLevel()));
    if (PlayerStatsManager* stats = PlayerStatsManager::Instance())
        stats->UpdateIfHighscore(nPlayerLevel);
    LevelCompleteAnimation(true);
}

void PlayerController::LevelCompleteAnimation(bool bIsPodiumReached) {
    StartSequence(LevelCompleteSequence(bIsPodiumReached));
}

// Both endings meet at CompleteLevel. Only a reached podium that exists adds the jump and its
// wait; otherwise the level completes after a single frame.
Engine::Sequence PlayerController::LevelCompleteSequence(bool bIsPodiumReached) {
    LevelEndPodiumController* podium = LevelEndPodiumController::Instance();
    if (bIsPodiumReached && podium) {
        Engine::Transform& t = GetTransform();
        Engine::Tween::CompleteAll(t);
        // Lands on the marked spot if there is one, else on the podium's own position.
        Engine::Vec3 spot = podium->trPlayerPodium
                                ? podium->trPlayerPodium->GetTransform().Position()
                                : podium->GetTransform().Position();
        Engine::Tween::Jump(t, spot, 4.0f, 1, 1.5f).SetEase(Engine::Ease::InBack);
        if (Engine::GameObject* holder = trModelHolder.Get()) {
            Engine::Tween::CompleteAll(holder->GetTransform());
            Engine::Tween::Rotate(holder->GetTransform(), Engine::Vec3{0, 180, 0}, 2.0f)
                .SetEase(Engine::Ease::OutBounce);
        }
        // Covers the 1.5 second jump and the 2 second turn of the model holder, so the level is
        // not completed in mid-air. A longer tween above needs a longer wait here.
        co_await Engine::WaitSeconds(2.0f);
    }
    co_await Engine::NextFrame();
    if (LevelController* hub = LevelRun::Hub()) hub->CompleteLevel();
}

void PlayerController::OnLevelCompleted() {
    // The hop below takes the current local position as its landing spot, so a jump still in
    // progress is completed first; otherwise the character would keep hopping around a point in
    // the air.
    Engine::Tween::CompleteAll(GetTransform());
    Engine::Transform& t = GetTransform();
    // Two hops on the spot per 0.75 second round, repeated until the tweens of this transform are
    // ended.
    Engine::Tween::LocalJump(t, t.LocalPosition(), 1.0f, 2, 0.75f)
        .SetDelay(0.25f)
        .SetEase(Engine::Ease::InFlash)
        .SetLoops(-1);
}

void PlayerController::OnLevelFailed() {
    bIsEnabled = false;
    characterState = CharacterState::Dead;
    if (PlayerMovementController* m = movementController.Get()) m->FailAnimation(false);
}

void PlayerController::OnStorageStartingLevelChanged(int) {
    // This also sets the current level back to the new starting level, as UpdateVisuals does on
    // preparation.
    UpdateVisuals();
}

void PlayerController::OnRoadEndReached(double dPercent) {
    PlayerMovementController* m = movementController.Get();
    if (!m) return;
    Engine::PathFollower* f = m->splineFollower.Get();
    LevelRun* manager = LevelRun::Instance();
    Engine::SplinePath* road = manager ? manager->spline.Get() : nullptr;
    // The movement reports the end of whichever path it follows. Only the level's own road counts;
    // the end of another spline must not switch the character to the finish stretch.
    if (!f || f->Path() != road) return;
    OnPlayerReachedRoadEnd(dPercent);
}

void PlayerController::OnPlayerReachedRoadEnd(double dPercent) {
    // From the next step on OnFrame uses TransformMove. The trail is refreshed last, after the
    // movement has had its chance to change the speed.
    bIsPlayerReachedLevelEndMultipliers = true;
    if (LevelController* hub = LevelRun::Hub()) hub->PlayerReachedRoadEnd(dPercent);
    if (PlayerMovementController* m = movementController.Get()) m->OnPlayerReachedRoadEnd(dPercent);
    ToggleSprintFX(false);
}

void PlayerController::OnFollowSpeedUpdate(float, float) {
    // The event's speeds are not used: ToggleSprintFX reads the current and default speed from the
    // movement itself.
    ToggleSprintFX(false);
}

}  // namespace Tavrik
