/*
 * Runs a figure along the road's path and settles what a touch by the character does to it.
 * Creation wires up the path follower and stands the figure still, the first frame draws its level
 * and size, and the first touch sets it moving. Speed is the start and stop switch: following
 * stays on, and 0 holds the figure in place. The label colour and the outcome of a contact both
 * compare nLevel with the character's level, so the two tests must stay in step. Losing to the
 * character and reaching the path's end share one exit, DestroyAnimated.
 */
#include "level-objects/MovingObstacleController.h"

#include <algorithm>
#include <string>

#include "game-flow/HapticsHelper.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelRun.h"
#include "game-flow/RunCharacter.h"
#include "level-objects/CharacterLevelBarController.h"
#include "level-objects/LevelObjectEffects.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/path/PathFollower.h"
#include "platform/render/Trail.h"
#include "storage/InventoryManager.h"

namespace Tavrik {

void MovingObstacleController::OnCreate() {
    ArmedLevelObject::OnCreate();
    Engine::PathFollower& f = GetGameObject().GetOrAddComponent<Engine::PathFollower>();
    // Stored before anything below uses it: OnPrepareNewGame sets the speed through this
    // reference, and OnEnable, which follows creation, subscribes to its end event.
    splineFollower = &f;
    f.SetPath(LevelRun::Road());
    f.SetUpdateMode(Engine::PathUpdateMode::PerFrame);
    f.SetMoveTransform(true);
    f.SetDirection(Engine::PathDirection::Forward);
    f.SetFollow(true);
    f.SetFaceDirection(true);
    if (!levelBarController)
        levelBarController =
            GetGameObject().GetComponentInChildren<CharacterLevelBarController>(true);
    OnPrepareNewGame(false);
}

void MovingObstacleController::OnEnable() {
    ArmedLevelObject::OnEnable();
    // Own ends both subscriptions when the component is disabled, so enabling it again does not
    // leave two handlers behind.
    if (LevelController* hub = LevelRun::Hub())
        Own(hub->OnPlayerLevelChanged.Subscribe(this,
                                                &MovingObstacleController::OnPlayerLevelChanged));
    if (Engine::PathFollower* f = splineFollower.Get())
        Own(f->OnEndReached.Subscribe(this, &MovingObstacleController::OnEndReached));
}

void MovingObstacleController::OnFirstFrame() {
    InventoryManager* inventory = InventoryManager::Instance();
    // Without an inventory the starting level counts as 0, which takes the first branch.
    int s = inventory ? inventory->GetStartingLevel() : 0;
    int m = 50, level;
    if (s < 30) {
        // The upper bound is exclusive, so 51 lets level 50 be drawn.
        level = Engine::Random::RandomInt(10, 51);
    } else {
        // The lower bound (3/4 of the starting level) lies above the upper one here:
        // the draw is uniform between the two, whichever way round they are.
        int lower = static_cast<int>(static_cast<float>(s) * 0.75f);
        float r = Engine::Random::RandomFloat(0, 1);
        m = r * static_cast<float>(s) <= 0.5f ? 2 : 10;
        // With a starting level of 40, lower is 30; m = 10 then gives the bounds 11 and 30, a draw
        // of 11 to 29.
        int a = std::min(lower, m + 1), b = std::max(lower, m + 1);
        level = Engine::Random::RandomInt(a, b);
    }
    SetLevel(level, false);
    // Size goes from 0.75 up to 1.35. With m = 50, level 10 gives 0.75 + 0.6 * 0.2 = 0.87 and
    // level 50 gives 1.35.
    float scale =
        0.75f + 0.6f * std::clamp(static_cast<float>(level) / static_cast<float>(m), 0.0f, 1.0f);
    GetTransform().SetLocalScale({scale, scale, scale});
}

void MovingObstacleController::OnPrepareNewGame(bool /*bIsRematch*/) {
    bIsEnabled = false;
    SetFollowSpeed(0);
    bIsFollowing = false;
    if (Engine::Trail* t = trSprintFX.Get()) t->SetEmitting(false);
}

void MovingObstacleController::OnFirstTouchOccured() {
    bIsEnabled = true;
    SetFollowSpeed(fDefaultFollowSpeed);
    bIsFollowing = true;
    if (Engine::Trail* t = trSprintFX.Get()) t->SetEmitting(true);
}

void MovingObstacleController::OnPlayerLevelChanged(int nPlayerLevel) {
    // Only the colours follow the character's level here; the model stays as SetLevel chose it.
    if (LevelObjects::InPlay()) UpdateVisualIndicators(nPlayerLevel);
}

void MovingObstacleController::OnEndReached(double) {
    DestroyAnimated();
}

void MovingObstacleController::SetLevel(int n, bool /*bTriggerEvent*/) {
    // Negative levels become 0. Without a bar the number is still stored, but neither colours nor
    // model are refreshed.
    nLevel = std::max(n, 0);
    CharacterLevelBarController* bar = levelBarController.Get();
    if (!bar) return;
    bar->SetLabelText(std::to_string(nLevel));
    int p = RunCharacter::CurrentLevel();
    UpdateVisualIndicators(p);
    UpdateModel(p);
}

void MovingObstacleController::SetFollowing(bool b, bool bSetSplineFollow) {
    bIsFollowing = b;
    if (bSetSplineFollow) SetFollowSpeed(b ? fDefaultFollowSpeed : 0);
}

void MovingObstacleController::SetFollowSpeed(float f) {
    // Does nothing while there is no follower, so callers need no check of their own.
    if (Engine::PathFollower* sf = splineFollower.Get()) sf->SetFollowSpeed(f);
}

void MovingObstacleController::SetSplineFollowing(bool b) {
    if (Engine::PathFollower* sf = splineFollower.Get()) sf->SetFollow(b);
}

void MovingObstacleController::UpdateVisualIndicators(int nPlayerLevel) {
    CharacterLevelBarController* bar = levelBarController.Get();
    if (!bar) return;
    Engine::Color col =
        nPlayerLevel < nLevel ? Engine::Color(1, 0, 0, 1) : Engine::Color(0, 1, 0, 1);
    bar->SetBackgroundPanelColor(col);
    bar->SetStrengthCue(nPlayerLevel < nLevel ? 1 : -1);  // readable without colour
    if (Engine::Trail* t = trSprintFX.Get()) t->SetStartColor(col);
}

void MovingObstacleController::UpdateModel(int nPlayerLevel) {
    if (listModels.empty()) return;
    // A gap of 25 levels picks index 2, or the last model if there are fewer than three. A figure
    // weaker than the character has its gap raised to 0 and shows the first.
    int index = std::max(nLevel - nPlayerLevel, 0) / 10;
    index = std::min(index, static_cast<int>(listModels.size()) - 1);
    for (size_t i = 0; i < listModels.size(); ++i)
        if (Engine::GameObject* model = listModels[i].Get())
            model->SetActive(static_cast<int>(i) == index);
}

void MovingObstacleController::DestroyAnimated() {
    LevelObjects::ShrinkAway(GetGameObject());
    LevelObjects::ShowPooledEffect(strLayerVFXMovingObstacleDestroySplash,
                                   GetTransform().Position() + Engine::Vec3{0, 1, 0});
}

void MovingObstacleController::OnPlayerHitMovingObstacle() {
    // A tie goes to the character, matching the green label. The level is read before the hub is
    // told of the contact, so its listeners cannot change this result.
    if (RunCharacter::CurrentLevel() >= nLevel) DestroyAnimated();
    HapticsHelper::ShortStrongPulse();
}

void MovingObstacleController::OnTriggerEnter(Engine::TriggerVolume& other) {
    if (!IsPlayerContact(other)) return;
    OnPlayerHitMovingObstacle();
    if (LevelController* hub = LevelRun::Hub()) hub->PlayerHitMovingObstacle(this);
}

}  // namespace Tavrik
