/*
 * Checks the data of the current run: where the level number and shield charges come from, what a
 * reset clears, what a finished game writes to the statistics, how earnings are saved and which
 * press counts as a level's first touch. Preferences set before AddLevelManager are read at
 * creation; those set later take effect at the next reset, finish or query. Cases that need a
 * running game call step once, because the first frame prepares and starts the level. Touch cases
 * feed Input and then step, as presses are looked at once per frame.
 */
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "platform/PreferenceStore.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "support/FlowWorld.h"

using namespace Tavrik;
using namespace Tavrik::Testing;
using Engine::Input;
using Engine::Preferences;
using Strings = std::vector<std::string>;

namespace {

// Counts whole entries equal to `what`, not substrings; each comparison adds 0 or 1.
int Count(const Strings& s, const std::string& what) {
    int n = 0;
    for (const std::string& e : s)
        n += e == what;
    return n;
}

}  // namespace

TEST_CASE("a fresh install plays level 1 with the stored shield charges") {
    FlowWorld f;
    f.AddLevelManager();
    LevelData& d = f.datas();
    // The level to play is the stored maximum plus one, so an empty store gives 0 + 1 = 1.
    CHECK(d.nLevelNumber == 1);
    CHECK(d.nPlayerShieldLevel == 1);
    CHECK(d.nStagesCount == 3);
    CHECK(d.fRoadChunksVertOffset == doctest::Approx(0.001f));
    CHECK(d.fHoverPlatIdealJumpDistanceFromSpring == doctest::Approx(7.25f));
}

TEST_CASE("the first level continues from the stored maximum finished level") {
    FlowWorld f;
    // Set before AddLevelManager, since creating the run data reads both keys: 6 + 1 = 7 for the
    // level, and 4 charges as they stand.
    Preferences().SetInt("Stats_MaxFinishedLevel", 6);
    Preferences().SetInt("ShieldLevel", 4);
    f.AddLevelManager();
    CHECK(f.datas().nLevelNumber == 7);
    CHECK(f.datas().nPlayerShieldLevel == 4);
}

TEST_CASE("a corrupt negative maximum finished level still starts at level 1") {
    FlowWorld f;
    // Must exist before the level manager, as the bad value is reported while the run data is
    // being created.
    Engine::RecordingLogSink log;
    Preferences().SetInt("Stats_MaxFinishedLevel", -40);
    f.AddLevelManager();
    // Plain addition would give -40 + 1 = -39; the result is held at level 1 and the stored value
    // goes to the log.
    CHECK(f.datas().nLevelNumber == 1);
    CHECK(log.Contains("Stats_MaxFinishedLevel -40"));
}

TEST_CASE("ResetValues clears the run and leaves the earnings and leaderboard number") {
    FlowWorld f;
    f.AddLevelManager();
    LevelData& d = f.datas();
    // Both passes use the same object, so each one first dirties the fields again and does not
    // lean on what the other left.
    for (bool increase : {false, true}) {
        INFO("bIncreaseLevel ", increase);
        Preferences().SetInt("Stats_MaxFinishedLevel", 3);
        Preferences().SetInt("ShieldLevel", 5);
        // Differs from the stored 3 + 1 so that the passes can be told apart: with true the number
        // is read anew and becomes 4, with false it stays 9.
        d.nLevelNumber = 9;
        d.nScore = 12;
        d.bIsFirstTouchOccured = d.bIsLevelFinished = true;
        d.nStageNumber = 3;
        d.fRunDuration = 4.5f;
        d.nExtraStartingLevel = d.nExtraRange = d.nExtraShield = 2;
        d.nJumpUpRampsCountInLevel = d.nSpeedUpTriggersCountInLevel = 3;
        d.nMovingObstaclesCountInLevel = 3;
        d.nCoins = d.nGems = d.nMagicBoxes = d.nReviveCount = 7;
        d.playerScoreNumber = 8;
        d.nPlayerFinishLevel = 6;
        // Set away from the stored 5, so the check below holds only if the reset reads ShieldLevel
        // again.
        d.nPlayerShieldLevel = 0;

        d.ResetValues(increase);

        CHECK(d.nLevelNumber == (increase ? 4 : 9));
        CHECK(d.nScore == 0);
        CHECK_FALSE(d.bIsFirstTouchOccured);
        CHECK_FALSE(d.bIsLevelFinished);
        CHECK(d.nStageNumber == 1);
        CHECK(d.fRunDuration == 0);
        // The three fields held 2 each, so one forgotten in the reset would leave a sum of 2.
        CHECK(d.nExtraStartingLevel + d.nExtraRange + d.nExtraShield == 0);
        CHECK(d.nJumpUpRampsCountInLevel + d.nSpeedUpTriggersCountInLevel +
                  d.nMovingObstaclesCountInLevel ==
              0);
        CHECK(d.nPlayerShieldLevel == 5);
        // Four fields of 7 make 28: coins, gems, boxes and the revive count outlive the reset, and
        // whoever needs them at zero must clear them elsewhere.
        CHECK(d.nCoins + d.nGems + d.nMagicBoxes + d.nReviveCount == 28);
        CHECK(d.playerScoreNumber == 8);
        CHECK(d.nPlayerFinishLevel == 6);
    }
}

