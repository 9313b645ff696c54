/*
 * Checks which state changes GameMotor accepts and the exact order in which it writes log lines
 * and raises events. A table drives single calls from a forced start state, with a Journal
 * collecting log lines and events as strings in one list. The later cases look at what handlers
 * see during a raise, at a transition started from inside a handler, at the playing test, at the
 * state names and at the engine settings made on creation. Log and event order is part of the
 * contract here, so swapping two steps in the motor breaks rows even when the final state is
 * right.
 */
#include <doctest/doctest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/FlowWorld.h"

using namespace Tavrik;
using namespace Tavrik::Testing;
using Strings = std::vector<std::string>;
using GS = GameState;

namespace {

// One call on a motor forced into `start`. A refused call is a row whose `expected` holds only the
// Op line and whose `end` equals `start`; `op` is just the label shown when a check fails.
struct Row {
    GS start;
    const char* op;
    std::function<void(GameMotor&)> call;
    Strings expected;  // log lines and events, in order
    GS end;
};

// Spells the entry for a state change, so SC(GS::NONE, GS::PLAYING) gives "StateChange
// NONE>PLAYING". It must match the text the recorder writes, since entries are compared as whole
// strings.
std::string SC(GS a, GS b) {
    return "StateChange " + GameStateName(a) + ">" + GameStateName(b);
}

// The full run of PrepareNewGame(r) from state `from`, after its own log line.
Strings Preparing(GS from, bool r) {
    // The PrepareNewGame event falls between the two state changes, while ReadyToRun comes after
    // the second, so its handlers find a motor that can already be started.
    return {Set("PREPARING_NEW_GAME"),
            SC(from, GS::PREPARING_NEW_GAME),
            "PrepareNewGame " + B(r),
            Set("READY_TO_RUN"),
            SC(GS::PREPARING_NEW_GAME, GS::READY_TO_RUN),
            "ReadyToRun"};
}
// Takes no start state because StartGame is accepted from READY_TO_RUN only in these rows. The
// event comes before PLAYING is set, and no event of its own follows PLAYING, only the
// StateChange.
Strings Starting() {
    return {Set("STARTING_TO_RUN"), SC(GS::READY_TO_RUN, GS::STARTING_TO_RUN), "StartGame",
            Set("PLAYING"), SC(GS::STARTING_TO_RUN, GS::PLAYING)};
}
// Joins lists in the order given. The helpers return whole vectors, which cannot be spliced into a
// braced list of strings, so a row wraps its loose lines in inner braces and passes everything
// through here.
Strings Cat(std::initializer_list<Strings> parts) {
    Strings out;
    for (const Strings& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    // For StartGameInstantly from INITIALIZED this yields 2 Op lines, 6 preparing entries, 1 Op
    // line and 5 starting entries, 14 in all.
    return out;
}

}  // namespace

TEST_CASE("every transition writes its line before its guard, then raises its events in order") {
    // The factories capture their argument by value because the returned lambda is stored in a Row
    // and runs long after the factory call has ended.
    auto prepare = [](bool r) { return [r](GameMotor& m) { m.PrepareNewGame(r); }; };
    auto start = [](GameMotor& m) { m.StartGame(); };
    auto instantly = [](bool r) { return [r](GameMotor& m) { m.StartGameInstantly(r); }; };
    auto pause = [](GameMotor& m) { m.PauseGame(); };
    auto resume = [](GameMotor& m) { m.ResumeGame(); };
    auto revive = [](GameMotor& m) { m.ReviveGame(); };
    auto waitUser = [](bool w) { return [w](GameMotor& m) { m.FinishGameWaitUserAction(w); }; };
    auto finish = [](bool w) { return [w](GameMotor& m) { m.FinishGame(w); }; };
    auto exitGame = [](bool p) { return [p](GameMotor& m) { m.ExitGame(p); }; };

    // Refused calls are listed beside accepted ones because a refusal must still leave its Op
    // line: the log shows that a call was made, even when the guard then drops it.
    const std::vector<Row> rows = {
        {GS::NONE, "PrepareNewGame(false)", prepare(false),
         Cat({{Op("PrepareNewGame")}, Preparing(GS::NONE, false)}), GS::READY_TO_RUN},
        {GS::FINISHED, "PrepareNewGame(true)", prepare(true),
         Cat({{Op("PrepareNewGame")}, Preparing(GS::FINISHED, true)}), GS::READY_TO_RUN},
        {GS::READY_TO_RUN,
         "PrepareNewGame(true)",
         prepare(true),
         {Op("PrepareNewGame")},
         GS::READY_TO_RUN},
        {GS::READY_TO_RUN, "StartGame", start, Cat({{Op("StartGame")}, Starting()}), GS::PLAYING},
        {GS::PLAYING, "StartGame", start, {Op("StartGame")}, GS::PLAYING},
        {GS::FINISHED, "StartGame", start, {Op("StartGame")}, GS::FINISHED},
        {GS::NONE, "StartGame", start, {Op("StartGame")}, GS::NONE},
        {GS::INITIALIZED, "StartGameInstantly(false)", instantly(false),
         Cat({{Op("StartGameInstantly"), Op("PrepareNewGame")},
              Preparing(GS::INITIALIZED, false),
              {Op("StartGame")},
              Starting()}),
         GS::PLAYING},
        // Already prepared: preparation is refused, the prepared level starts.
        {GS::READY_TO_RUN, "StartGameInstantly(true)", instantly(true),
         Cat({{Op("StartGameInstantly"), Op("PrepareNewGame"), Op("StartGame")}, Starting()}),
         GS::PLAYING},
        {GS::PLAYING,
         "PauseGame",
         pause,
         {Op("PauseGame"), Set("PAUSED"), SC(GS::PLAYING, GS::PAUSED), "PauseGame"},
         GS::PAUSED},
        {GS::PLAYING_TUTORIAL,
         "PauseGame",
         pause,
         {Op("PauseGame"), Set("PAUSED"), SC(GS::PLAYING_TUTORIAL, GS::PAUSED), "PauseGame"},
         GS::PAUSED},
        {GS::PAUSED, "PauseGame", pause, {Op("PauseGame")}, GS::PAUSED},
        {GS::READY_TO_RUN, "PauseGame", pause, {Op("PauseGame")}, GS::READY_TO_RUN},
        {GS::STARTING_TO_RUN, "PauseGame", pause, {Op("PauseGame")}, GS::STARTING_TO_RUN},
        {GS::PAUSED,
         "ResumeGame",
         resume,
         {Op("ResumeGame"), Set("RESUMING"), SC(GS::PAUSED, GS::RESUMING), "ResumeGame",
          Set("PLAYING"), SC(GS::RESUMING, GS::PLAYING)},
         GS::PLAYING},
        {GS::PLAYING, "ResumeGame", resume, {Op("ResumeGame")}, GS::PLAYING},
        {GS::FINISHED_WAITING_USER_ACTION,
         "ReviveGame",
         revive,
         {Op("ReviveGame"), Set("REVIVEING"), SC(GS::FINISHED_WAITING_USER_ACTION, GS::REVIVEING),
          "ReviveGame", Set("PLAYING"), SC(GS::REVIVEING, GS::PLAYING)},
         GS::PLAYING},
        {GS::FINISHED, "ReviveGame", revive, {Op("ReviveGame")}, GS::FINISHED},
        {GS::PLAYING,
         "FinishGameWaitUserAction(false)",
         waitUser(false),
         {Op("FinishGameWaitUserAction"), Set("FINISHED_WAITING_USER_ACTION"),
          SC(GS::PLAYING, GS::FINISHED_WAITING_USER_ACTION), "FinishGameWaitUserAction false"},
         GS::FINISHED_WAITING_USER_ACTION},
        {GS::FINISHED_WAITING_USER_ACTION,
         "FinishGameWaitUserAction(true)",
         waitUser(true),
         {Op("FinishGameWaitUserAction")},
         GS::FINISHED_WAITING_USER_ACTION},
        {GS::PLAYING,
         "FinishGame(true)",
         finish(true),
         {Op("FinishGame"), Set("FINISHED"), SC(GS::PLAYING, GS::FINISHED), "FinishGame true"},
         GS::FINISHED},
        {GS::PAUSED,
         "FinishGame(false)",
         finish(false),
         {Op("FinishGame"), Set("FINISHED"), SC(GS::PAUSED, GS::FINISHED), "FinishGame false"},
         GS::FINISHED},
        {GS::FINISHED, "FinishGame(true)", finish(true), {Op("FinishGame")}, GS::FINISHED},
        {GS::PLAYING,
         "ExitGame(false)",
         exitGame(false),
         {Op("ExitGame"), Set("NONE"), SC(GS::PLAYING, GS::NONE), "ExitGame"},
         GS::NONE},
        {GS::NONE,
         "ExitGame(false)",
         exitGame(false),
         {Op("ExitGame"), Set("NONE"), SC(GS::NONE, GS::NONE), "ExitGame"},
         GS::NONE},
        {GS::PLAYING, "ExitGame(true)", exitGame(true),
         Cat({{Op("ExitGame"), Set("NONE"), SC(GS::PLAYING, GS::NONE), "ExitGame",
               Op("PrepareNewGame")},
              Preparing(GS::NONE, false)}),
         GS::READY_TO_RUN},
        // Exit passes through NONE, so even a prepared game is prepared again.
        {GS::READY_TO_RUN, "ExitGame(true)", exitGame(true),
         Cat({{Op("ExitGame"), Set("NONE"), SC(GS::READY_TO_RUN, GS::NONE), "ExitGame",
               Op("PrepareNewGame")},
              Preparing(GS::NONE, false)}),
         GS::READY_TO_RUN},
        // SetState has no guard.
        {GS::PLAYING,
         "SetState(PLAYING)",
         [](GameMotor& m) { m.SetState(GS::PLAYING); },
         {Set("PLAYING"), SC(GS::PLAYING, GS::PLAYING)},
         GS::PLAYING},
    };

    for (const Row& row : rows) {
        // A new world for each row keeps subscriptions, stored values and motor state of one row
        // out of the next.
        FlowWorld f;
        Journal j;
        RecordMotor(*f.motor, j);
        // Writes the field directly. Going through SetState would log and raise a StateChange, and
        // the recorder is already attached, so the journal would start with entries no row
        // expects.
        f.motor->gameState = row.start;
        row.call(*f.motor);
        // Must stand before the checks in the same scope, as doctest attaches it only to failures
        // that come while it is alive.
        INFO(GameStateName(row.start), " -> ", row.op);
        CHECK(j.entries == row.expected);
        CHECK(f.motor->GetState() == row.end);
    }
}

TEST_CASE("handlers of a transition's own event see the transient state already stored") {
    FlowWorld f;
    GameMotor& m = *f.motor;
    std::vector<std::string> seen;
    // Reads the state at the moment of the raise, not after the call, which is what tells a
    // transient state from the final one.
    auto note = [&](const char* ev) {
        seen.push_back(std::string(ev) + "@" + GameStateName(m.GetState()));
    };
    m.OnPrepareNewGame.Subscribe(&seen, [&](bool) { note("Prepare"); });
    m.OnReadyToRun.Subscribe(&seen, [&] { note("Ready"); });
    m.OnStartGame.Subscribe(&seen, [&] { note("Start"); });
    m.OnResumeGame.Subscribe(&seen, [&] { note("Resume"); });
    m.OnReviveGame.Subscribe(&seen, [&] { note("Revive"); });
    // The calls form one legal path: PLAYING, PAUSED, PLAYING, FINISHED_WAITING_USER_ACTION,
    // PLAYING. If one of them were refused, a later entry would be missing from `seen`.
    m.StartGameInstantly(false);
    m.PauseGame();
    m.ResumeGame();
    m.FinishGameWaitUserAction(false);
    m.ReviveGame();
    // A handler of OnResumeGame therefore runs in RESUMING and gets false from IsPlaying; PLAYING
    // is stored only once the raise has returned.
    CHECK(seen == Strings{"Prepare@PREPARING_NEW_GAME", "Ready@READY_TO_RUN",
                          "Start@STARTING_TO_RUN", "Resume@RESUMING", "Revive@REVIVEING"});
}

TEST_CASE("a transition started inside a handler runs to completion there") {
    FlowWorld f;
    Journal j;
    // The nested StartGame passes its guard because READY_TO_RUN is stored before ReadyToRun is
    // raised. Handlers run synchronously in subscription order, so a later subscriber can hear
    // ReadyToRun while the motor is already PLAYING.
    GameMotor& m = *f.motor;
    // A menu-less start: whoever hears ReadyToRun starts the game at once.
    m.OnReadyToRun.Subscribe(&f, [&m] { m.StartGame(); });
    RecordMotor(m, j);  // subscribed after: sees ReadyToRun only once the start is done
    m.PrepareNewGame(false);
    // The starter, subscribed first, runs the whole start inside the ReadyToRun raise;
    // the recorder hears ReadyToRun only after it.
    CHECK(j.entries == Strings{Op("PrepareNewGame"), Set("PREPARING_NEW_GAME"),
                               SC(GS::NONE, GS::PREPARING_NEW_GAME), "PrepareNewGame false",
                               Set("READY_TO_RUN"), SC(GS::PREPARING_NEW_GAME, GS::READY_TO_RUN),
                               Op("StartGame"), Set("STARTING_TO_RUN"),
                               SC(GS::READY_TO_RUN, GS::STARTING_TO_RUN), "StartGame",
                               Set("PLAYING"), SC(GS::STARTING_TO_RUN, GS::PLAYING), "ReadyToRun"});
    // The nested start has the last word: PrepareNewGame must not store a state after raising
    // ReadyToRun, or it would overwrite PLAYING.
    CHECK(m.GetState() == GS::PLAYING);
}

TEST_CASE("IsPlaying holds in PLAYING and PLAYING_TUTORIAL only") {
    FlowWorld f;
    // Walks the states by number, so a state added inside this range is covered without naming it;
    // one numbered above 12 needs a higher bound.
    for (int v = 0; v <= 12; ++v) {
        GS gs = static_cast<GS>(v);
        f.motor->gameState = gs;
        INFO(GameStateName(gs));
        CHECK(f.motor->IsPlaying() == (gs == GS::PLAYING || gs == GS::PLAYING_TUTORIAL));
    }
}

TEST_CASE("state names are the log's words; an unknown value is written as its number") {
    CHECK(GameStateName(GS::FINISHED_WAITING_USER_ACTION) == "FINISHED_WAITING_USER_ACTION");
    // The spelling is part of the log output, so correcting it in the name function would change
    // the lines the other cases compare.
    CHECK(GameStateName(GS::REVIVEING) == "REVIVEING");
    // 42 has no name, and the digits keep such a log line readable instead of leaving a blank.
    CHECK(GameStateName(static_cast<GS>(42)) == "42");
}

TEST_CASE("creating the motor asks the engine for 60 frames per second and no screen sleep") {
    FlowWorld f;
    // Nothing is called on the motor first: building the FlowWorld is enough for both settings to
    // be in place.
    CHECK(f.world.engine.TargetFrameRate() == 60);
    CHECK(f.world.engine.SleepTimeout() == -1);
}
