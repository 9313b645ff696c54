/*
 * Runs a character into the things a level can put in its way and checks the level change,
 * effects, haptics, movement and money that follow. A test places its objects in a ContactWorld,
 * writes the starting preferences, calls Start and, where contacts are meant to count, FirstTouch.
 * Time then advances until a watched value changes, so that the checks look at the frame of the
 * contact, or for a fixed time when nothing is expected to change. Events are gathered through a
 * journal or through subscriptions made before the contact.
 */
#include <doctest/doctest.h>
#include <algorithm>

#include <string>
#include <vector>

#include "platform/PreferenceStore.h"
#include "platform/tween/Tween.h"
#include "support/ContactWorld.h"
#include "support/ServicesFixture.h"

using namespace Tavrik;
using namespace Tavrik::Testing;
using Engine::Preferences;
using OT = ObstacleController::ObstacleType;
using PT = PlatformTriggerController::PlatformTriggerType;

namespace {

// Compares whole entries, so an entry with further text after the name is not counted.
int Count(const std::vector<std::string>& v, const std::string& what) {
    int n = 0;
    for (const std::string& e : v)
        n += e == what;
    return n;
}

}  // namespace

// Builds a new world for each row, so effects, haptics and levels from one contact can't leak into
// the next.
TEST_CASE("each contact of the run: the level change and what is seen and felt") {
    struct Row {
        const char* name;
        int kind;   // 0 collectible, 1 obstacle, 2 rival
        OT type;    // obstacles
        // One number with three uses: it is passed to AddCollectible or AddObstacle, or given to
        // the rival through SetLevel.
        int value;  // collectible level, damage, rival level
        int level;  // the player's level after the contact (from 10)
        // Pushed means a negative follow speed, and hop means that the holder has risen above 0.1
        // one frame after the contact.
        bool hitEffect, shake, pushed, hop, objectGone;
        int pulses;  // short strong pulses felt at the contact
    };
    // From level 10 a collectible adds its value (10 + 3 = 13) and an obstacle takes its damage
    // (10 - 2 = 8). A rival of lower or equal level is absorbed whole: 10 + 6 = 16 and 10 + 10 =
    // 20. The rival of 14 costs 3 levels and stays in place.
    const Row rows[] = {
        {"collectible of 3", 0, OT::None, 3, 13, false, false, false, false, true, 1},
        {"ground obstacle", 1, OT::GroundLevel, 2, 8, true, false, false, true, false, 1},
        {"upper obstacle", 1, OT::UpperLevel, 2, 8, true, true, true, false, false, 1},
        {"side obstacle", 1, OT::Side, 2, 8, true, true, true, false, false, 1},
        {"plain obstacle", 1, OT::None, 2, 8, false, false, false, false, false, 1},
        {"weaker rival", 2, OT::None, 6, 16, true, false, false, false, true, 1},
        {"equal rival", 2, OT::None, 10, 20, true, false, false, false, true, 1},
        {"stronger rival", 2, OT::None, 14, 7, false, true, true, false, false, 1},
    };
    for (const Row& r : rows) {
        CAPTURE(std::string(r.name));
        ContactWorld w;
        Preferences().SetInt("StartingLevel", 10);
        Engine::GameObject* thing = nullptr;
        MovingObstacleController* rival = nullptr;
        if (r.kind == 0) thing = &w.AddCollectible(20, 0, r.value).GetGameObject();
        if (r.kind == 1) thing = &w.AddObstacle(20, r.type, r.value).GetGameObject();
        if (r.kind == 2) {
            rival = &w.AddRival(30);
            thing = &rival->GetGameObject();
        }
        w.Start();
        // AddRival takes no level, so it is given here, before the run begins.
        if (rival) rival->SetLevel(r.value, false);
        // The wait below ends as soon as the level differs from 10, so any other start would end
        // it before a contact.
        REQUIRE(w.player->GetPlayerLevel() == 10);
        w.FirstTouch();
        // Drops pulses felt before the run, since the comparison below is with the complete
        // record.
        Services::Haptics::ClearRecord();
        w.RunUntil([&] { return w.player->GetPlayerLevel() != 10; }, 4.0);
        CHECK(w.player->GetPlayerLevel() == r.level);
        // Builds a list of r.pulses equal entries; one pulse too many, or one of another strength
        // or length, fails the comparison.
        CHECK(HapticPulses() ==
              std::vector<std::string>(static_cast<size_t>(r.pulses), "1.00/0.15"));
        PlayerMovementController& m = *w.movement();
        // Comparing two booleans tests both directions: the effect must be there when the row asks
        // for it and absent when it doesn't.
        CHECK((w.ActiveEffects("VFX_Obstacle_Hit") == 1) == r.hitEffect);
        if (r.hitEffect) CHECK(w.EffectPosition("VFX_Obstacle_Hit").y == doctest::Approx(1.5f));
        CHECK(w.camera->camShakeTweener.IsActive() == false);  // the shake starts next frame
        CHECK((m.GetFollowSpeed() < 0) == r.pushed);
        w.step(1);
        CHECK(w.camera->camShakeTweener.IsActive() == r.shake);
        CHECK((w.holder->GetTransform().LocalPosition().y > 0.1f) == r.hop);
        // Gives a consumed object time to be switched off before its state is read.
        w.step(20);
        CHECK(thing->ActiveSelf() == !r.objectGone);
        if (r.kind == 0) {
            CHECK(w.ActiveEffects("VFX_Collectible_Destroy_Splash") == 1);
            CHECK(w.EffectPosition("VFX_Collectible_Destroy_Splash").z == doctest::Approx(20));
        }
        // A rival that won the contact carries on along its path.
        if (rival && !r.objectGone) CHECK(rival->IsFollowing());
    }
}

