/*
 * Drives Input through its Feed calls and checks what a frame then reads for touches, mouse, keys
 * and screen. Feeds collect between frames, a step of the TestWorld turns them into the state of
 * the next frame, and the getters are read after it, so the order is feed, step, check. Several
 * touch tests are tables of FrameRow that RunRows plays as one continuous sequence. Input is
 * static, so tests that change mouse-as-touch leave it on for the tests after them.
 */
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "support/TestWorld.h"

using namespace Tavrik::Engine;
using Tavrik::Testing::TestWorld;

namespace {

// One frame's feeds for finger 1, then the phase expected after the frame
// (none: no touch at all).
struct FrameRow {
    // DownUp and UpDown feed two events between the same two frames, in the order of their names.
    enum Feed { Nothing, Down, Move, Up, Cancel, DownUp, UpDown } feed;
    // Both the position fed and the one expected back, so a Nothing row with a touch present
    // repeats the last position.
    Vec2 pos;
    bool present;
    TouchPhase phase;
    Vec2 delta;
};

void Apply(const FrameRow& r) {
    switch (r.feed) {
        case FrameRow::Nothing:
            break;
        // A press and a move are the same call. Input tells them apart by whether the finger is
        // already down.
        case FrameRow::Down:
        case FrameRow::Move:
            Input::FeedTouch(1, r.pos, true);
            break;
        case FrameRow::Up:
            Input::FeedTouch(1, r.pos, false);
            break;
        case FrameRow::Cancel:
            Input::FeedTouchCancel(1);
            break;
        case FrameRow::DownUp:
            Input::FeedTouch(1, r.pos, true);
            Input::FeedTouch(1, r.pos, false);
            break;
        case FrameRow::UpDown:
            Input::FeedTouch(1, r.pos, false);
            Input::FeedTouch(1, r.pos, true);
            break;
    }
}

void RunRows(TestWorld& w, const std::vector<FrameRow>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
        CAPTURE(i);
        Apply(rows[i]);
        w.step();
        // The remaining fields of such a row are fillers and are not compared.
        if (!rows[i].present) {
            CHECK(Input::TouchCount() == 0);
            continue;
        }
        REQUIRE(Input::TouchCount() == 1);
        const Touch& t = Input::GetTouch(0);
        CHECK(t.fingerId == 1);
        CHECK(t.phase == rows[i].phase);
        CHECK(t.position == rows[i].pos);
        CHECK(t.deltaPosition == rows[i].delta);
    }
}

using P = TouchPhase;
using F = FrameRow;

}  // namespace

TEST_CASE("a finger goes through began, moved, stationary and ended") {
    TestWorld w;
    // The move from (10, 10) to (14, 7) gives the delta (4, -3). Feeding the same position again
    // reads Stationary, not Moved. The lift at (20, 7) carries its last movement (6, 0) in the
    // Ended frame, and the frame after that has no touch.
    RunRows(w, {
                   {F::Nothing, {}, false, P::Began, {}},
                   {F::Down, {10, 10}, true, P::Began, {}},
                   {F::Nothing, {10, 10}, true, P::Stationary, {}},
                   {F::Move, {14, 7}, true, P::Moved, {4, -3}},
                   {F::Move, {14, 7}, true, P::Stationary, {}},
                   {F::Up, {20, 7}, true, P::Ended, {6, 0}},
                   {F::Nothing, {}, false, P::Began, {}},
               });
}

TEST_CASE("a cancelled finger reads cancelled once, then is gone") {
    TestWorld w;
    RunRows(w, {
                   {F::Down, {5, 5}, true, P::Began, {}},
                   {F::Cancel, {5, 5}, true, P::Cancelled, {}},
                   {F::Nothing, {}, false, P::Began, {}},
               });
}

TEST_CASE("a tap shorter than a frame still begins and then ends") {
    TestWorld w;
    // The lift is held back a frame so that both events are seen: the row that feeds nothing reads
    // Ended.
    RunRows(w, {
                   {F::DownUp, {3, 4}, true, P::Began, {}},
                   {F::Nothing, {3, 4}, true, P::Ended, {}},
                   {F::Nothing, {}, false, P::Began, {}},
               });
}

TEST_CASE("a finger lifted and put down again between two frames ends, then begins again") {
    TestWorld w;
    // One touch cannot show Ended and Began in the same frame. The lift shows first and the new
    // press waits for the following frame, although nothing more is fed.
    RunRows(w, {
                   {F::Down, {3, 4}, true, P::Began, {}},
                   {F::UpDown, {3, 4}, true, P::Ended, {}},
                   {F::Nothing, {3, 4}, true, P::Began, {}},
                   {F::Nothing, {3, 4}, true, P::Stationary, {}},
               });
}

