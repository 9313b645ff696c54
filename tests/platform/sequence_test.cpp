/*
 * Checks when coroutine sequences resume and what ends them. A Runner component holds the sequence
 * bodies and logs a line with the frame number at their steps; a test starts some, steps the world
 * frame by frame and compares the log. Frames are counted from 0 in a new TestWorld, so the
 * expected numbers follow from the steps taken so far. The scene's Sequences() gives the number
 * still running, which shows that ended or stopped ones are really gone.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Time.h"
#include "support/TestWorld.h"

using namespace Tavrik::Engine;
using Tavrik::Testing::TestWorld;

namespace {

// Records, per step of its sequences, the frame it ran in.
struct Runner : Component {
    std::vector<std::string> log;
    // Filled in by the test once StartSequence returns. The first step has already run by then, so
    // a body that reads this must wait a frame first.
    SequenceHandle handle;
    bool ready = false;

    void Note(const std::string& what) {
        log.push_back(what + "@" + std::to_string(Time::FrameCount()));
    }

    Sequence Steps() {
        Note("start");
        co_await NextFrame();
        Note("next");
        co_await WaitSeconds(0.5f);
        Note("half-second");
        // The condition reads the component through this, so the Runner has to be alive whenever
        // it is tested.
        co_await WaitUntil([this] { return ready; });
        Note("ready");
    }

    // Has no end of its own; it runs until it is stopped or its owner goes.
    Sequence Ticker(float seconds) {
        WaitSeconds wait(seconds);  // made once, awaited again and again
        for (;;) {
            co_await wait;
            Note("tick");
        }
    }

    Sequence Scaled() {
        co_await WaitSeconds(1.0f);
        Note("scaled");
    }
    Sequence Unscaled() {
        co_await WaitSecondsUnscaled(1.0f);
        Note("unscaled");
    }

    // Writes its note n frames after the start; with n = 0 it never suspends and is over before
    // StartSequence returns. The name is taken by value because the coroutine outlives the call
    // that made it.
    Sequence Frames(int n, std::string name) {
        for (int i = 0; i < n; ++i)
            co_await NextFrame();
        Note(name);
    }
    Sequence Waiter(SequenceHandle other) {
        co_await WaitFor(other);
        Note("waited");
    }
    // Takes a pointer and reads it a frame late, so it can be started before the handle it waits
    // for has been assigned.
    Sequence WaiterOn(const SequenceHandle* other) {
        co_await NextFrame();
        co_await WaitFor(*other);
        Note("waited");
    }

    // A stop from inside takes effect at the next co_await: a running coroutine cannot be
    // destroyed under itself, so the step goes on to its suspension and is not resumed.
    Sequence StopsItself() {
        co_await NextFrame();
        Note("before-stop");
        StopSequence(handle);
        co_await NextFrame();
        Note("after-stop");
    }

    // The note after SetActive(false) shows that the current step still finishes although its
    // owner has just gone inactive.
    Sequence DeactivatesOwner() {
        co_await NextFrame();
        GetGameObject().SetActive(false);
        Note("deactivated");
        co_await NextFrame();
        Note("after-deactivate");
    }
};

// Starts a sequence from inside a frame, as game code does.
struct FrameStarter : Component {
    Runner* runner = nullptr;
    bool started = false;
    void OnFrame() override {
        if (started) return;
        started = true;
        runner->StartSequence(runner->Frames(1, "one-frame"));
    }
};

Runner& MakeRunner(TestWorld& w, const std::string& name = "runner") {
    return w.scene().CreateObject(name).AddComponent<Runner>();
}

}  // namespace

TEST_CASE("a sequence runs its first step inline, then one wait per frame stage") {
    TestWorld w;
    Runner& r = MakeRunner(w);
    r.StartSequence(r.Steps());
    CHECK(r.log == std::vector<std::string>{"start@0"});
    w.step();
    CHECK(r.log.back() == "next@1");
    // 0.5 s of 1/60 s frames from frame 1: 30 frames later.
    w.step(29);
    // This is frame 30, one short of the 1 + 30 = 31 at which the wait ends.
    CHECK(r.log.back() == "next@1");
    w.step();
    CHECK(r.log.back() == "half-second@31");
    w.step(5);
    CHECK(r.log.back() == "half-second@31");
    // Set between frames 36 and 37, so the condition is first seen true in frame 37.
    r.ready = true;
    w.step();
    CHECK(r.log.back() == "ready@37");
    CHECK(w.scene().Sequences().Count() == 0);
}

TEST_CASE("a sequence started during a frame resumes in a later frame, never the same one") {
    TestWorld w;
    Runner& r = MakeRunner(w);
    w.scene().CreateObject("starter").AddComponent<FrameStarter>().runner = &r;
    w.step();
    // The start falls inside frame 1. Were NextFrame satisfied later in that same frame, the note
    // would already be here.
    CHECK(r.log.empty());
    w.step();
    CHECK(r.log == std::vector<std::string>{"one-frame@2"});
}

TEST_CASE("a prepared wait can be awaited again and again") {
    TestWorld w;
    Runner& r = MakeRunner(w);
    r.StartSequence(r.Ticker(0.25f));
    w.advance(1.0);
    // A quarter second is 15 frames, and each wait counts from the tick before it, so the ticks
    // stay evenly spaced.
    CHECK(r.log == std::vector<std::string>{"tick@15", "tick@30", "tick@45", "tick@60"});
}

TEST_CASE("game-time waits follow the time scale, unscaled waits do not") {
    struct Case {
        float scale;
        const char* scaledAt;    // frame of the 1 s scaled wait, or none
        const char* unscaledAt;  // frame of the 1 s unscaled wait
    };
    const Case cases[] = {
        {1.0f, "scaled@60", "unscaled@60"},
        {0.5f, "scaled@120", "unscaled@60"},
        {2.0f, "scaled@30", "unscaled@60"},
        {0.0f, nullptr, "unscaled@60"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.scale);
        TestWorld w;
        Time::SetTimeScale(c.scale);
        Runner& r = MakeRunner(w);
        r.StartSequence(r.Scaled());
        r.StartSequence(r.Unscaled());
        // Long enough for the slowest wait, 120 frames at half speed. At scale 0 game time stands
        // still and the scaled wait never ends, hence the null.
        w.step(200);
        std::vector<std::string> want = {c.unscaledAt};
        if (c.scaledAt) want.push_back(c.scaledAt);
        std::vector<std::string> got = r.log;
        // Sorted because the order of the two notes differs with the scale, and at scale 1 both
        // fall in frame 60.
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        CHECK(got == want);
    }
}

TEST_CASE("waiting for another sequence resumes the frame after it ended, whatever the order") {
    // Whichever is started first, the waiter must not notice the end within frame 3 itself, so
    // both orders give frame 4.
    for (bool waiterFirst : {true, false}) {
        CAPTURE(waiterFirst);
        TestWorld w;
        Runner& r = MakeRunner(w);
        if (waiterFirst) {
            r.StartSequence(r.WaiterOn(&r.handle));  // looks at the handle a frame later
            r.handle = r.StartSequence(r.Frames(3, "other"));
        } else {
            r.handle = r.StartSequence(r.Frames(3, "other"));
            r.StartSequence(r.WaiterOn(&r.handle));
        }
        w.step(5);
        CHECK(r.log == std::vector<std::string>{"other@3", "waited@4"});
    }

    // A sequence that is already over, or no sequence at all: the next frame.
    TestWorld w;
    Runner& r = MakeRunner(w);
    SequenceHandle over = r.StartSequence(r.Frames(0, "over"));
    r.StartSequence(r.Waiter(over));
    r.StartSequence(r.Waiter(SequenceHandle{}));
    w.step();
    CHECK(r.log == std::vector<std::string>{"over@0", "waited@1", "waited@1"});
}

TEST_CASE("sequences stop by handle, all at once, from inside, and with their object") {
    TestWorld w;
    Runner& r = MakeRunner(w);

    SequenceHandle h = r.StartSequence(r.Frames(2, "by-handle"));
    CHECK(w.scene().Sequences().IsRunning(h));
    w.step();
    r.StopSequence(h);
    CHECK_FALSE(w.scene().Sequences().IsRunning(h));
    r.StopSequence(h);  // twice is harmless

    r.StartSequence(r.Frames(2, "all-1"));
    r.StartSequence(r.Frames(2, "all-2"));
    r.StopAllSequences();

    r.handle = r.StartSequence(r.StopsItself());
    w.step(5);
    // The three sequences stopped above would have written in frames 2 and 3, so their absence
    // here shows that those stops held as well.
    CHECK(r.log == std::vector<std::string>{"before-stop@2"});
    CHECK(w.scene().Sequences().Count() == 0);

    // Deactivating the object ends them (also from inside); activating does not restart.
    r.log.clear();
    r.StartSequence(r.Frames(3, "through-parent"));
    r.StartSequence(r.DeactivatesOwner());
    w.step();
    // The other sequence was due in frame 9 and is ended by its neighbour's deactivation of the
    // object they share.
    CHECK(r.log == std::vector<std::string>{"deactivated@7"});
    r.GetGameObject().SetActive(true);
    w.step(5);
    CHECK(r.log == std::vector<std::string>{"deactivated@7"});
    CHECK(w.scene().Sequences().Count() == 0);

    // Through a parent.
    GameObject& parent = w.scene().CreateObject("parent");
    GameObject& child = w.scene().CreateObject("child", &parent.GetTransform());
    Runner& c = child.AddComponent<Runner>();
    c.StartSequence(c.Frames(2, "child"));
    // Off and on again with no frame between: the child's sequence must end even though the child
    // itself is never switched and is active again by the next frame.
    parent.SetActive(false);
    parent.SetActive(true);
    w.step(3);
    CHECK(c.log.empty());

    // With the component's object destroyed.
    Runner& d = MakeRunner(w, "doomed");
    d.StartSequence(d.Frames(100, "doomed"));
    w.scene().Destroy(d.GetGameObject());
    w.step();
    CHECK(w.scene().Sequences().Count() == 0);

    // A component that is only disabled keeps its sequences, as its object is still there.
    Runner& e = MakeRunner(w, "disabled");
    e.StartSequence(e.Frames(1, "still-runs"));
    e.SetEnabled(false);
    w.step();
    CHECK(e.log.size() == 1);

    // Stopping one owner's sequences leaves every other owner's alone, however
    // their starts were interleaved, and one that ended on its own is no trouble.
    Runner& a = MakeRunner(w, "a");
    Runner& b = MakeRunner(w, "b");
    // A baseline, so the counts below measure only the sequences of a and b.
    size_t before = w.scene().Sequences().Count();
    a.StartSequence(a.Frames(1, "a-short"));
    b.StartSequence(b.Frames(50, "b"));
    a.StartSequence(a.Frames(50, "a-long"));
    w.step(3);  // a-short has ended
    CHECK(w.scene().Sequences().Count() == before + 2);
    a.StopAllSequences();
    CHECK(w.scene().Sequences().Count() == before + 1);
    // Enough for b's 50 frames to run out; a-long would have written by then too, had it not been
    // stopped.
    w.step(60);
    CHECK(a.log.size() == 1);  // a-short only
    // Tests for the prefix, leaving the frame number out of the check.
    CHECK(a.log[0].rfind("a-short@", 0) == 0);
    CHECK(b.log.size() == 1);  // b ran to its end
    CHECK(w.scene().Sequences().Count() == before);
}

TEST_CASE("a sequence is not started on an object that is not active") {
    TestWorld w;
    Runner& r = MakeRunner(w);
    r.GetGameObject().SetActive(false);
    SequenceHandle h = r.StartSequence(r.Steps());
    // The handle comes back empty and the first step, which normally runs inside StartSequence, is
    // not run either: "start" is missing from the log.
    CHECK_FALSE(h);
    CHECK(r.log.empty());
    CHECK(w.scene().Sequences().Count() == 0);
}
