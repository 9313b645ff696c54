/*
 * Checks what a level does to a PlayerController: its size, its model with the spin, and death at
 * 0. Each case builds its own PlayerWorld, and those that need a running game call Start, which
 * reads the starting level from Engine::Preferences, so a stored value must be set before it.
 * Levels then go in through SetPlayerLevel, and frames are stepped where a tween has to end before
 * the settled state is read.
 */
#include <doctest/doctest.h>

#include "platform/PreferenceStore.h"
#include "platform/tween/Tween.h"
#include "support/PlayerWorld.h"

using namespace Tavrik;
using namespace Tavrik::Testing;

TEST_CASE("the character's size follows its level up to the full-size level") {
    PlayerWorld w;
    struct Row {
        int starting, level;
        float scale;
    };
    // The scale is linear from 0.5 at level 0 to 1.25 at the full-size level, and held at both
    // ends. Full size comes at 30 for starts of 10 and 30, but at four times the start for 31 and
    // 50: level 62 of 124 gives 0.5 + 0.75 * 0.5 = 0.875.
    const Row rows[] = {{10, 0, 0.5f},     {10, 15, 0.875f}, {10, 30, 1.25f},
                        {10, 90, 1.25f},   {10, -5, 0.5f},   {30, 15, 0.875f},
                        {50, 100, 0.875f}, {50, 200, 1.25f}, {31, 62, 0.875f}};
    for (const Row& r : rows) {
        CAPTURE(r.starting);
        CAPTURE(r.level);
        w.player->nPlayerStartingLevel = r.starting;
        CHECK(w.player->CalculateScaleFactor(r.level) == doctest::Approx(r.scale));
    }
}

TEST_CASE("a new game starts the character at the stored starting level, at full size at once") {
    PlayerWorld w;
    Engine::Preferences().SetInt("StartingLevel", 15);
    w.Start();
    CHECK(w.player->nPlayerStartingLevel == 15);
    CHECK(w.player->GetPlayerLevel() == 15);
    CHECK(w.player->GetTransform().LocalScale().x == doctest::Approx(0.875f));
    CHECK(w.player->GetTransform().Position() == Engine::Vec3{0, 0, 0});
    CHECK(w.ActiveModel() == 1);
}

TEST_CASE("models: one per ten levels, a spin only for a model never reached before") {
    PlayerWorld w;
    w.Start();
    PlayerController& p = *w.player;
    Engine::Transform& holder = w.holder->GetTransform();

    p.SetPlayerLevel(9, false);
    CHECK(w.ActiveModel() == 0);
    p.SetPlayerLevel(10, false);
    CHECK(w.ActiveModel() == 1);
    // A later fall to level 4 must not make model 1 count as new again, or the return to 12 below
    // would spin.
    CHECK(p.nPlayerLastModelIndex == 1);
    CHECK(Engine::Tween::IsTweening(holder));  // the spin
    w.step(40);
    CHECK_FALSE(Engine::Tween::IsTweening(holder));
    CHECK(Engine::Angle(holder.Rotation(), Engine::Quat::Identity()) < 0.01f);

    p.SetPlayerLevel(20, false);
    CHECK(w.ActiveModel() == 2);
    w.step(40);
    p.SetPlayerLevel(35, false);  // still the last model: no second spin
    CHECK(w.ActiveModel() == 2);
    CHECK_FALSE(Engine::Tween::IsTweening(holder));
    p.SetPlayerLevel(45, false);
    CHECK(w.ActiveModel() == 2);

    p.SetPlayerLevel(4, false);  // falling: the lower model, no spin
    CHECK(w.ActiveModel() == 0);
    CHECK_FALSE(Engine::Tween::IsTweening(holder));
    p.SetPlayerLevel(12, false);  // reached before: no spin again
    CHECK(w.ActiveModel() == 1);
    CHECK_FALSE(Engine::Tween::IsTweening(holder));
}

TEST_CASE("a level change on the ground punches the size, in the air it resizes at once") {
    PlayerWorld w;
    w.Start();
    PlayerController& p = *w.player;
    // Replaces the value Start read from the preferences, so that full size is at 30 and level 15
    // means 0.875.
    p.nPlayerStartingLevel = 10;
    p.SetPlayerLevel(15, false);
    CHECK(p.GetTransform().LocalScale().x != doctest::Approx(0.875f));  // not before the punch
    w.step(35);
    CHECK(p.GetTransform().LocalScale().x == doctest::Approx(0.875f));
    CHECK(p.GetTransform().LocalScale().y == doctest::Approx(0.875f));

    // A raised holder is what counts as being in the air; the scale is then read without stepping
    // a frame.
    w.holder->GetTransform().SetLocalPosition({0, 3, 0});
    p.SetPlayerLevel(30, false);
    CHECK(p.GetTransform().LocalScale().x == doctest::Approx(1.25f));
}

TEST_CASE("a level of 0 while playing kills the character and fails the level once") {
    PlayerWorld w;
    Journal j;
    RecordHub(w.hub(), j);
    w.Start();
    w.FirstTouch();
    w.player->SetPlayerLevel(-3, true);
    w.player->SetPlayerLevel(0, true);
    CHECK(w.player->GetPlayerLevel() == 0);
    int failed = 0;
    for (const std::string& e : j.entries)
        failed += e == "LevelFailed";
    CHECK(failed == 1);
    CHECK(w.player->characterState == PlayerController::CharacterState::Dead);
    // Dead is set at once, but the object gets 20 frames to be switched off.
    w.step(20);
    CHECK_FALSE(w.player->GetGameObject().ActiveSelf());
}

TEST_CASE("outside play a level of 0 fails nothing") {
    PlayerWorld w;
    Journal j;
    RecordHub(w.hub(), j);
    w.step(0);
    w.player->SetPlayerLevel(0, true);  // the game is not playing yet
    CHECK(j.entries.empty());
}
