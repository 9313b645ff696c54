/*
 * Checks the hub that announces how a level ends and how stages and levels change. The three end
 * calls share one flag, isLevelEnded: the first call sets it, logs and raises, and later ones are
 * dropped until the motor prepares a new game. Stage and level changes have no such guard. The hub
 * comes with the level manager, whose own reactions add log lines that the cases filter out.
 */
#include <doctest/doctest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/FlowWorld.h"

using namespace Tavrik;
using namespace Tavrik::Testing;
using Strings = std::vector<std::string>;

namespace {

// Whole journal entries, with the "log " prefix and the colour tags, because they are compared for
// equality.
const std::string kFailedLine = "log <color='purple'>LevelEventsManager OnLevelFailed</color>";
const std::string kCompletedLine =
    "log <color='purple'>LevelEventsManager OnLevelCompleted</color>";
const std::string kDrawLine = "log <color='purple'>LevelEventsManager OnLevelDraw</color>";

}  // namespace

TEST_CASE("only the first end of a level logs and raises; the next preparation opens the guard") {
    enum End { Fail, Complete, Draw };
    // `calls` are made in order on one hub; `expected` holds just the log line and the event of
    // the first.
    struct Row {
        std::vector<End> calls;
        Strings expected;
    };
    const std::vector<Row> rows = {
        {{Fail}, {kFailedLine, "LevelFailed"}},
        {{Complete}, {kCompletedLine, "LevelCompleted"}},
        {{Draw}, {kDrawLine, "LevelDraw"}},
        {{Fail, Fail}, {kFailedLine, "LevelFailed"}},
        {{Fail, Complete}, {kFailedLine, "LevelFailed"}},
        {{Complete, Fail, Draw}, {kCompletedLine, "LevelCompleted"}},
        {{Draw, Complete}, {kDrawLine, "LevelDraw"}},
    };
    for (const Row& row : rows) {
        FlowWorld f;
        f.AddLevelManager();
        Journal j;
        RecordHub(f.hub(), j);
        for (End e : row.calls) {
            if (e == Fail) f.hub().FailLevel();
            if (e == Complete) f.hub().CompleteLevel();
            if (e == Draw) f.hub().DrawLevel();
        }
        // A draw also finishes the game at once; only the hub's own lines count here.
        Strings hubOnly;
        // Keeps events, which have no "log " prefix, and log lines naming LevelEventsManager.
        // rfind with position 0 is a prefix test.
        for (const std::string& e : j.entries)
            if (e.rfind("log ", 0) != 0 || e.find("LevelEventsManager") != std::string::npos)
                hubOnly.push_back(e);
        CHECK(hubOnly == row.expected);
        CHECK(f.hub().isLevelEnded);

        // A new game clears the guard before anything else hears of it.
        j.Clear();
        // Forces a state that PrepareNewGame accepts, whatever the row's calls left behind; a
        // refused preparation would raise nothing and the flag would stay set.
        f.motor->gameState = GameState::FINISHED;
        f.motor->PrepareNewGame(true);
        CHECK_FALSE(f.hub().isLevelEnded);
        f.hub().CompleteLevel();
        // The event is the last entry, so the reopened guard lets a full end through, log line
        // first.
        CHECK(j.entries.back() == "LevelCompleted");
    }
}

TEST_CASE("a handler that ends the level again during the raise is refused") {
    FlowWorld f;
    f.AddLevelManager();
    LevelController& hub = f.hub();
    Journal j;
    // Works only if the hub sets isLevelEnded before it raises. Were the flag set afterwards, the
    // nested CompleteLevel would pass and "LevelCompleted" would turn up in `own`.
    hub.OnLevelFailed.Subscribe(&f, [&hub] { hub.CompleteLevel(); });
    RecordHub(hub, j);
    hub.FailLevel();
    // (The level manager finishes the game inside the raise; its lines are left out.)
    Strings own;
    for (const std::string& e : j.entries)
        if (e == kFailedLine || e.rfind("log ", 0) != 0) own.push_back(e);
    CHECK(own == Strings{kFailedLine, "LevelFailed"});
}

TEST_CASE("a disabled hub no longer hears new games, so its guard stays closed") {
    FlowWorld f;
    f.AddLevelManager();
    f.hub().FailLevel();
    f.hub().SetEnabled(false);
    f.motor->PrepareNewGame(false);
    CHECK(f.hub().isLevelEnded);
    f.hub().SetEnabled(true);
    // The preparation above was accepted by the motor and left it READY_TO_RUN, where another one
    // is refused, so the state is put back before the enabled hub can hear a new game.
    f.motor->gameState = GameState::FINISHED;
    f.motor->PrepareNewGame(false);
    CHECK_FALSE(f.hub().isLevelEnded);
}

TEST_CASE("stage and level changes log their number and raise every time") {
    FlowWorld f;
    f.AddLevelManager();
    Journal j;
    RecordHub(f.hub(), j);
    // The repeated 2 shows that equal numbers are not merged, and the -1 below that the number is
    // passed on without a range check.
    f.hub().CompleteStage(2);
    f.hub().CompleteStage(2);
    f.hub().ChangeStage(-1);
    f.hub().ChangeLevel(17);
    CHECK(j.entries == Strings{"log <color='purple'>LevelEventsManager OnStageCompleted: </color>2",
                               "StageCompleted 2",
                               "log <color='purple'>LevelEventsManager OnStageCompleted: </color>2",
                               "StageCompleted 2",
                               "log <color='purple'>LevelEventsManager OnStageChanged: </color>-1",
                               "StageChanged -1",
                               "log <color='purple'>LevelEventsManager OnLevelChanged: </color>17",
                               "LevelChanged 17"});
}
