#include <doctest/doctest.h>

#include "platform/input/Input.h"
#include "player/InputHelper.h"
#include "support/TestWorld.h"

using namespace Tavrik;
using Engine::Input;

TEST_CASE("touch presence needs a finger on the screen") {
    Input::Reset();
    Testing::TestWorld w;
    w.step();
    CHECK_FALSE(InputHelper::IsMouseOrTouchExists());

    Input::FeedTouch(1, {120, 400}, true);
    w.step();
    CHECK(InputHelper::IsMouseOrTouchExists());
    w.step();  // resting
    CHECK(InputHelper::IsMouseOrTouchExists());

    Input::FeedTouch(1, {120, 400}, false);
    w.step();  // the lift is still reported this frame
    w.step();
    CHECK_FALSE(InputHelper::IsMouseOrTouchExists());
    Input::Reset();
}

TEST_CASE("the mouse counts only as the finger it feeds") {
    Input::Reset();
    Testing::TestWorld w;
    Input::FeedMousePosition({50, 60});
    w.step();
    CHECK_FALSE(InputHelper::IsMouseOrTouchExists());  // a pointer without a press
    Input::FeedMouseButton(0, true);
    w.step();
    CHECK(InputHelper::IsMouseOrTouchExists());
    Input::Reset();
}
