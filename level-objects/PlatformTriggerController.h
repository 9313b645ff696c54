#pragma once
// A jump ramp or a speed-up pad on the road: acts once on the character. Placed by the
// level spawner from its two templates.
//
// Built here: its fields and the plain accessors. Its contact comes with the
// character's run.
#include <cstdint>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace Tavrik {

namespace Engine {
class MeshRenderer;
}

class PlatformTriggerController : public Engine::Component {
  public:
    enum class PlatformTriggerType : std::int32_t { None = 0, SpeedUp = 1, JumpRamp = 2 };

    static constexpr const char* strLayerPlayer = "Player";

    PlatformTriggerController() { wantsFrame_ = wantsAfterFrame_ = false; }

    bool bIsEnabled = false;
    int nLayerPlayer = -1;                 // the layer "Player", looked up at creation
    Engine::Ref<Engine::MeshRenderer> mr;  // the visible mesh; its own when none is set
    PlatformTriggerType platformTriggerType = PlatformTriggerType::None;

    bool IsEnabled() const { return bIsEnabled; }
    void SetEnabled(bool b) { bIsEnabled = b; }
    PlatformTriggerType GetPlatformTriggerType() const { return platformTriggerType; }

  protected:
    void OnCreate() override;
};

}  // namespace Tavrik
