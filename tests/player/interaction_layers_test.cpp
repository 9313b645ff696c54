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
    CHECK_FALSE(pic.lmInteractables.Contains(Layers::NameToLayer("Default")));
    CHECK_FALSE(pic.lmInteractables.Contains(Layers::NameToLayer("Player")));
}

TEST_CASE("the scan settings start at their defaults and Init hands over the character") {
    Testing::TestWorld w;
    auto& pic = w.scene().CreateObject("Player").AddComponent<PlayerInteractionController>();
    CHECK(pic.fInteractionInterval == 0.25f);
    CHECK(pic.fInteractionTimer == 0.0f);
    CHECK(pic.fInteractionScanRadius == 1.0f);
    CHECK(pic.player == nullptr);
    // Only declared in this tree: any address stands for the character.
    auto* character = reinterpret_cast<PlayerController*>(&pic);
    pic.Init(character);
    CHECK(pic.player == character);
}
