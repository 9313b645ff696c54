#pragma once
// A barrier on the road that costs the character nDamageFactor player levels; by its
// type the character hops over it (GroundLevel) or is pushed back (UpperLevel, Side).
// Placed by the level spawner from templates; the spawner reads obstacleType to stand
// a Side obstacle beside the road.
//
// It reacts to contact from the level's first touch on, and stays live: every new
// entry of the character costs the damage again. A contact plays its own step first
// (the "Crash" animation and a pulse), then raises the hub's OnPlayerHitObstacle.
#include <cstdint>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/anim/Animator.h"

namespace Tavrik {

class GameMotor;
class LevelController;

class ObstacleController : public Engine::Component {
  public:
    enum class ObstacleType : std::int32_t { None = 0, GroundLevel = 1, UpperLevel = 2, Side = 3 };

    static constexpr const char* strLayerPlayer = "Player";
    static constexpr const char* strAnimCrash = "Crash";

    ObstacleController() { wantsFrame_ = wantsAfterFrame_ = false; }

    int nDamageFactor = 1;
    bool bIsEnabled = false;
    int nLayerPlayer = -1;                   // the layer "Player", looked up at creation
    Engine::Ref<Engine::Animator> animator;  // its own when none is set; may be none
    ObstacleType obstacleType = ObstacleType::None;

    bool IsEnabled() const { return bIsEnabled; }
    void SetEnabled(bool b) { bIsEnabled = b; }
    ObstacleType GetObstacleType() const { return obstacleType; }
    // The crash animation (when there is an animator) and a pulse.
    void PlayerHitObstacle();

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(Engine::TriggerVolume& other) override;

  private:
    void OnPrepareNewGame(bool) { bIsEnabled = false; }
    void OnStartGame() {}
    void OnFirstTouchOccured() { bIsEnabled = true; }

    Engine::Ref<GameMotor> subscribedMotor_;
    Engine::Ref<LevelController> subscribedHub_;
};

const char* ObstacleTypeName(ObstacleController::ObstacleType t);

}  // namespace Tavrik
