#pragma once
// The contact layers and scan settings the character carries for interactable
// objects. It has no per-frame behaviour: collectibles, obstacles and platforms
// detect the character themselves through their trigger volumes. The layer numbers
// and the mask are looked up once, at creation.
#include "platform/Component.h"
#include "platform/contacts/Layers.h"

namespace Tavrik {

class PlayerController;

class PlayerInteractionController : public Engine::Component {
  public:
    static constexpr const char* strLayerCollectible = "Collectible";
    static constexpr const char* strLayerArmyGate = "ArmyGate";
    static constexpr const char* strLayerPowerGate = "PowerGate";
    static constexpr const char* strLayerBallista = "Ballista";

    PlayerInteractionController() {
        wantsFrame_ = false;
        wantsAfterFrame_ = false;
    }

    int nLayerCollectible = -1;
    int nLayerArmyGate = -1;
    int nLayerPowerGate = -1;
    int nLayerBallista = -1;
    float fInteractionInterval = 0.25f;  // seconds between scans
    float fInteractionTimer = 0;         // seconds since the last scan
    // The character served, set by Init or by the player controller. A plain pointer
    // while PlayerController is only declared here (a Ref needs the complete type).
    PlayerController* player = nullptr;
    float fInteractionScanRadius = 1;   // world units
    Engine::LayerMask lmInteractables;  // the four layers above

    // Called by the player controller when a game starts.
    void Init(PlayerController* owner);

  protected:
    void OnCreate() override;
};

}  // namespace Tavrik