TEST_CASE("touches are listed in the order the fingers went down") {
    TestWorld w;
    Input::FeedTouch(7, {1, 1}, true);
    w.step();
    Input::FeedTouch(2, {2, 2}, true);
    w.step();
    REQUIRE(Input::TouchCount() == 2);
    // Finger 7 comes before 2 because it went down a frame earlier; the ids do not sort the list.
    CHECK(Input::GetTouch(0).fingerId == 7);
    CHECK(Input::GetTouch(1).fingerId == 2);
    CHECK(Input::GetTouch(1).phase == P::Began);
    // Past the end: a lifted finger, not a crash.
    CHECK(Input::GetTouch(2).fingerId == -1);
    CHECK(Input::GetTouch(-1).phase == P::Ended);
}

TEST_CASE("two fingers keep their own phases: one joins while the other moves, both end at once") {
    TestWorld w;
    // Keeps a mouse press from adding a finger of its own, so the count is that of the two fed
    // here.
    Input::SetMouseActsAsTouch(false);
    Input::FeedTouch(1, {10, 20}, true);
    w.step();
    Input::FeedTouch(1, {15, 20}, true);
    Input::FeedTouch(2, {100, 100}, true);
    w.step();
    REQUIRE(Input::TouchCount() == 2);
    CHECK(Input::GetTouch(0).phase == P::Moved);
    CHECK(Input::GetTouch(0).deltaPosition == Vec2{5, 0});
    CHECK(Input::GetTouch(1).phase == P::Began);
    w.step();
    CHECK(Input::GetTouch(0).phase == P::Stationary);
    CHECK(Input::GetTouch(1).phase == P::Stationary);
    // Lifted with a last movement, and the other cancelled, in the same frame.
    Input::FeedTouch(1, {18, 24}, false);
    Input::FeedTouchCancel(2);
    w.step();
    REQUIRE(Input::TouchCount() == 2);
    CHECK(Input::GetTouch(0).phase == P::Ended);
    // From (15, 20) to (18, 24): the lift carries this movement itself, with no move fed before
    // it.
    CHECK(Input::GetTouch(0).deltaPosition == Vec2{3, 4});
    CHECK(Input::GetTouch(1).phase == P::Cancelled);
    w.step();
    CHECK(Input::TouchCount() == 0);
    Input::SetMouseActsAsTouch(true);
}

TEST_CASE("the left mouse button is a finger while the mouse acts as touch") {
    TestWorld w;
    Input::SetMouseActsAsTouch(true);
    Input::FeedMousePosition({50, 60});
    Input::FeedMouseButton(0, true);
    w.step();
    REQUIRE(Input::TouchCount() == 1);
    CHECK(Input::GetTouch(0).fingerId == Input::kMouseTouchId);
    CHECK(Input::GetTouch(0).phase == P::Began);
    CHECK(Input::GetMouseButtonDown(0));
    Input::FeedMousePosition({70, 60});
    w.step();
    CHECK(Input::GetTouch(0).phase == P::Moved);
    CHECK(Input::GetTouch(0).deltaPosition == Vec2{20, 0});
    CHECK(Input::GetMouseButton(0));
    CHECK_FALSE(Input::GetMouseButtonDown(0));
    Input::FeedMouseButton(0, false);
    w.step();
    CHECK(Input::GetTouch(0).phase == P::Ended);
    CHECK(Input::GetMouseButtonUp(0));
    w.step();
    CHECK(Input::TouchCount() == 0);
    CHECK_FALSE(Input::GetMouseButtonUp(0));

    // A click shorter than a frame: down in one frame, up in the next.
    Input::FeedMouseButton(0, true);
    Input::FeedMouseButton(0, false);
    w.step();
    CHECK(Input::GetMouseButtonDown(0));
    CHECK(Input::GetTouch(0).phase == P::Began);
    w.step();
    CHECK(Input::GetMouseButtonUp(0));
    CHECK(Input::GetTouch(0).phase == P::Ended);
    w.step();
    CHECK(Input::MousePresent());
    CHECK(Input::MousePosition() == Vec2{70, 60});

    // The right button never is; and with the setting off neither is the left.
    Input::FeedMouseButton(1, true);
    w.step();
    CHECK(Input::TouchCount() == 0);
    CHECK(Input::GetMouseButtonDown(1));
    Input::SetMouseActsAsTouch(false);
    Input::FeedMouseButton(0, true);
    w.step();
    CHECK(Input::TouchCount() == 0);
    CHECK(Input::GetMouseButtonDown(0));
    Input::SetMouseActsAsTouch(true);
}

