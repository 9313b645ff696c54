#include "level-objects/MovingObstacleController.h"

#include "game-flow/LevelManager.h"
#include "platform/GameObject.h"
#include "platform/contacts/Layers.h"
#include "platform/path/PathFollower.h"
#include "platform/render/Trail.h"

namespace Tavrik {

void MovingObstacleController::OnCreate() {
    nLayerPlayer = Engine::Layers::NameToLayer(strLayerPlayer);
    Engine::PathFollower& f = GetGameObject().GetOrAddComponent<Engine::PathFollower>();
    splineFollower = &f;
    if (LevelManager* lm = LevelManager::Instance()) f.SetPath(lm->spline.Get());
    f.SetUpdateMode(Engine::PathUpdateMode::PerFrame);
    f.SetMoveTransform(true);
    f.SetDirection(Engine::PathDirection::Forward);
    f.SetFollow(true);
    f.SetFaceDirection(true);
    OnPrepareNewGame(false);
}

void MovingObstacleController::OnPrepareNewGame(bool /*bIsRematch*/) {
    bIsEnabled = false;
    SetFollowSpeed(0);
    bIsFollowing = false;
    if (Engine::Trail* t = trSprintFX.Get()) t->SetEmitting(false);
}

void MovingObstacleController::SetFollowing(bool b, bool bSetSplineFollow) {
    bIsFollowing = b;
    if (bSetSplineFollow) SetFollowSpeed(b ? fDefaultFollowSpeed : 0);
}

void MovingObstacleController::SetFollowSpeed(float f) {
    if (Engine::PathFollower* sf = splineFollower.Get()) sf->SetFollowSpeed(f);
}

void MovingObstacleController::SetSplineFollowing(bool b) {
    if (Engine::PathFollower* sf = splineFollower.Get()) sf->SetFollow(b);
}

}  // namespace Tavrik
