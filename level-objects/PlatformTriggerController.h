#pragma once
// A jump ramp or a speed-up pad on the road: acts once on the character. Placed by the
// level spawner from its two templates.
//
// From the level's first touch a contact pulses and raises the hub's
// OnPlayerHitPlatformTrigger; the character's controller switches the trigger off
// when it acts on it, so each ramp and pad acts once.
#include <cstdint>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace Tavrik {

class GameMotor;
class LevelController;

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
    // A pulse (the contact plays its own).
    void PlayerHitPlatformTrigger();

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

}  // namespace Tavrik
