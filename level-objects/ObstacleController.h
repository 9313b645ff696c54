#pragma once
// A barrier on the road that costs the character nDamageFactor player levels; by its
// type the character hops over it (GroundLevel) or is pushed back (UpperLevel, Side).
// Placed by the level spawner from templates; the spawner reads obstacleType to stand
// a Side obstacle beside the road.
//
// Armed from the level's first touch on (ArmedLevelObject), it stays live: every new
// entry of the character costs the damage again. A contact plays its own step first
// (the "Crash" animation and a pulse), then raises the hub's OnPlayerHitObstacle.
#include <cstdint>

#include "level-objects/ArmedLevelObject.h"
#include "platform/Ref.h"
#include "platform/anim/Animator.h"

namespace Tavrik {

class ObstacleController : public ArmedLevelObject {
  public:
    enum class ObstacleType : std::int32_t { None = 0, GroundLevel = 1, UpperLevel = 2, Side = 3 };

    static constexpr const char* strAnimCrash = "Crash";

    ObstacleController() : ArmedLevelObject(MotorEvents::NewGamesAndStart) {}

    int nDamageFactor = 1;
    Engine::Ref<Engine::Animator> animator;  // its own when none is set; may be none
    ObstacleType obstacleType = ObstacleType::None;

    ObstacleType GetObstacleType() const { return obstacleType; }
    // The crash animation (when there is an animator) and a pulse.
    void PlayerHitObstacle();

  protected:
    void OnCreate() override;
    void OnTriggerEnter(Engine::TriggerVolume& other) override;
};

const char* ObstacleTypeName(ObstacleController::ObstacleType t);

}  // namespace Tavrik
