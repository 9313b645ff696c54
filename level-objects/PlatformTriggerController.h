#pragma once
// A jump ramp or a speed-up pad on the road: acts once on the character. Placed by the
// level spawner from its two templates.
//
// Armed from the level's first touch (ArmedLevelObject), a contact pulses and raises
// the hub's OnPlayerHitPlatformTrigger; the character's controller disarms the trigger
// when it acts on it, so each ramp and pad acts once.
#include <cstdint>

#include "level-objects/ArmedLevelObject.h"
#include "platform/Ref.h"

namespace Tavrik {

namespace Engine {
class MeshRenderer;
}

class PlatformTriggerController : public ArmedLevelObject {
  public:
    enum class PlatformTriggerType : std::int32_t { None = 0, SpeedUp = 1, JumpRamp = 2 };

    PlatformTriggerController() : ArmedLevelObject(MotorEvents::NewGamesAndStart) {}

    Engine::Ref<Engine::MeshRenderer> mr;  // the visible mesh; its own when none is set
    PlatformTriggerType platformTriggerType = PlatformTriggerType::None;

    PlatformTriggerType GetPlatformTriggerType() const { return platformTriggerType; }
    // A pulse (the contact plays its own).
    void PlayerHitPlatformTrigger();

  protected:
    void OnCreate() override;
    void OnTriggerEnter(Engine::TriggerVolume& other) override;
};

}  // namespace Tavrik
