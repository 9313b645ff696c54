#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "game-flow/ReducedMotion.h"
#include "player/RunFeedback.h"
#include "support/ContactWorld.h"

using namespace Tavrik;
using namespace Tavrik::Testing;
using Engine::Preferences;
using OT = ObstacleController::ObstacleType;

namespace {

struct Seen {
    std::vector<std::string> popups;
    std::vector<std::string> counter;  // each new text the counter showed
};

RunFeedback& Watch(ContactWorld& w, Seen& seen) {
    auto& fb = w.player->GetGameObject().AddComponent<RunFeedback>();
    fb.OnPopupShown.Subscribe(
        &seen, [&seen](const std::string& text, Engine::Vec3) { seen.popups.push_back(text); });
    return fb;
}

void Record(const RunFeedback& fb, Seen& seen) {
    Engine::TextLabel* c = fb.Counter();
    if (c && !c->text.empty() && (seen.counter.empty() || seen.counter.back() != c->text))
        seen.counter.push_back(c->text);
}

}  // namespace

TEST_CASE("a change of level in a run shows the change it made at the character") {
    struct Row {
        const char* name;
        int kind;  // 0 collectible, 1 obstacle, 2 rival
        int value;
        int start;
        const char* popup;
    };
    const Row rows[] = {
        {"collectible", 0, 3, 10, "+3"},
        {"obstacle", 1, 2, 10, "-2"},
        {"obstacle deeper than the level", 1, 5, 3, "-3"},
        {"weaker rival", 2, 6, 10, "+6"},
        {"equal rival", 2, 10, 10, "+10"},
        {"stronger rival: a quarter of its level", 2, 14, 10, "-3"},
    };
    for (const Row& r : rows) {
        CAPTURE(std::string(r.name));
        ContactWorld w;
        Preferences().SetInt("ShieldLevel", 0);
        Preferences().SetInt("StartingLevel", r.start);
        Seen seen;
        Watch(w, seen);
        MovingObstacleController* rival = nullptr;
        if (r.kind == 0) w.AddCollectible(20, 0, r.value);
        if (r.kind == 1) w.AddObstacle(20, OT::None, r.value);
        if (r.kind == 2) rival = &w.AddRival(30);
        w.Start();
        if (rival) rival->SetLevel(r.value, false);
        w.step(2);
        CHECK(seen.popups.empty());  // setting up the level shows nothing
        w.FirstTouch();
        w.RunUntil([&] { return !seen.popups.empty(); }, 4.0);
        REQUIRE(seen.popups.size() == 1);
        CHECK(seen.popups[0] == r.popup);
    }
}

TEST_CASE("the finish counter spends the strength line by line and shows why it stops") {
    struct FinishRow {
        const char* name;
        int shield, strength;
        std::vector<int> lines;
        std::vector<std::string> counter;
        std::vector<std::string> popups;
    };
    const FinishRow rows[] = {
        {"47 over 1, 3, ... 13",
         0,
         47,
         {1, 3, 5, 7, 9, 11, 13},
         {"47", "46", "43", "38", "31", "22", "11", "11 < 13"},
         {"-1", "-3", "-5", "-7", "-9", "-11"}},
        {"equal strength passes, 0 stops at the next",
         0,
         4,
         {1, 3, 5},
         {"4", "3", "0", "0 < 5"},
         {"-1", "-3"}},
        {"a shield clears the first line for free",
         1,
         4,
         {1, 3, 5},
         {"4", "1", "1 < 5"},
         {"SHIELD", "-3"}},
    };
    for (const FinishRow& r : rows) {
        CAPTURE(std::string(r.name));
        ContactWorld w(40);
        Preferences().SetInt("ShieldLevel", r.shield);
        Preferences().SetInt("StartingLevel", r.strength);
        for (size_t i = 0; i < r.lines.size(); ++i)
            w.AddLine(50 + 10.0f * static_cast<float>(i), r.lines[i]);
        Seen seen;
        RunFeedback& fb = Watch(w, seen);
        bool stopped = false;
        w.hub().OnPlayerStoppedAtLevelEndLine.Subscribe(
            &stopped, [&stopped](LevelEndLineController*, int) { stopped = true; });
        w.Start();
        w.FirstTouch();
        CHECK_FALSE(fb.CounterShown());  // only on the finish stretch
        for (int i = 0; i < 60 * 8 && !stopped; ++i) {
            w.step(1);
            Record(fb, seen);
        }
        w.step(2);
        Record(fb, seen);
        REQUIRE(stopped);
        CHECK(seen.counter == r.counter);
        CHECK(seen.popups == r.popups);
        // The label above keeps the player's level.
        CHECK(w.label->Text() == "LV." + std::to_string(r.strength));
    }
}

TEST_CASE("a new game clears the counter and the pop-ups") {
    ContactWorld w(40);
    Preferences().SetInt("ShieldLevel", 0);
    Preferences().SetInt("StartingLevel", 5);
    w.AddLine(50, 9);
    Seen seen;
    RunFeedback& fb = Watch(w, seen);
    w.Start();
    w.FirstTouch();
    w.RunUntil([&] { return fb.CounterShown() && fb.Counter()->text != "5"; }, 10.0);
    CHECK(fb.Counter()->text == "5 < 9");
    fb.OnPrepareNewGame(false);
    CHECK_FALSE(fb.CounterShown());
}

TEST_CASE("changes that come together add up in one pop-up") {
    ContactWorld w;
    Preferences().SetInt("ShieldLevel", 0);
    Preferences().SetInt("StartingLevel", 10);
    Seen seen;
    Watch(w, seen);
    w.AddCollectible(20, 0, 3);
    w.AddCollectible(20.2f, 0, 4);
    w.AddObstacle(40, OT::None, 2);
    w.Start();
    w.FirstTouch();
    w.RunUntil([&] { return w.player->GetPlayerLevel() == 15; }, 6.0);
    // The obstacle's loss is a number of its own.
    REQUIRE(seen.popups.size() == 3);
    CHECK(seen.popups[1] == "+7");
    CHECK(seen.popups[2] == "-2");
}
