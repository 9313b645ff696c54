/*
 * Checks the component that ties a level together. On creation it adds the hub, the run data and,
 * if needed, a spawner; on its first frame it starts the first level; afterwards it turns hub and
 * motor events into a finished game, analytics, haptics and score updates. Several cases depend on
 * subscription order: what is created first hears an event first. Where a running game is needed,
 * step is called once before anything is recorded or changed.
 */
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "feedback/AnalyticsManager.h"
#include "level-generation/LevelSpawner.h"
#include "platform/Scene.h"
#include "support/FlowWorld.h"
#include "support/ServicesFixture.h"

using namespace Tavrik;
using namespace Tavrik::Testing;
using Strings = std::vector<std::string>;

TEST_CASE("creation adds the hub, then the run data, then takes or adds the spawner") {
    SUBCASE("no spawner on the object: one is added") {
        FlowWorld f;
        LevelManager& lm = f.AddLevelManager();
        const auto& comps = lm.GetGameObject().Components();
        // The manager itself is the remaining component, at index 0. Checked with REQUIRE because
        // the lines below index the list.
        REQUIRE(comps.size() == 4);
        CHECK(comps[1].get() == lm.controller.Get());
        CHECK(comps[2].get() == lm.datas.Get());
        CHECK(comps[3].get() == lm.levelSpawner.Get());
        CHECK(lm.GetLevelSpawner() != nullptr);
        CHECK(LevelManager::Hub() == lm.controller.Get());
        CHECK(LevelManager::Data() == lm.datas.Get());
        CHECK(lm.listLevelEndLines.empty());
    }
    SUBCASE("the object already has a spawner: it is taken, not doubled") {
        FlowWorld f;
        Engine::GameObject& go = f.world.scene().CreateObject("LevelManager");
        // Both components have to be in place before creation runs, or the manager would find no
        // spawner and add its own.
        go.SetActive(false);  // components are created when the object becomes active
        LevelSpawner& existing = go.AddComponent<LevelSpawner>();
        LevelManager& lm = go.AddComponent<LevelManager>();
        go.SetActive(true);
        CHECK(lm.levelSpawner.Get() == &existing);
        CHECK(go.GetComponents<LevelSpawner>().size() == 1);
    }
}

TEST_CASE("the hub and the run data hear a new game before anyone subscribed after them") {
    FlowWorld f;
    f.AddLevelManager();
    f.step();  // first frame: the game is prepared and playing
    f.hub().FailLevel();
    f.datas().nScore = 9;
    bool guardOpen = false;
    // Both start values are wrong on purpose, so a handler that was never called fails the checks.
    int scoreSeen = -1;
    f.motor->OnPrepareNewGame.Subscribe(&f, [&](bool) {
        guardOpen = !f.hub().isLevelEnded;
        scoreSeen = f.datas().nScore;
    });
    // The playing game has to be finished first, as PrepareNewGame is refused while PLAYING.
    f.motor->FinishGame(false);
    f.motor->StartGameInstantly(true);
    CHECK(guardOpen);
    // The run data subscribed during creation, ahead of this handler, so the 9 has already been
    // reset to 0 when the handler reads it.
    CHECK(scoreSeen == 0);
}

TEST_CASE("the first frame initialises the game and starts the first level without a menu") {
    FlowWorld f;
    f.AddLevelManager();
    // Creation only wires things up; code that runs between creation and the first frame can still
    // subscribe in time for the first preparation.
    CHECK(f.motor->GetState() == GameState::NONE);  // nothing happens before the first frame
    Journal j;
    RecordMotor(*f.motor, j);
    f.step();
    Strings lines;
    for (const std::string& e : j.entries)
        if (e.rfind("log ", 0) == 0) lines.push_back(e);
    // The Current Level line sits between PREPARING_NEW_GAME and READY_TO_RUN, so it is written
    // while the preparation is being handled. The number in front of it is 1/60 as a float, one
    // frame's time.
    CHECK(lines == Strings{Set("INITIALIZED"), Op("StartGameInstantly"), Op("PrepareNewGame"),
                           Set("PREPARING_NEW_GAME"),
                           "log 0.016666668 <color='white'>Current Level</color>: 1",
                           Set("READY_TO_RUN"), Op("StartGame"), Set("STARTING_TO_RUN"),
                           Set("PLAYING")});
    CHECK(f.motor->GetState() == GameState::PLAYING);
    f.step(3);
    CHECK(f.motor->GetState() == GameState::PLAYING);  // once only
}

