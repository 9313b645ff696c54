/*
 * Feeds touches, mouse and keys to the input system and checks what the drag reporter makes of
 * them, frame by frame. A script queues events by frame or time, stepping the world plays them,
 * and the reports are collected with their frame numbers through a subscription or read by another
 * component. Screen and touch state are global and outlast a test's world, so the fixture sets the
 * screen at the start and puts its scale back at the end.
 */
#include <doctest/doctest.h>

#include <utility>
#include <vector>

#include "platform/Time.h"
#include "platform/input/DragReporter.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "support/TestWorld.h"

using namespace Tavrik::Engine;
using Tavrik::Testing::TestWorld;

namespace {

using Reports = std::vector<std::pair<uint64_t, Vec2>>;

// Subscribes with its own address and records into its own list, so it has to stay where it was
// built. The dpi value is the number of screen pixels per point.
struct DragFixture {
    TestWorld w;
    InputScript script;
    DragReporter* drag;
    Reports reports;

    explicit DragFixture(float dpi = 2) {
        Input::SetScreen({1080, 1920}, dpi);
        script.Install(w.engine);
        drag = &w.scene().CreateObject("player").AddComponent<DragReporter>();
        drag->OnDrag.Subscribe(this,
                               [this](Vec2 d) { reports.emplace_back(Time::FrameCount(), d); });
    }
    // The scale is global, so one left at 2 or 3 would change the results of later tests.
    ~DragFixture() { Input::SetScreen({1080, 1920}, 1); }
};

void CheckReports(const Reports& got, const Reports& want) {
    // The sizes must agree before the loop, which indexes both lists. Frame numbers are compared
    // exactly, movements approximately, because scaling leaves rounding in them.
    REQUIRE(got.size() == want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        CAPTURE(i);
        CHECK(got[i].first == want[i].first);
        CHECK(got[i].second.x == doctest::Approx(want[i].second.x));
        CHECK(got[i].second.y == doctest::Approx(want[i].second.y));
    }
}

}  // namespace

TEST_CASE("a one-finger drag reports each frame's movement in scaled pixels times the multiplier") {
    DragFixture f(2);
    f.drag->multiplier = 3;
    // Down at frame 3, five steps of (10, -4) on frames 4..8, lifted at frame 9.
    f.script.AtFrame(3).Drag(1, {100, 100}, {150, 80}, 5);
    f.w.step(12);
    // The touch-down frame reports a zero movement, having nothing to compare with. After that
    // (10, -4) pixels become (5, -2) at two pixels per point, and the multiplier of 3 makes (15,
    // -6). The frame of the lift adds no report.
    Reports want{{3, {0, 0}}};
    for (uint64_t fr = 4; fr <= 8; ++fr)
        want.push_back({fr, {15, -6}});
    CheckReports(f.reports, want);
    CHECK(f.script.Done());
    // The last movement does not linger after the lift, or a reader would keep moving.
    CHECK(f.drag->LastDelta() == Vec2{});
}

TEST_CASE("two fingers report the movement of their centre") {
    DragFixture f(1);
    SUBCASE("one still, one moving: half the movement") {
        f.script.AtFrame(1).TouchDown(1, {0, 0}).TouchDown(2, {500, 500});
        // The centre goes from (250, 250) to (260, 250).
        f.script.AtFrame(2).TouchMove(2, {520, 500});
        f.w.step(2);
        CheckReports(f.reports, {{1, {0, 0}}, {2, {10, 0}}});
    }
    SUBCASE("moving apart: the centre stays") {
        f.script.AtFrame(1).TouchDown(1, {100, 0}).TouchDown(2, {200, 0});
        // The centre stays at (150, 0). A zero report still comes, as one is due for a frame with
        // fingers down, moved or not.
        f.script.AtFrame(2).TouchMove(1, {90, 0}).TouchMove(2, {210, 0});
        f.w.step(2);
        CheckReports(f.reports, {{1, {0, 0}}, {2, {0, 0}}});
    }
    SUBCASE("a required count of two ignores a single finger") {
        f.drag->requiredFingerCount = 2;
        f.script.AtFrame(1).Drag(1, {0, 0}, {30, 0}, 3);
        f.w.step(6);
        CHECK(f.reports.empty());
    }
}

namespace {
// Reads the reporter in its own step, as the movement does.
struct DragReader : Component {
    // The link does not own the reporter; it is checked in each frame before use.
    Ref<DragReporter> drag;
    Reports seen;
    void OnFrame() override {
        // Unlike the subscription, this notes a value in frames without a finger too, so zeros
        // appear before and after the drag.
        if (DragReporter* d = drag.Get()) seen.emplace_back(Time::FrameCount(), d->LastDelta());
    }
};
}  // namespace

TEST_CASE("the movement reaches a reader in the same frame whatever order they were added") {
    for (bool readerFirst : {true, false}) {
        CAPTURE(readerFirst);
        TestWorld w;
        InputScript script;
        script.Install(w.engine);
        Input::SetScreen({1080, 1920}, 1);
        GameObject& player = w.scene().CreateObject("player");
        // The reader is added either before or after the reporter, which gives the two possible
        // component orders. Both must see the movement in frames 3 to 5, not one frame late.
        DragReader* reader = readerFirst ? &player.AddComponent<DragReader>() : nullptr;
        DragReporter& drag = player.AddComponent<DragReporter>();
        if (!reader) reader = &player.AddComponent<DragReader>();
        reader->drag = &drag;
        script.AtFrame(2).Drag(1, {100, 100}, {130, 100}, 3);  // (10, 0) on frames 3..5
        w.step(6);
        CheckReports(
            reader->seen,
            {{1, {0, 0}}, {2, {0, 0}}, {3, {10, 0}}, {4, {10, 0}}, {5, {10, 0}}, {6, {0, 0}}});
    }
}

