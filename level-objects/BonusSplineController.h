#pragma once
// A bonus road: a side path that leaves the main road at a junction and rejoins it
// later, carrying a line of collectibles. It switches the first bridge of each of its
// junctions on and off and keeps the collectibles placed on it for the level.
//
// Reset at creation and on every new game (bridges off, mesh whole, no collectibles).
// When the character passes it by, it disappears: its mesh is wiped from start to end
// over 2 seconds, its collectibles pop one after another in the same time, and a
// burst shows above its end.
#include <vector>

#include "game-flow/EffectKeys.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Sequence.h"

namespace Tavrik {

namespace Engine {
class SplinePath;
class PathMesh;
}  // namespace Engine

class JunctionSwitch;
class CollectibleController;

class BonusSplineController : public Engine::Component {
  public:
    static constexpr const char* strLayerVFXBonusRoadDestroy = EffectKeys::kBonusRoadDestroy;

    BonusSplineController() { wantsFrame_ = wantsAfterFrame_ = false; }

    std::vector<Engine::Ref<JunctionSwitch>> aJunctions;  // set in the scene
    Engine::Ref<Engine::SplinePath> spline;               // its own when none is set
    Engine::Ref<Engine::PathMesh> splineMesh;             // its own when none is set
    std::vector<Engine::Ref<CollectibleController>> listCollectibles;

    // Sets `active` of the first bridge of every junction (junctions without bridges
    // are skipped): whether the character can cross onto the road and off it again.
    // The game's older name for it is LevelObjects::SetEnabled (below); the
    // component's own switch, SetEnabled, is never hidden here.
    void SetBridgesActive(bool bEnable);
    void AddCollectible(CollectibleController* collectible);
    // The whole road mesh, rebuilt now.
    void ResetRoadClipRange();
    void OnPrepareNewGame(bool bIsRematch);
    void OnPlayerPassedBonusRoad(BonusSplineController* bsc);
    // The wipe of the mesh (and, at the same time, the collectibles' pops).
    void AnimatedHideRoadClipRange();
    // Pops the collectibles one by one, fAnimDuration / count seconds apart.
    Engine::Sequence AnimatedHideCollectibles(float fAnimDuration);

  protected:
    void OnCreate() override;
    void OnEnable() override;
};

namespace LevelObjects {
// A bonus road's bridges on or off, under the game's older name (not the component's
// switch).
inline void SetEnabled(BonusSplineController& road, bool bEnable) {
    road.SetBridgesActive(bEnable);
}
}  // namespace LevelObjects

}  // namespace Tavrik
