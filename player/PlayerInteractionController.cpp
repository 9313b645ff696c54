/*
 * Fills the interactable layer numbers and their combined mask from the same four names, and
 * stores the character handed to Init.
 */
#include "player/PlayerInteractionController.h"

namespace Tavrik {

void PlayerInteractionController::OnCreate() {
    nLayerCollectible = Engine::Layers::NameToLayer(strLayerCollectible);
    nLayerArmyGate = Engine::Layers::NameToLayer(strLayerArmyGate);
    nLayerPowerGate = Engine::Layers::NameToLayer(strLayerPowerGate);
    nLayerBallista = Engine::Layers::NameToLayer(strLayerBallista);
    lmInteractables = Engine::LayerMask::GetMask(
        {strLayerCollectible, strLayerArmyGate, strLayerPowerGate, strLayerBallista});
}

void PlayerInteractionController::Init(PlayerController* owner) {
    // Held without ownership; a later call simply replaces it.
    player = owner;
}

}  // namespace Tavrik