TEST_CASE("switching mouse-as-touch off while the button is down lifts its finger") {
    TestWorld w;
    Input::SetMouseActsAsTouch(true);
    Input::FeedMouseButton(0, true);
    w.step();
    // The button stays down here. The finger still gets a frame as Ended instead of vanishing, so
    // code that follows it sees the touch finish.
    Input::SetMouseActsAsTouch(false);
    w.step();
    REQUIRE(Input::TouchCount() == 1);
    CHECK(Input::GetTouch(0).phase == P::Ended);
    w.step();
    CHECK(Input::TouchCount() == 0);
    Input::SetMouseActsAsTouch(true);
}

TEST_CASE("a key reads down for one frame, held while down, up for one frame") {
    TestWorld w;
    struct Row {
        int feed;  // 1 down, 0 up, -1 nothing, 2 down and up, 3 up and down
        bool down, held, up;
    };
    // The rows are one sequence, each starting from the state the last one left. A feed of 2 reads
    // down and held at once and gives its up in the next row, where nothing is fed. A feed of 3 on
    // a held key reads as a new press with no up, unlike a touch, which shows its end first.
    const Row rows[] = {
        {1, true, true, false},    {-1, false, true, false}, {0, false, false, true},
        {-1, false, false, false}, {2, true, true, false},   {-1, false, false, true},
        {1, true, true, false},    {3, true, true, false},   {0, false, false, true},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        CAPTURE(i);
        const Row& r = rows[i];
        // The order of these three lines makes 2 a down then an up, and 3 an up then a down.
        if (r.feed == 1 || r.feed == 2) Input::FeedKey(Key::T, true);
        if (r.feed == 0 || r.feed == 2 || r.feed == 3) Input::FeedKey(Key::T, false);
        if (r.feed == 3) Input::FeedKey(Key::T, true);
        w.step();
        CHECK(Input::GetKeyDown(Key::T) == r.down);
        CHECK(Input::GetKey(Key::T) == r.held);
        CHECK(Input::GetKeyUp(Key::T) == r.up);
        CHECK_FALSE(Input::GetKey(Key::L));
    }
}

TEST_CASE("key names map to keys") {
    // Names are matched with their case: "T" is a key and "t" is not. A name without a key gives
    // Key::Unknown.
    CHECK(Input::KeyFromName("T") == Key::T);
    CHECK(Input::KeyFromName("Space") == Key::Space);
    CHECK(Input::KeyFromName("t") == Key::Unknown);
    CHECK(Input::KeyFromName("") == Key::Unknown);
}

TEST_CASE("the screen's revision moves when its size, density or safe area change, and only then") {
    // The values found at the start are the baseline for the first row and are put back by the
    // last, so later tests see the same screen.
    const Vec2 size = Input::ScreenSize();
    const float dpi = Input::ScreenDpiScale();
    const SafeAreaInsets safe = Input::SafeArea();
    struct Row {
        const char* what;
        Vec2 size;
        float dpi;
        SafeAreaInsets safe;
        bool moves;
    };
    // Each row is compared with the one before it, not with the start. The inset of -5 counts as
    // 0, so that row equals "a notch" and must not move the revision.
    const Row rows[] = {
        {"the same again", size, dpi, safe, false},
        {"wider", {size.x + 10, size.y}, dpi, safe, true},
        {"denser", {size.x + 10, size.y}, dpi * 2, safe, true},
        {"a notch", {size.x + 10, size.y}, dpi * 2, {47, 0, 34, 0}, true},
        {"an inset that reads as none again",
         {size.x + 10, size.y},
         dpi * 2,
         {47, 0, 34, -5},
         false},
        {"a density of 0 reads as 1", {size.x + 10, size.y}, 0, {47, 0, 34, 0}, true},
        {"back", size, dpi, safe, true},
    };
    for (const Row& r : rows) {
        CAPTURE(std::string(r.what));
        unsigned long long before = Input::ScreenRevision();
        Input::SetScreen(r.size, r.dpi);
        Input::SetSafeArea(r.safe);
        // Taken across both setters, since a row may change the size, the density or the insets.
        // The test asks whether the number changed, not by how much.
        CHECK((Input::ScreenRevision() != before) == r.moves);
    }
    // A reset keeps the screen, and so its revision.
    unsigned long long before = Input::ScreenRevision();
    Input::Reset();
    CHECK(Input::ScreenRevision() == before);
    CHECK(Input::ScreenSize() == size);
}