TEST_CASE("won, lost and rematched levels move the level number and the statistics") {
    // doctest runs the case from the top for each SUBCASE, so every one begins in a new world at
    // level 1.
    FlowWorld f;
    f.AddLevelManager();
    f.step();  // PLAYING level 1
    LevelData& d = f.datas();
    Journal j;

    SUBCASE("a win stores the level, advances at once, and the next game is the next level") {
        d.nScore = 30;
        f.motor->FinishGame(true);
        CHECK(f.stats->GetMaxFinishedLevel() == 1);
        CHECK(f.stats->GetLastFinishedLevel() == 1);
        CHECK(f.stats->GetHighscore() == 30);
        CHECK(f.stats->GetPlayedGamesCount() == 1);
        // The win has already moved the number on. The next game computes it again from the store,
        // 1 + 1 = 2, instead of adding one more, so the level does not advance twice.
        CHECK(d.nLevelNumber == 2);
        f.motor->StartGameInstantly(false);
        CHECK(d.nLevelNumber == 2);
        // A later win of a lower level still rewrites both statistics.
        d.nLevelNumber = 1;
        f.motor->FinishGame(true);
        CHECK(f.stats->GetMaxFinishedLevel() == 1);
        CHECK(f.stats->GetPlayedGamesCount() == 2);
    }
    SUBCASE("a loss counts a game and nothing else; a rematch replays the same level") {
        Preferences().SetInt("Stats_MaxFinishedLevel", 4);  // as if level 5 were being played
        d.nLevelNumber = 5;
        f.motor->FinishGame(false);
        CHECK(f.stats->GetPlayedGamesCount() == 1);
        CHECK(f.stats->GetMaxFinishedLevel() == 4);
        CHECK(d.nLevelNumber == 5);
        // Changed between the two games to show that a rematch keeps the level number but still
        // fetches the shield charges from the store.
        Preferences().SetInt("ShieldLevel", 3);
        d.nScore = 4;
        d.bIsFirstTouchOccured = true;
        f.motor->StartGameInstantly(true);
        CHECK(d.nLevelNumber == 5);
        CHECK(d.nScore == 0);
        CHECK_FALSE(d.bIsFirstTouchOccured);
        CHECK(d.nPlayerShieldLevel == 3);
    }
    SUBCASE("a non-rematch preparation after a loss arrives at the same level from the store") {
        Preferences().SetInt("Stats_MaxFinishedLevel", 4);
        d.nLevelNumber = 5;
        f.motor->FinishGame(false);
        d.nLevelNumber = 99;  // whatever the run held, the store decides
        // Exit goes through NONE and prepares with false, so the number is computed as 4 + 1 = 5
        // and the 99 is lost.
        f.motor->ExitGame(true);
        CHECK(d.nLevelNumber == 5);
    }
}

TEST_CASE("game finish writes its lines, then adds the run duration to the stored total") {
    FlowWorld f;
    f.AddLevelManager();
    f.step();
    Journal j;
    // Set after the first frame and before the finish, which reads the total from the store at
    // that moment.
    Preferences().SetFloat("Stats_TotalPlayDuration", 2.5f);
    f.datas().fRunDuration = 1.25f;
    f.datas().nLevelNumber = 3;
    f.motor->FinishGame(true);
    Strings lines;
    // Drops the motor's own lines, leaving those written by the handlers of the finish.
    for (const std::string& e : j.entries)
        if (e.find("GameMotor") == std::string::npos) lines.push_back(e);
    // A score of 0 does not beat the stored 0, so no highscore line.
    CHECK(lines == Strings{"log UpdatePlayerStats level:3",
                           "log GameInstanceData: UpdatePlayerStats",
                           "log <color='blue'>StoragePlayedGamesCountChanged</color>",
                           "log Total Play Duration: 2.5"});
    // The logged 2.5 is the total before the addition; 2.5 + 1.25 = 3.75 is what ends up stored.
    CHECK(f.stats->GetTotalPlayDuration() == doctest::Approx(3.75f));
}