// The colour follows the comparison of both levels and is renewed when either side changes: 15
// against 20 is red, 20 against 20 is green, and 15 again is red.
TEST_CASE("a stronger rival shows red and stays red after the push; a weaker one shows green") {
    ContactWorld w;
    Preferences().SetInt("StartingLevel", 15);
    MovingObstacleController& rival = w.AddRival(30);
    w.Start();
    rival.SetLevel(20, false);
    Engine::Sprite* panel = rival.levelBarController->srBackgroundPanel.Get();
    // Stops the test here if the bar has no panel, as the pointer is dereferenced below.
    REQUIRE(panel);
    CHECK(panel->GetColor() == Engine::Color(1, 0, 0, 1));
    CHECK(rival.levelBarController->textLabel->Text() == "LV.20");
    w.FirstTouch();
    w.player->SetPlayerLevel(20, true);  // now the character would win
    CHECK(panel->GetColor() == Engine::Color(0, 1, 0, 1));
    w.player->SetPlayerLevel(15, true);
    CHECK(panel->GetColor() == Engine::Color(1, 0, 0, 1));
    // The lost contact takes 15 down to 10, still below the rival's 20, so the panel has no reason
    // to change.
    w.RunUntil([&] { return w.player->GetPlayerLevel() != 15; }, 5.0);
    CHECK(w.player->GetPlayerLevel() == 10);
    CHECK(panel->GetColor() == Engine::Color(1, 0, 0, 1));
    CHECK(rival.GetGameObject().ActiveSelf());
}

TEST_CASE("contacts before the first touch give nothing and leave the objects") {
    ContactWorld w;
    Preferences().SetInt("StartingLevel", 10);
    CollectibleController& c = w.AddCollectible(0.3f, 0, 5);  // under the waiting character
    w.Start();
    // Ten frames of overlap with no first touch: the collectible is still disarmed, so neither
    // side reacts.
    w.step(10);
    CHECK(w.player->GetPlayerLevel() == 10);
    CHECK(c.GetGameObject().ActiveSelf());
    CHECK_FALSE(c.IsEnabled());
}

