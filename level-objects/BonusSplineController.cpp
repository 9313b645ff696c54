/*
 * Runs a bonus road's life within a level: reset, collecting its collectibles, and vanishing when
 * the character passes it by. The hub's pass event starts AnimatedHideRoadClipRange, which runs
 * the mesh wipe and the collectibles' pops side by side. OnPrepareNewGame puts the road back to
 * its starting state, and collectibles must be added after it, because it empties the list.
 */
#include "level-objects/BonusSplineController.h"

#include "game-flow/GameMotor.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelRun.h"
#include "level-objects/CollectibleController.h"
#include "level-objects/JunctionSwitch.h"
#include "level-objects/LevelObjectEffects.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/path/PathMesh.h"
#include "platform/path/SplinePath.h"
#include "platform/tween/Tween.h"

namespace Tavrik {

void BonusSplineController::OnCreate() {
    listCollectibles.clear();
    if (!spline) spline = GetGameObject().GetComponent<Engine::SplinePath>();
    if (!splineMesh) splineMesh = GetGameObject().GetComponent<Engine::PathMesh>();
    // Comes after the lookups, since the reset rebuilds the mesh through splineMesh.
    OnPrepareNewGame(false);
}

void BonusSplineController::OnEnable() {
    if (GameMotor* motor = GameMotor::Instance())
        Own(motor->OnPrepareNewGame.Subscribe(this, &BonusSplineController::OnPrepareNewGame));
    if (LevelController* hub = LevelRun::Hub())
        Own(hub->OnPlayerPassedBonusRoad.Subscribe(
            this, &BonusSplineController::OnPlayerPassedBonusRoad));
}

void BonusSplineController::OnPlayerPassedBonusRoad(BonusSplineController* bsc) {
    Engine::Log("OnPlayerPassedBonusRoad entry");
    // The hub's event reaches each subscribed bonus road, so a road acts only when it is the one
    // named.
    if (bsc != this) return;
    Engine::Log("OnPlayerPassedBonusRoad bsd: " + GetGameObject().Name());
    AnimatedHideRoadClipRange();
}

void BonusSplineController::AnimatedHideRoadClipRange() {
    Engine::PathMesh* mesh = splineMesh.Get();
    if (!mesh) return;
    // The callbacks hold references rather than pointers, so a mesh or path destroyed during the 2
    // seconds is found missing instead of being used.
    Engine::Ref<Engine::PathMesh> meshRef = mesh;
    Engine::Ref<Engine::SplinePath> pathRef = spline;
    Engine::Tween::Float(*this, 0.0f, 1.0f, 2.0f, [meshRef](float v) {
        if (Engine::PathMesh* m = meshRef.Get()) {
            m->SetClipRange(v, m->ClipTo());
            m->RebuildImmediate();
        }
    }).OnComplete([pathRef] {
        Engine::SplinePath* p = pathRef.Get();
        // Without points there is no last point: PointCount() - 1 would not be a valid index.
        if (!p || p->PointCount() == 0) return;
        LevelObjects::ShowPooledEffect(
            strLayerVFXBonusRoadDestroy,
            p->GetPointPosition(p->PointCount() - 1) + Engine::Vec3{0, 1, 0});
    });
    // The 2 seconds must match the length of the tween above for the pops to keep pace with the
    // wipe.
    StartSequence(AnimatedHideCollectibles(2.0f));
}

Engine::Sequence BonusSplineController::AnimatedHideCollectibles(float fAnimDuration) {
    // Works on a copy, because a new game can clear listCollectibles while the sequence is waiting
    // between two pops.
    std::vector<Engine::Ref<CollectibleController>> list = listCollectibles;
    size_t n = list.size();
    if (n == 0) co_return;
    // Eight collectibles over 2 seconds pop 0.25 seconds apart. The return above keeps an empty
    // list from dividing by zero.
    Engine::WaitSeconds pause(fAnimDuration / static_cast<float>(n));
    for (const Engine::Ref<CollectibleController>& ref : list) {
        if (CollectibleController* c = ref.Get()) {
            Engine::GameObject& go = c->GetGameObject();
            Engine::Tween::CompleteAll(go.GetTransform(), false);
            LevelObjects::ShrinkAway(go);
            LevelObjects::ShowPooledEffect(
                CollectibleController::strLayerVFXCollectibleDestroySplash,
                go.GetTransform().Position() + Engine::Vec3{0, 1, 0});
        }
        // The wait stands outside the test, so a collectible that is already gone still takes its
        // turn and the total time holds.
        co_await pause;
    }
}

void BonusSplineController::OnPrepareNewGame(bool /*bIsRematch*/) {
    listCollectibles.clear();
    SetBridgesActive(false);
    ResetRoadClipRange();
}

void BonusSplineController::SetBridgesActive(bool bEnable) {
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
