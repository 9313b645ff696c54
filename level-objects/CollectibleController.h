#pragma once
// A collectible on the road: the character runs through it to gain nCollectibleLevel
// player levels. Placed by the level spawner from templates, on the road, above jump
// ramps and on bonus roads.
//
// While enabled it breathes (an endless yo-yo of its scale towards v3ScaleAnimTarget).
// It reacts to contact from the level's first touch until the next preparation: the
// character's touch shrinks it away with a splash and a pulse, then the grab is
// announced on the hub (its own step first, then the hub event).
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace Tavrik {

class GameMotor;
class LevelController;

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
    // The vanishing: shrinks away, splash, pulse.
    void PlayerGrabbedCollectible();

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