TEST_CASE("a level manager without a motor does nothing on its first frame") {
    Engine::Input::Reset();
    // A bare TestWorld instead of a FlowWorld, so there is no motor to find. The components are
    // still created, and the first frame must pass without a start.
    TestWorld w;
    LevelManager& lm = w.scene().CreateObject("LevelManager").AddComponent<LevelManager>();
    w.step(2);
    CHECK(lm.controller.Get() != nullptr);
    CHECK(lm.datas->nLevelNumber == 1);
}

TEST_CASE("a draw finishes the game as a win inside its own raise") {
    FlowWorld f;
    f.AddLevelManager();
    f.step();
    Journal j;
    RecordMotor(*f.motor, j);
    RecordHub(f.hub(), j);
    int scoreUpdates = 0;
    f.hub().OnScoreValueUpdated.Subscribe(&scoreUpdates, [&] { ++scoreUpdates; });
    f.hub().DrawLevel();
    // LevelDraw comes last although it was raised first: the manager subscribed to the hub before
    // the recorder and finishes the game inside its handler, so the motor's entries get in ahead.
    CHECK(Without(j.entries, "log ") ==
          Strings{"StateChange PLAYING>FINISHED", "FinishGame true", "LevelDraw"});
    CHECK(f.motor->GetState() == GameState::FINISHED);
    CHECK(scoreUpdates == 1);
}

TEST_CASE("a finished game reports an ad offer when coins were earned, then the screen visit") {
    // `standard` lists the analytics events in the order sent. An offer needs more than 0 coins,
    // so 0 and the negative count give just the screen visit.
    struct Row {
        bool bWin;
        int nCoins;
        Strings standard;
    };
    const std::string offer = "ad_offer network=78 placement_id=OfferDoubleCoins rewarded=true";
    const std::vector<Row> rows = {
        {true, 0, {"screen_visit screen_name=Win"}},
        {false, 0, {"screen_visit screen_name=Lose"}},
        {true, 3, {offer, "screen_visit screen_name=Win"}},
        {false, 1, {offer, "screen_visit screen_name=Lose"}},
        {true, -2, {"screen_visit screen_name=Win"}},
    };
    for (const Row& row : rows) {
        INFO("win ", row.bWin, " coins ", row.nCoins);
        FlowWorld f;
        ServicesFixture services;
        f.world.scene().CreateObject("Analytics").AddComponent<AnalyticsManager>().bIsEnabled =
            true;
        f.AddLevelManager();
        f.step();
        // Set on the running game right before the finish, because the offer is decided from the
        // run data at that moment.
        f.datas().nCoins = row.nCoins;
        f.motor->FinishGame(row.bWin);
        CHECK(services.analytics.Summary("standard") == row.standard);
    }
}

TEST_CASE("reaching the podium plays one short strong pulse") {
    FlowWorld f;
    ServicesFixture services;
    f.AddLevelManager();
    f.step();
    f.hub().LevelEndPodiumReached();
    const auto& played = Services::Haptics::Recorded();
    // REQUIRE stops the case here if nothing was played, before played[0] is read.
    REQUIRE(played.size() == 1);
    CHECK(played[0].amplitude == doctest::Approx(1.0f));
    CHECK(played[0].frequency == doctest::Approx(0.15f));
}

TEST_CASE("a disabled level manager hears neither the motor nor the hub") {
    FlowWorld f;
    f.AddLevelManager();
    f.step();
    // Only the manager is switched off; the hub stays enabled and still raises its event.
    f.manager->SetEnabled(false);
    int scoreUpdates = 0;
    f.hub().OnScoreValueUpdated.Subscribe(&scoreUpdates, [&] { ++scoreUpdates; });
    f.hub().DrawLevel();
    // In the draw case the same call finished the game, so a state of PLAYING shows that the
    // manager no longer listens to the hub.
    CHECK(f.motor->GetState() == GameState::PLAYING);
    f.motor->FinishGame(false);
    // The motor did finish, yet no score update follows: that raise comes from the manager's
    // handler of the finish, not from the motor or the hub.
    CHECK(scoreUpdates == 0);
}
