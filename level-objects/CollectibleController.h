#pragma once
// A collectible on the road: the character runs through it to gain nCollectibleLevel
// player levels. Placed by the level spawner from templates, on the road, above jump
// ramps and on bonus roads.
//
// Built here: its fields and the plain accessors. Its contact, grab effect and
// breathing animation come with the character's run.
#include "platform/Component.h"
#include "platform/Math.h"

namespace Tavrik {

class CollectibleController : public Engine::Component {
  public:
    static constexpr const char* strLayerPlayer = "Player";
    static constexpr const char* strAnimCrash = "Crash";
    static constexpr const char* strLayerVFXCollectibleDestroySplash =
        "VFX_Collectible_Destroy_Splash";

    CollectibleController() { wantsFrame_ = wantsAfterFrame_ = false; }

    int nCollectibleLevel = 1;
    bool bIsEnabled = false;
    int nLayerPlayer = -1;  // the layer "Player", looked up at creation
    Engine::Vec3 v3ScaleAnimTarget{0.9f, 1.1f, 0.9f};

    // Whether it reacts to contact (not the component's own enabled flag).
    bool IsEnabled() const { return bIsEnabled; }
    void SetEnabled(bool b) { bIsEnabled = b; }
    int GetLevel() const { return nCollectibleLevel; }
    int CalculateLevel() const { return nCollectibleLevel; }

  protected:
    void OnCreate() override;
};

}  // namespace Tavrik
