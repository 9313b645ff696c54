/*
 * Feeds fingers and a mouse into the input state, steps a small UI scene and asks whether a press
 * on the play field exists. A finger that lands on a button must not count as one, with or without
 * an event system in the scene. Input is fed first and seen by the query after the next step, so
 * each check follows a step.
 */
#include <doctest/doctest.h>

#include "game-flow/InputHelper.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "support/TestWorld.h"

using namespace Tavrik;
using Engine::Input;
using Engine::Vec2;

namespace {

constexpr Vec2 kOnButton{540, 960};  // a 200 x 100 button in the middle of the screen
// 660 units from the button's centre in y, well outside its half height of 50.
constexpr Vec2 kOnField{540, 300};

struct UiWorld {
    Testing::TestWorld w;
    Engine::GameObject* canvas;
    explicit UiWorld(bool withEventSystem = true) {
        // The input state is static and shared between cases. It is reset here and again in the
        // destructor, so a finger left down by one case cannot reach the next.
        Input::Reset();
        Input::SetScreen({1080, 1920}, 1);
        if (withEventSystem) w.scene().CreateObject("events").AddComponent<Engine::EventSystem>();
        canvas = &w.scene().CreateObject("canvas");
        canvas->AddComponent<Engine::Canvas>();
        Engine::GameObject& b =
            Engine::CreateUiObject(w.scene(), "button", &canvas->GetTransform());
        b.GetComponent<Engine::RectTransform>()->sizeDelta = {200, 100};
        b.AddComponent<Engine::Image>("button_face");
        b.AddComponent<Engine::Button>();
    }
    ~UiWorld() { Input::Reset(); }
};

}  // namespace

TEST_CASE("touch presence needs a finger on the screen") {
    UiWorld u;
    u.w.step();
    CHECK_FALSE(InputHelper::IsMouseOrTouchExists());

    Input::FeedTouch(1, kOnField, true);
    u.w.step();
    CHECK(InputHelper::IsMouseOrTouchExists());
    u.w.step();  // resting
    CHECK(InputHelper::IsMouseOrTouchExists());

    Input::FeedTouch(1, kOnField, false);
    u.w.step();  // the lift is still reported this frame
    u.w.step();
    CHECK_FALSE(InputHelper::IsMouseOrTouchExists());
}

TEST_CASE("a finger on a button is not on the play field, whatever a second finger does") {
    for (bool withEventSystem : {true, false}) {
        INFO("event system: ", withEventSystem);
        UiWorld u(withEventSystem);
        Input::FeedTouch(1, kOnButton, true);
        u.w.step();
        CHECK_FALSE(InputHelper::IsMouseOrTouchExists());
        // The second finger is on the field, yet the answer stays no because the first one is
        // still held on the button.
        Input::FeedTouch(2, kOnField, true);
        u.w.step();
        CHECK_FALSE(InputHelper::IsMouseOrTouchExists());
        // The button's object switched off: from the next frame (the first drawn
        // without it) the same finger is on the field.
        u.canvas->SetActive(false);
        // The button is a child of the canvas, so switching the canvas off takes it away without a
        // new touch being fed.
        u.w.step();
        CHECK(InputHelper::IsMouseOrTouchExists());
    }
}

TEST_CASE("the first finger decides: on the field it counts even if a later one is on a button") {
    UiWorld u;
    // Both fingers arrive in the same frame, so the order in which they are fed is what makes this
    // one the first.
    Input::FeedTouch(1, kOnField, true);
    Input::FeedTouch(2, kOnButton, true);
    u.w.step();
    CHECK(InputHelper::IsMouseOrTouchExists());
}

TEST_CASE("the mouse counts only as the finger it feeds") {
    UiWorld u;
    Input::FeedMousePosition(kOnField);
    u.w.step();
    CHECK_FALSE(InputHelper::IsMouseOrTouchExists());  // a pointer without a press
    Input::FeedMouseButton(0, true);
    u.w.step();
    CHECK(InputHelper::IsMouseOrTouchExists());
}