TEST_CASE("while paused a contact gives nothing; after resuming it counts") {
    ContactWorld w;
    Preferences().SetInt("StartingLevel", 10);
    // Placed at 200, out of reach for the ten frames before the pause.
    CollectibleController& c = w.AddCollectible(200, 0, 3);
    w.Start();
    w.FirstTouch();
    w.step(10);
    w.motor->PauseGame();
    REQUIRE(w.motor->GetState() == GameState::PAUSED);
    // From here on the record holds just what is felt during the pause.
    Services::Haptics::ClearRecord();
    // The collectible is put right on the paused character.
    c.GetTransform().SetPosition(w.player->GetTransform().Position());
    w.step(10);
    CHECK(w.player->GetPlayerLevel() == 10);
    CHECK(c.GetGameObject().ActiveSelf());
    CHECK(HapticPulses().empty());
    CHECK(w.ActiveEffects("VFX_Collectible_Destroy_Splash") == 0);
    w.motor->ResumeGame();
    // Moved one unit ahead, so the character has to run into it and a new contact begins after the
    // overlap of the pause. The level then goes from 10 to 13.
    c.GetTransform().SetPosition(w.player->GetTransform().Position() + Engine::Vec3{0, 0, 1});
    w.RunUntil([&] { return w.player->GetPlayerLevel() != 10; }, 1.0);
    CHECK(w.player->GetPlayerLevel() == 13);
}

TEST_CASE("an object on another layer passing through a collectible does nothing") {
    ContactWorld w;
    CollectibleController& c = w.AddCollectible(20, 0, 5);
    Engine::GameObject& other = w.Thing("Ball", {0, 0, 0}, {1, 1, 1});
    w.Start();
    w.FirstTouch();
    other.GetTransform().SetPosition({0, 0, 20});
    // Two frames let the overlap be noticed, while the character is still near the start and can't
    // be the one that touches the collectible.
    w.step(2);
    CHECK(c.GetGameObject().ActiveSelf());
    CHECK(w.ActiveEffects("VFX_Collectible_Destroy_Splash") == 0);
}

TEST_CASE("level 3 into an obstacle of 5 dies once, whatever follows") {
    ContactWorld w;
    Preferences().SetInt("StartingLevel", 3);
    w.AddObstacle(20, OT::None, 5);
    // Stands 1.5 behind the first obstacle, where a character that kept running would meet it and
    // could fail a second time.
    w.AddObstacle(21.5f, OT::None, 5);
    Journal j;
    RecordHub(w.hub(), j);
    w.Start();
    w.FirstTouch();
    w.advance(2.0);
    // 3 - 5 would be -2; the level stops at 0.
    CHECK(w.player->GetPlayerLevel() == 0);
    CHECK(Count(j.entries, "LevelFailed") == 1);
    CHECK(w.ActiveEffects("VFX_Player_Destroy_Splash") == 1);
    CHECK_FALSE(w.player->GetGameObject().ActiveSelf());
}

// An obstacle isn't used up by a contact. UpperLevel is one of the kinds that push the character
// back, which gives it the run-up for a second hit: 20, then 18, then 16.
TEST_CASE("a pushed-back character that runs into the same obstacle again pays again") {
    ContactWorld w;
    Preferences().SetInt("StartingLevel", 20);
    w.AddObstacle(20, OT::UpperLevel, 2);
    w.Start();
    w.FirstTouch();
    w.RunUntil([&] { return w.player->GetPlayerLevel() != 20; }, 3.0);
    CHECK(w.player->GetPlayerLevel() == 18);
    // A second back at 9 units a second, then forward into it again.
    w.RunUntil([&] { return w.player->GetPlayerLevel() != 18; }, 3.0);
    CHECK(w.player->GetPlayerLevel() == 16);
}

