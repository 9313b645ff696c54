#pragma once
// A collectible on the road: the character runs through it to gain nCollectibleLevel
// player levels. Placed by the level spawner from templates, on the road, above jump
// ramps and on bonus roads.
//
// While enabled it breathes (an endless yo-yo of its scale towards v3ScaleAnimTarget).
// It is armed from the level's first touch until the next preparation: the
// character's touch shrinks it away with a splash and a pulse, then the grab is
// announced on the hub (its own step first, then the hub event).
#include "game-flow/EffectKeys.h"
#include "level-objects/ArmedLevelObject.h"
#include "platform/Math.h"

namespace Tavrik {

class CollectibleController : public ArmedLevelObject {
  public:
    static constexpr const char* strAnimCrash = "Crash";
    static constexpr const char* strLayerVFXCollectibleDestroySplash =
        EffectKeys::kCollectibleDestroySplash;

    CollectibleController() : ArmedLevelObject(MotorEvents::NewGamesAndStart) {}

    int nCollectibleLevel = 1;
    Engine::Vec3 v3ScaleAnimTarget{0.9f, 1.1f, 0.9f};

    int GetLevel() const { return nCollectibleLevel; }
    int CalculateLevel() const { return nCollectibleLevel; }
    // The vanishing: shrinks away, splash, pulse.
    void PlayerGrabbedCollectible();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(Engine::TriggerVolume& other) override;
};

}  // namespace Tavrik