TEST_CASE("run time accumulates while playing only and reaches the stored total") {
    FlowWorld f;
    f.AddLevelManager();
    f.step();  // PLAYING from here on
    LevelData& d = f.datas();
    // Starting the level and playing it happen in the same frame, so the duration need not be 0
    // here; the checks measure from this value.
    float base = d.fRunDuration;  // the first frame already played
    f.step(60);
    // 60 frames of 1/60 second. The tolerance allows for rounding, as the duration is a sum of
    // many small floats.
    CHECK(d.fRunDuration - base == doctest::Approx(1.0f).epsilon(0.001));
    f.motor->PauseGame();
    f.step(30);
    CHECK(d.fRunDuration - base == doctest::Approx(1.0f).epsilon(0.001));
    f.motor->ResumeGame();
    f.step(30);
    f.motor->FinishGame(false);
    float run = d.fRunDuration;
    CHECK(run - base == doctest::Approx(1.5f).epsilon(0.001));
    // The store held no play time before, so the new total is just this run, including the first
    // frame.
    CHECK(f.stats->GetTotalPlayDuration() == doctest::Approx(run));
    f.step(30);  // finished: no longer counting
    // Exact comparison is right here, because a finished game must not touch the value at all.
    CHECK(d.fRunDuration == run);
    f.motor->StartGameInstantly(true);
    CHECK(d.fRunDuration == 0);
}

TEST_CASE("saving a level's earnings rewrites coins and gems even when nothing was earned") {
    FlowWorld f;
    f.AddLevelManager();
    Journal j;
    // With nothing earned both counts are still written, which creates the keys and announces both
    // changes.
    f.datas().SaveEarningsOfCurrentInstance();
    CHECK(Preferences().HasKey("CoinsCount"));
    CHECK(Preferences().HasKey("GemsCount"));
    CHECK(j.entries == Strings{"log GameInstanceData: SaveEarningsOfCurrentInstance",
                               "log <color='blue'>StorageCoinsCountChanged</color>",
                               "log <color='blue'>StorageGemsCountChanged</color>"});
    f.datas().nCoins = 5;
    f.datas().nGems = 2;
    f.datas().SaveEarningsOfCurrentInstance();
    // Saving does not clear the run's counts, so a second call adds them again: 5 + 5 = 10 coins
    // and 2 + 2 = 4 gems. A level's earnings must be saved once.
    f.datas().SaveEarningsOfCurrentInstance();
    CHECK(f.inventory->GetCoinsCount() == 10);
    CHECK(f.inventory->GetGemsCount() == 4);
}

TEST_CASE("IsHighscore compares the run's score with the stored highscore, equal counts") {
    FlowWorld f;
    f.AddLevelManager();
    Preferences().SetInt("Stats_Highscore", 20);
    f.datas().nScore = 19;
    CHECK_FALSE(f.datas().IsHighscore());
    f.datas().nScore = 20;
    // Equal counts here, although a finish with an equal score writes no highscore line.
    CHECK(f.datas().IsHighscore());
}

// --- first touch ----------------------------------------------------------------
//
// Native builds (desktop window, headless) read the primary mouse button, which also
// feeds the finger the touch-presence test looks at; the browser build reads the
// first finger's began phase.

namespace {

// A running level with its hub journalled. `f` is declared before `j`, so the world is built first
// and the journal is destroyed before it.
struct TouchWorld {
    FlowWorld f;
    Journal j;
    TouchWorld() {
        f.AddLevelManager();
        f.step();  // PLAYING, waiting for the first touch
        RecordHub(f.hub(), j);
    }
    int touches() const { return Count(j.entries, "FirstTouchOccured"); }
};

}  // namespace

