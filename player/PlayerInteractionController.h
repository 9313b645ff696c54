#pragma once
// The contact layers and scan settings the character carries for interactable
// objects. It has no per-frame behaviour: collectibles, obstacles and platforms
// detect the character themselves through their trigger volumes.
//
// The engine names layers rather than numbering them, so the interactable layers are
// kept as a set of names; a scan (none runs in the game) would consider an object
// whose layer is in lmInteractables.
#include <string>
#include <vector>

#include "platform/Component.h"

namespace Tavrik {

struct LayerMask {
    std::vector<std::string> layers;
    bool Contains(const std::string& layer) const {
        for (const std::string& l : layers)
            if (l == layer) return true;
        return false;
    }
};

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

    float fInteractionInterval = 0.25f;  // seconds between scans
    float fInteractionTimer = 0;         // seconds since the last scan
    float fInteractionScanRadius = 1;    // world units
    LayerMask lmInteractables{
        {strLayerCollectible, strLayerArmyGate, strLayerPowerGate, strLayerBallista}};
};

}  // namespace Tavrik
