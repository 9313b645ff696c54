#include "level-objects/BonusSplineController.h"

#include "game-flow/GameMotor.h"
#include "level-objects/CollectibleController.h"
#include "platform/GameObject.h"
#include "platform/path/PathMesh.h"
#include "platform/path/SplinePath.h"
#include "player/JunctionSwitch.h"

namespace Tavrik {

void BonusSplineController::OnCreate() {
    listCollectibles.clear();
    if (!spline) spline = GetGameObject().GetComponent<Engine::SplinePath>();
    if (!splineMesh) splineMesh = GetGameObject().GetComponent<Engine::PathMesh>();
    OnPrepareNewGame(false);
}

void BonusSplineController::OnEnable() {
    if (GameMotor* motor = GameMotor::Instance()) {
        motor->OnPrepareNewGame.Subscribe(this, &BonusSplineController::OnPrepareNewGame);
        subscribedMotor_ = motor;
    }
}

void BonusSplineController::OnDisable() {
    if (GameMotor* motor = subscribedMotor_.Get())
        motor->OnPrepareNewGame.Unsubscribe(this, &BonusSplineController::OnPrepareNewGame);
    subscribedMotor_.Reset();
}

void BonusSplineController::OnPrepareNewGame(bool /*bIsRematch*/) {
    listCollectibles.clear();
    SetEnabled(false);
    ResetRoadClipRange();
}

void BonusSplineController::SetEnabled(bool bEnable) {
    for (const Engine::Ref<JunctionSwitch>& j : aJunctions)
        if (JunctionSwitch* js = j.Get(); js && !js->bridges.empty())
            js->bridges.front().active = bEnable;
}

void BonusSplineController::AddCollectible(CollectibleController* collectible) {
    if (collectible) listCollectibles.emplace_back(collectible);
}

void BonusSplineController::ResetRoadClipRange() {
    if (Engine::PathMesh* m = splineMesh.Get()) {
        m->SetClipRange(0, 1);
        m->RebuildImmediate();
    }
}

}  // namespace Tavrik
