/*
 * Feeds raw touch, mouse and key events into Input and checks what a game would read in each
 * frame. Every case follows the same path: feed events, step the world once, then record the state
 * as text, so a whole gesture is compared as a list with one entry per frame. Input is static and
 * shared by the cases, while each case has its own TestWorld.
 */
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "support/TestWorld.h"

using namespace Tavrik::Engine;
using Tavrik::Testing::TestWorld;

namespace {

// "id:phase@x,y/dx,dy" per touch of the current frame.
std::vector<std::string> Touches() {
    // Indexed by the numeric value of the phase, so the names must stay in the order of the enum's
    // values.
    static const char* kPhase[] = {"began", "moved", "stationary", "ended", "cancelled"};
    std::vector<std::string> out;
    for (const Touch& t : Input::Touches()) {
        // The cast drops any fraction, so the cases feed whole coordinates.
        auto n = [](float v) { return std::to_string(static_cast<int>(v)); };
        out.push_back(std::to_string(t.fingerId) + ":" + kPhase[static_cast<int>(t.phase)] + "@" +
                      n(t.position.x) + "," + n(t.position.y) + "/" + n(t.deltaPosition.x) + "," +
                      n(t.deltaPosition.y));
    }
    return out;
}

using Frames = std::vector<std::vector<std::string>>;

}  // namespace

TEST_CASE("touches go through began, moved, stationary and ended, one phase per frame") {
    TestWorld w;
    // Keeps the list to the fingers fed here; the setting is shared, so it is turned back on at
    // the end.
    Input::SetMouseActsAsTouch(false);
    Frames got;
    Input::FeedTouch(1, {10, 20}, true);
    w.step();
    got.push_back(Touches());
    Input::FeedTouch(1, {15, 20}, true);
    Input::FeedTouch(2, {100, 100}, true);  // a second finger joins
    w.step();
    got.push_back(Touches());
    // A finger that is down needs no new feed to stay listed: it turns stationary with a zero
    // delta.
    w.step();  // nothing moved
    got.push_back(Touches());
    // The lift carries its own position, so the ended touch still reports movement: from 15,20 to
    // 18,24 is 3,4. A cancel has no position and keeps the last one.
    Input::FeedTouch(1, {18, 24}, false);
    Input::FeedTouchCancel(2);
    w.step();
    got.push_back(Touches());
    w.step();
    got.push_back(Touches());
    CHECK(got == Frames{
                     {"1:began@10,20/0,0"},
                     {"1:moved@15,20/5,0", "2:began@100,100/0,0"},
                     {"1:stationary@15,20/0,0", "2:stationary@100,100/0,0"},
                     {"1:ended@18,24/3,4", "2:cancelled@100,100/0,0"},
                     {},
                 });
    CHECK(Input::TouchCount() == 0);
    Input::SetMouseActsAsTouch(true);
}

TEST_CASE("a tap shorter than a frame still begins, then ends in the next frame") {
    TestWorld w;
    Frames got;
    Input::FeedTouch(3, {5, 5}, true);
    // Both events arrive before one step. The end has to wait a frame, or code looking for began
    // would miss the tap.
    Input::FeedTouch(3, {5, 5}, false);
    w.step();
    got.push_back(Touches());
    w.step();
    got.push_back(Touches());
    // The same finger again right after.
    Input::FeedTouch(3, {6, 6}, true);
    // The earlier touch has already been reported as ended, so the same id begins afresh, with no
    // delta from 5,5 to 6,6.
    w.step();
    got.push_back(Touches());
    w.step();
    got.push_back(Touches());
    CHECK(got == Frames{{"3:began@5,5/0,0"},
                        {"3:ended@5,5/0,0"},
                        {"3:began@6,6/0,0"},
                        {"3:stationary@6,6/0,0"}});
}

TEST_CASE("the left mouse button is a finger; buttons and keys are down or up in one frame only") {
    TestWorld w;
    const std::string id = std::to_string(Input::kMouseTouchId);
    Frames touches;
    std::vector<std::string> mouse;
    // Call once after each step, so that entry i of both lists describes the same frame.
    auto note = [&] {
        touches.push_back(Touches());
        mouse.push_back(std::string(Input::GetMouseButtonDown(0) ? "down " : "") +
                        (Input::GetMouseButton(0) ? "held " : "") +
                        (Input::GetMouseButtonUp(0) ? "up" : ""));
    };
    Input::FeedMousePosition({40, 50});
    Input::FeedMouseButton(0, true);
    w.step();
    note();
    Input::FeedMousePosition({44, 50});
    w.step();
    note();
    // No new position comes with the release, so the touch ends at 44,50 with a zero delta.
    Input::FeedMouseButton(0, false);
    w.step();
    note();
    w.step();
    note();
    CHECK(touches ==
          Frames{
              {id + ":began@40,50/0,0"}, {id + ":moved@44,50/4,0"}, {id + ":ended@44,50/0,0"}, {}});
    CHECK(mouse == std::vector<std::string>{"down held ", "held ", "up", ""});
    CHECK(Input::MousePresent());
    CHECK(Input::MousePosition() == Vec2{44, 50});

    // A click shorter than a frame.
    mouse.clear();
    touches.clear();
    Input::FeedMouseButton(0, true);
    // As with the short tap, the release is put off: the first frame reads down and held, the
    // second up.
    Input::FeedMouseButton(0, false);
    w.step();
    note();
    w.step();
    note();
    CHECK(mouse == std::vector<std::string>{"down held ", "up"});

    // Keys: down in the first frame only, held while down, up in the frame after.
    std::vector<std::string> keys;
    auto noteKey = [&](Key k) {
        keys.push_back(std::string(Input::GetKeyDown(k) ? "down " : "") +
                       (Input::GetKey(k) ? "held " : "") + (Input::GetKeyUp(k) ? "up" : ""));
    };
    Input::FeedKey(Key::L, true);
    w.step();
    noteKey(Key::L);
    w.step();
    noteKey(Key::L);
    Input::FeedKey(Key::L, false);
    w.step();
    noteKey(Key::L);
    w.step();
    noteKey(Key::L);
    Input::FeedKey(Key::Space, true);  // a press shorter than a frame
    // The press must show as down and held for one whole frame before up is reported.
    Input::FeedKey(Key::Space, false);
    w.step();
    noteKey(Key::Space);
    w.step();
    noteKey(Key::Space);
    CHECK(keys == std::vector<std::string>{"down held ", "held ", "up", "", "down held ", "up"});
    CHECK_FALSE(Input::GetKey(Key::A));
    CHECK(Input::KeyFromName("L") == Key::L);
    CHECK(Input::KeyFromName("Space") == Key::Space);
    // A name that matches no key gives Unknown, so callers can test for it.
    CHECK(Input::KeyFromName("nonsense") == Key::Unknown);
}