TEST_CASE("raw pixels and screen fractions, and nothing without a finger") {
    DragFixture f(3);
    f.w.step(5);
    CHECK(f.reports.empty());
    // In raw pixels the scale of 3 is left out: 30 stays 30 instead of becoming 10.
    f.drag->coordinates = DragCoordinates::ScreenPixels;
    f.script.AtFrame(6).Drag(1, {0, 0}, {30, 0}, 1);
    f.w.step(3);
    CheckReports(f.reports, {{6, {0, 0}}, {7, {30, 0}}});
    f.reports.clear();
    f.drag->coordinates = DragCoordinates::ScreenFraction;
    // As fractions of the 1080 x 1920 screen, 108 and 192 are both 0.1.
    f.script.AtFrame(10).Drag(1, {0, 0}, {108, 192}, 1);
    f.w.step(4);
    CheckReports(f.reports, {{10, {0, 0}}, {11, {0.1f, 0.1f}}});
}

TEST_CASE("a held finger keeps its place in points when the screen's pixels per point change") {
    // A page drawing coarser (or finer) under a finger held since the run began: the
    // finger at (100, 200) points, then 10 points to the right after each change.
    DragFixture f(3);
    // At three pixels per point this is the point (100, 200), and the mouse below is at (10, 20).
    Input::FeedTouch(1, {300, 600}, true);
    Input::FeedMousePosition({30, 60});
    f.w.step(2);
    float x = 100;
    for (float dpi : {1.5f, 1.0f, 2.5f, 3.0f}) {
        CAPTURE(dpi);
        // The screen keeps its 360 x 640 points while its pixels change. At 1.5 the finger's
        // position has to become (150, 300) with no new touch event, and that jump in pixels must
        // be reported as no movement.
        Input::SetScreen({360 * dpi, 640 * dpi}, dpi);
        f.reports.clear();
        f.w.step(1);
        REQUIRE(Input::TouchCount() == 1);
        CHECK(Input::GetTouch(0).position.x == doctest::Approx(x * dpi));
        CHECK(Input::GetTouch(0).position.y == doctest::Approx(200 * dpi));
        CHECK(Input::MousePosition().x == doctest::Approx(10 * dpi));
        CheckReports(f.reports, {{Time::FrameCount(), {0, 0}}});
        x += 10;
        // The new position is fed in the new pixels, 10 points further right, and reported as 10
        // whatever the scale.
        Input::FeedTouch(1, {x * dpi, 200 * dpi}, true);
        f.reports.clear();
        f.w.step(1);
        CheckReports(f.reports, {{Time::FrameCount(), {10, 0}}});
    }
    // Input outlasts this test, so the finger is lifted at the last scale of 3 and a step takes
    // the lift in.
    Input::FeedTouch(1, {x * 3, 600}, false);
    f.w.step(1);
}

TEST_CASE("a finger that went down over the UI can be left out") {
    DragFixture f(1);
    GameObject& canvas = f.w.scene().CreateObject("canvas");
    canvas.AddComponent<Canvas>();
    GameObject& panel = CreateUiObject(f.w.scene(), "panel", &canvas.GetTransform());
    panel.GetComponent<RectTransform>()->sizeDelta = {200, 200};  // around (540, 960)
    panel.AddComponent<Image>();
    f.drag->ignoreStartedOverUi = true;
    // Starts on the panel and slides off it: still left out. A second finger counts.
    f.script.AtFrame(1).Drag(1, {540, 960}, {900, 960}, 4);
    // Only this finger counts: it moves (0, 20) per frame, without the first one's (90, 0) or an
    // average of the two. Finger 1 is alone in frames 1 and 5, and neither brings a report.
    f.script.AtFrame(2).Drag(2, {100, 100}, {100, 140}, 2);
    f.w.step(8);
    CheckReports(f.reports, {{2, {0, 0}}, {3, {0, 20}}, {4, {0, 20}}});
}

TEST_CASE("a script feeds keys, mouse and touches at frames and times") {
    TestWorld w;
    InputScript s;
    s.Install(w.engine);
    std::vector<uint64_t> keyDownFrames, touchFrames, mouseDownFrames;
    s.AtTime(0.05).KeyPress(Key::T);  // frame 3 is the first at 0.05 s
    // Down and up fall in the same frame, yet the touch has to be visible: it shows as begun in
    // frame 5 and ended in frame 6.
    s.AtFrame(5).Tap(4, {1, 2});      // a tap shorter than a frame
    s.AtFrame(6).MouseMove({7, 8}).MouseButton(1, true).Wait(1).MouseButton(1, false);
    // Queued after later frames, so entries need not be added in the order they are due.
    s.AtFrame(2).Call([] { CHECK(Time::FrameCount() == 2); });
    for (int i = 0; i < 10; ++i) {
        w.step();
        // Read after the step, when the frame's events are in. The down queries hold for one frame
        // only, so a button held until frame 7 is still listed just for 6.
        if (Input::GetKeyDown(Key::T)) keyDownFrames.push_back(Time::FrameCount());
        if (Input::TouchCount() > 0) touchFrames.push_back(Time::FrameCount());
        if (Input::GetMouseButtonDown(1)) mouseDownFrames.push_back(Time::FrameCount());
    }
    CHECK(keyDownFrames == std::vector<uint64_t>{3});
    CHECK(touchFrames == std::vector<uint64_t>{5, 6});  // began, then ended
    CHECK(mouseDownFrames == std::vector<uint64_t>{6});
    CHECK(Input::MousePosition() == Vec2{7, 8});
    CHECK(s.Done());
    s.AtFrame(100).KeyPress(Key::W);
    // One key press waits as two events, the down and the up.
    CHECK(s.Pending() == 2);
}
