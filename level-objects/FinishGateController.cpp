/*
 * Flattens the gate once the hub raises its road-end event.
 */
#include "level-objects/FinishGateController.h"

#include "game-flow/LevelController.h"
#include "game-flow/LevelRun.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/tween/Tween.h"

namespace Tavrik {

void FinishGateController::OnEnable() {
    if (LevelController* hub = LevelRun::Hub())
        Own(hub->OnPlayerReachedRoadEnd.Subscribe(this,
                                                  &FinishGateController::OnPlayerReachedRoadEnd));
}

void FinishGateController::OnDestroyed() {
    Engine::Tween::KillAll(GetTransform());
}

void FinishGateController::OnPlayerReachedRoadEnd(double) {
    // The flag is not cleared afterwards, so a repeated event leaves the first tween alone.
    if (sinking_) return;
    sinking_ = true;
    Engine::Transform& t = GetTransform();
    // Width and depth are kept: a gate scaled (2, 3, 2) ends at (2, 0, 2).
    Engine::Vec3 s = t.LocalScale();
    Engine::Tween::Scale(t, Engine::Vec3{s.x, 0, s.z}, kSinkSeconds).SetEase(Engine::Ease::OutQuad);
}

}  // namespace Tavrik