TEST_CASE("a ramp jumps and a pad speeds up, each once") {
    ContactWorld w;
    Engine::RecordingLogSink log;
    PlatformTriggerController& ramp = w.AddPlatform(20, PT::JumpRamp);
    PlatformTriggerController& pad = w.AddPlatform(60, PT::SpeedUp);
    std::vector<const PlatformTriggerController*> hits;
    // Its address is the subscription key; its value is not used.
    int key = 0;
    w.Start();
    w.hub().OnPlayerHitPlatformTrigger.Subscribe(
        &key, [&](PlatformTriggerController* p) { hits.push_back(p); });
    // Counts jumps by their log line and reads the log afresh on each call, so it can be asked
    // again later.
    auto jumps = [&] {
        return std::count_if(log.Lines().begin(), log.Lines().end(), [](const std::string& l) {
            return l.find(" -> jump start - fJumpUpDuration: 0.50") != std::string::npos;
        });
    };
    w.FirstTouch();
    w.RunUntil([&] { return !hits.empty(); }, 3.0);
    REQUIRE(hits.size() == 1);
    CHECK(hits[0] == &ramp);
    CHECK(jumps() == 1);
    // The rise lasts 0.5 s, so after 0.4 s the character is still going up and already high.
    w.advance(0.4);
    CHECK(w.holder->GetTransform().LocalPosition().y > 5);
    w.RunUntil([&] { return hits.size() == 2; }, 4.0);
    REQUIRE(hits.size() == 2);
    CHECK(hits[1] == &pad);
    CHECK(w.movement()->GetFollowSpeed() == doctest::Approx(27));
    // Taken at the moment of the pad contact; the timer counts down from here.
    float timerAfterPad = w.movement()->fSpeedUpTimer;
    // Back along the road, through the ramp and the pad again: neither acts twice.
    Engine::PathFollower& follower = *w.movement()->splineFollower;
    // The position is a fraction of the road's length, so a distance of 10 has to be divided by
    // it. That is ahead of the ramp at 20 and the pad at 60.
    follower.SetPercent(10.0 / w.road->Length());
    w.advance(3.0);
    CHECK(follower.Percent() > 60.0 / w.road->Length());  // passed both again
    CHECK(hits.size() == 2);
    CHECK(jumps() == 1);
    // A second speed-up would have started the timer over.
    CHECK(w.movement()->fSpeedUpTimer < timerAfterPad - 2.5f);
    // The callback refers to locals of this test, so it is removed before they go.
    w.hub().OnPlayerHitPlatformTrigger.Unsubscribe(&key);
}

// The finish stretch: a 40 m road, then lines every 10 m from z = 50.
struct FinishCase {
    const char* name;
    int shield, strength;
    // Damage level per line, in the order met: entry i stands at z = 50 + 10 * i.
    std::vector<int> lines;
    int stopAt;  // damage level stopped at; 0: none
    int finishLevelAfter;
    // Items paid for over the whole stretch, each worth 62.5.
    int paidItems;
};

TEST_CASE("finish lines: shield, strength, equal strength, and the stop with its highscore") {
    // In the first case the shield takes the line of 1: three items are paid and strength stays 10
    // until 30 stops it. In the second, 10 - 3 = 7 goes on to the line of 30. In the third, 2 is
    // less than 3, so nothing is spent or paid. In the fourth, 3 - 3 = 0 still passes and 5 stops
    // it.
    const FinishCase cases[] = {
        {"shield clears a whole line", 1, 10, {1, 30}, 30, 10, 3},
        {"strength pays a line", 0, 10, {3, 30}, 30, 7, 1},
        {"too weak stops", 0, 2, {3}, 3, 2, 0},
        {"equal strength passes with 0 left", 0, 3, {3, 5}, 5, 0, 1},
    };
    for (const FinishCase& c : cases) {
        CAPTURE(std::string(c.name));
        ContactWorld w(40);
        Preferences().SetInt("ShieldLevel", c.shield);
        Preferences().SetInt("StartingLevel", c.strength);
        // The stops at 30 and 5 beat this score, and the stop at 3 equals it.
        Preferences().SetInt("Stats_Highscore", 3);
        Engine::GameObject& marker = w.world.scene().CreateObject("Highscore");
        // Hidden first, so that finding it active later proves that the stop showed it.
        marker.SetActive(false);
        w.manager->trHighscoreIndicator = &marker;
        std::vector<LevelEndLineController*> lines;
        for (size_t i = 0; i < c.lines.size(); ++i)
            lines.push_back(&w.AddLine(50 + 10.0f * static_cast<float>(i), c.lines[i]));
        std::vector<int> stops;
        w.hub().OnPlayerStoppedAtLevelEndLine.Subscribe(
            &stops, [&stops](LevelEndLineController*, int d) { stops.push_back(d); });
        Journal j;
        RecordHub(w.hub(), j);
        w.Start();
        w.FirstTouch();
        float money = w.inventory->GetMoneyAmount();
        w.RunUntil([&] { return !stops.empty(); }, 6.0);
        REQUIRE(stops.size() == 1);
        CHECK(stops[0] == c.stopAt);
        CHECK(w.datas().nPlayerFinishLevel == c.finishLevelAfter);
        CHECK(w.datas().nPlayerShieldLevel == 0);
        // 62.5 is 1.25 * 50 per item, so the shielded line with three items brings 187.5.
        CHECK(w.inventory->GetMoneyAmount() - money == doctest::Approx(62.5f * c.paidItems));
        CHECK(w.movement()->bIsPlayerStoppedAtLevelEndLine);
        float z = w.player->GetTransform().Position().z;
        // Thirty frames without movement tell a real stop from a passing slow moment.
        w.step(30);
        CHECK(w.player->GetTransform().Position().z == doctest::Approx(z));  // stopped
        CHECK(Count(j.entries, "LevelCompleted") == 1);
        // The marker goes beside the line that stopped the character when it is a record.
        CHECK(Engine::Preferences().GetInt("Stats_Highscore", 0) == std::max(3, c.stopAt));
        w.advance(1.2);
        CHECK(marker.ActiveSelf());
        CHECK(marker.GetTransform().Position().x == doctest::Approx(-4.75f));
        // In each of the four cases the stopping line is the last one placed.
        float lineZ = lines.back()->GetTransform().Position().z;
        if (c.stopAt == 3) lineZ = lines[0]->GetTransform().Position().z;
        CHECK(marker.GetTransform().Position().z == doctest::Approx(lineZ));
    }
}