TEST_CASE("a press on the play field is the level's one first touch") {
    TouchWorld t;
    t.f.step(3);
    CHECK(t.touches() == 0);  // nothing pressed

    // The position is fed before the button, so that the press is judged at the right place within
    // the same frame.
    Input::FeedMousePosition({100, 300});
    Input::FeedMouseButton(0, true);
    t.f.step();
    CHECK(t.touches() == 1);
    CHECK(t.f.datas().bIsFirstTouchOccured);

    t.f.step(5);  // held
    // Released for a whole frame, which makes the next press a new one; it is ignored because
    // bIsFirstTouchOccured is already set.
    Input::FeedMouseButton(0, false);
    t.f.step();
    Input::FeedMouseButton(0, true);  // a second tap in the same level
    t.f.step();
    CHECK(t.touches() == 1);

    // The next level listens again.
    Input::FeedMouseButton(0, false);
    // Lets go before the level ends, so that the press after the restart begins in the new level.
    t.f.step();
    t.f.motor->FinishGame(true);
    t.f.motor->StartGameInstantly(false);
    CHECK_FALSE(t.f.datas().bIsFirstTouchOccured);
    Input::FeedMouseButton(0, true);
    t.f.step();
    CHECK(t.touches() == 2);
}

TEST_CASE("a tap shorter than a frame still counts as the first touch") {
    TouchWorld t;
    Input::FeedMouseButton(0, true);
    // Press and release arrive before a single frame runs. Input has to keep the press until that
    // frame; looking at the held state alone would miss the tap.
    Input::FeedMouseButton(0, false);
    t.f.step();
    CHECK(t.touches() == 1);
}

TEST_CASE("a finger without the mouse counts on a touch screen, not where the pointer is a mouse") {
    for (bool touchScreen : {false, true}) {
        CAPTURE(touchScreen);
        TouchWorld t;
        Input::SetTouchScreen(touchScreen);
        // Cuts the link by which the mouse feeds a finger, so that the touch fed below arrives
        // without any mouse button.
        Input::SetMouseActsAsTouch(false);
        Input::FeedTouch(3, {200, 400}, true);
        t.f.step();
        CHECK(t.touches() == (touchScreen ? 1 : 0));
        // A finger held from before is no new first touch on the next level either.
        t.f.step(3);
        CHECK(t.touches() == (touchScreen ? 1 : 0));
        Input::FeedTouch(3, {200, 400}, false);
        // Input is reached through static calls and does not belong to `t`, so the pass puts the
        // switches back itself.
        Input::SetMouseActsAsTouch(true);
        Input::SetTouchScreen(false);
    }
}

TEST_CASE("a mouse button without a finger is no touch") {
    TouchWorld t;
    Input::SetMouseActsAsTouch(false);
    Input::FeedMouseButton(0, true);
    t.f.step();
    // The button went down, yet no finger is present: on native builds a first touch needs both.
    CHECK(t.touches() == 0);
    Input::SetMouseActsAsTouch(true);
}

TEST_CASE("a press that starts over a button is no first touch") {
    TouchWorld t;
    Engine::Scene& scene = t.f.world.scene();
    Input::SetScreen({1080, 1920}, 1);
    scene.CreateObject("events").AddComponent<Engine::EventSystem>();
    Engine::GameObject& canvas = scene.CreateObject("canvas");
    canvas.AddComponent<Engine::Canvas>();
    Engine::GameObject& b = Engine::CreateUiObject(scene, "upgrade", &canvas.GetTransform());
    // The button covers 200 by 100 units around the middle of a 1080 by 1920 screen, so the press
    // at (540, 960) hits it and the later one at y = 300 does not.
    b.GetComponent<Engine::RectTransform>()->sizeDelta = {200, 100};
    b.AddComponent<Engine::Image>("button_face");
    b.AddComponent<Engine::Button>();
    t.f.step();

    Input::FeedMousePosition({540, 960});
    Input::FeedMouseButton(0, true);
    t.f.step();
    Input::FeedMouseButton(0, false);
    // Runs past the release as well, since neither the release nor the frames after it may turn
    // the button press into a first touch.
    t.f.step(2);
    CHECK(t.touches() == 0);
    CHECK_FALSE(t.f.datas().bIsFirstTouchOccured);

    // The same finger on the play field is the first touch.
    Input::FeedMousePosition({540, 300});
    // Counts because the press over the button did not use up the level's first touch.
    Input::FeedMouseButton(0, true);
    t.f.step();
    CHECK(t.touches() == 1);
}
