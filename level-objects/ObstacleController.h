#pragma once
// A barrier on the road that costs the character nDamageFactor player levels; by its
// type the character hops over it (GroundLevel) or is pushed back (UpperLevel, Side).
// Placed by the level spawner from templates; the spawner reads obstacleType to stand
// a Side obstacle beside the road.
//
// Built here: its fields and the plain accessors. Its contact and crash effect come
// with the character's run.
#include <cstdint>

#include "platform/Component.h"

namespace Tavrik {

class ObstacleController : public Engine::Component {
  public:
    enum class ObstacleType : std::int32_t { None = 0, GroundLevel = 1, UpperLevel = 2, Side = 3 };

    static constexpr const char* strLayerPlayer = "Player";
    static constexpr const char* strAnimCrash = "Crash";

    ObstacleController() { wantsFrame_ = wantsAfterFrame_ = false; }

    int nDamageFactor = 1;
    bool bIsEnabled = false;
    int nLayerPlayer = -1;  // the layer "Player", looked up at creation
    ObstacleType obstacleType = ObstacleType::None;

    bool IsEnabled() const { return bIsEnabled; }
    void SetEnabled(bool b) { bIsEnabled = b; }
    ObstacleType GetObstacleType() const { return obstacleType; }

  protected:
    void OnCreate() override;
};

const char* ObstacleTypeName(ObstacleController::ObstacleType t);

}  // namespace Tavrik