TEST_CASE("through every line to the podium: the reward with income level 2 and the jump") {
    ContactWorld w(40);
    w.meta->nRoadFinishPtsBlocksCount = 2;
    Preferences().SetInt("ShieldLevel", 0);
    Preferences().SetInt("IncomeLevel", 2);
    Preferences().SetInt("StartingLevel", 12);
    w.AddLine(50, 2);
    w.AddLine(60, 4);
    Journal j;
    RecordHub(w.hub(), j);
    int podium = 0;
    w.hub().OnLevelEndPodiumReached.Subscribe(&podium, [&podium] { ++podium; });
    w.Start();
    w.FirstTouch();
    float money = w.inventory->GetMoneyAmount();
    w.RunUntil([&] { return podium > 0; }, 6.0);
    REQUIRE(podium == 1);
    // 40 m of road, then 2 blocks of 20 m: the podium test fires at z = 80.
    CHECK(w.player->GetTransform().Position().z == doctest::Approx(80).epsilon(0.01));
    // Two lines at 1.25 * 50 with the income factor 2 give 250; the podium adds 1.25 * 5000 * 2 =
    // 12500.
    float lines = 2 * 1.25f * 50 * 2;
    CHECK(w.inventory->GetMoneyAmount() - money == doctest::Approx(lines + 1.25f * 5000 * 2));
    // Both lines are paid out of the strength: 12 - 2 - 4 = 6.
    CHECK(w.datas().nPlayerFinishLevel == 6);
    CHECK(Engine::Preferences().GetInt("Stats_Highscore", 0) == 12);
    w.advance(0.5);
    CHECK(Count(j.entries, "LevelCompleted") == 1);
    // The character is still at or beyond the podium, and the event must not be raised a second
    // time.
    w.advance(1.0);
    CHECK(podium == 1);
}

TEST_CASE("a waiting collectible breathes: after a second it swells to its target and back") {
    ContactWorld w;
    CollectibleController& c = w.AddCollectible(300, 0, 1);
    Engine::Transform& t = c.GetTransform();
    // Neither Start nor FirstTouch is called, so the breathing needs no running game. After a 1 s
    // delay each half takes 0.5 s: target at 1.5 s, rest at 2 s, target again at 2.5 s.
    w.advance(0.9);
    CHECK(t.LocalScale().y == doctest::Approx(1.0f));  // the delay
    w.advance(0.6);                                    // 1.5 s: half a breath, at the target
    CHECK(t.LocalScale().y == doctest::Approx(c.v3ScaleAnimTarget.y).epsilon(0.01));
    CHECK(t.LocalScale().x == doctest::Approx(c.v3ScaleAnimTarget.x).epsilon(0.01));
    w.advance(0.5);  // and back
    CHECK(t.LocalScale().y == doctest::Approx(1.0f).epsilon(0.01));
    w.advance(0.5);  // and on, for as long as it waits
    CHECK(t.LocalScale().y == doctest::Approx(c.v3ScaleAnimTarget.y).epsilon(0.01));
}
