/*
 * Builds a character's interaction controller alone in a test world and checks that its layer
 * numbers match the layer names and that its mask covers them.
 */
#include <doctest/doctest.h>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/contacts/Layers.h"
#include "player/PlayerInteractionController.h"
#include "support/TestWorld.h"

using namespace Tavrik;
using Engine::Layers;

TEST_CASE("the character's interactable mask holds the four named layers and no other") {
    Testing::TestWorld w;
    auto& pic = w.scene().CreateObject("Player").AddComponent<PlayerInteractionController>();
    CHECK(pic.nLayerCollectible == Layers::NameToLayer("Collectible"));
    CHECK(pic.nLayerArmyGate == Layers::NameToLayer("ArmyGate"));
    CHECK(pic.nLayerPowerGate == Layers::NameToLayer("PowerGate"));
    CHECK(pic.nLayerBallista == Layers::NameToLayer("Ballista"));
    for (int layer :
         {pic.nLayerCollectible, pic.nLayerArmyGate, pic.nLayerPowerGate, pic.nLayerBallista})
        CHECK(pic.lmInteractables.Contains(layer));
    // Default and Player stand for what must stay out; a mask with every bit set would pass the
    // loop above and fail here.
    CHECK_FALSE(pic.lmInteractables.Contains(Layers::NameToLayer("Default")));
    CHECK_FALSE(pic.lmInteractables.Contains(Layers::NameToLayer("Player")));
}
