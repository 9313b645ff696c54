// The page's input handlers (run in node: the events are fed by hand, as the page's
// callbacks would): fingers, coordinates, keys, and the pause on hiding.
#ifdef __EMSCRIPTEN__
#include <doctest/doctest.h>

#include <vector>

#include "platform/Component.h"
#include "platform/backends/web/WebInput.h"
#include "platform/input/Input.h"
#include "support/TestWorld.h"

using namespace Tavrik::Engine;
using Tavrik::Testing::TestWorld;
using Web::TouchEventKind;
using Web::WebInput;

namespace {

const Touch* Finger(int id) {
    for (const Touch& t : Input::Touches())
        if (t.fingerId == id) return &t;
    return nullptr;
}

struct PauseProbe : Component {
    std::vector<bool> calls;
    void OnAppPause(bool paused) override { calls.push_back(paused); }
};

}  // namespace

TEST_CASE("page touches reach the game as fingers in canvas pixels from the bottom-left") {
    TestWorld world;
    WebInput in;
    // A 390x844 point canvas on a phone with three pixels per point.
    CHECK(in.ApplySize(390, 844, 3));
    CHECK(in.Width() == 1170);
    CHECK(in.Height() == 2532);
    CHECK(Input::ScreenSize().x == 1170);
    CHECK(Input::ScreenDpiScale() == 3);
    CHECK_FALSE(in.ApplySize(390, 844, 3));  // unchanged: no resize

    // The browser's ids are whatever it likes; the game gets small ones, reused.
    in.HandleTouch(TouchEventKind::Start, 9001, 10, 0);
    in.HandleTouch(TouchEventKind::Start, 77, 195, 422);
    world.step();
    REQUIRE(Input::TouchCount() == 2);
    REQUIRE(Finger(0));
    CHECK(Finger(0)->phase == TouchPhase::Began);
    CHECK(Finger(0)->position.x == doctest::Approx(30));
    CHECK(Finger(0)->position.y == doctest::Approx(2532));
    REQUIRE(Finger(1));
    CHECK(Finger(1)->position.x == doctest::Approx(585));
    CHECK(Finger(1)->position.y == doctest::Approx(1266));

    in.HandleTouch(TouchEventKind::Move, 9001, 20, 10);
    in.HandleTouch(TouchEventKind::End, 77, 195, 422);
    world.step();
    CHECK(Finger(0)->phase == TouchPhase::Moved);
    CHECK(Finger(0)->deltaPosition.x == doctest::Approx(30));
    CHECK(Finger(0)->deltaPosition.y == doctest::Approx(-30));
    CHECK(Finger(1)->phase == TouchPhase::Ended);

    in.HandleTouch(TouchEventKind::Start, 5, 1, 1);  // takes the freed id 1
    in.HandleTouch(TouchEventKind::Cancel, 9001, 0, 0);
    in.HandleTouch(TouchEventKind::End, 4242, 0, 0);  // never began: ignored
    world.step();
    CHECK(Finger(1)->phase == TouchPhase::Began);
    CHECK(Finger(0)->phase == TouchPhase::Cancelled);
    CHECK(in.FingersDown() == 1);

    // The phone turns: the same point is somewhere else in pixels.
    CHECK(in.ApplySize(844, 390, 3));
    in.HandleTouch(TouchEventKind::Move, 5, 844, 0);
    world.step();
    CHECK(Finger(1)->position.x == doctest::Approx(2532));
    CHECK(Finger(1)->position.y == doctest::Approx(1170));
}

TEST_CASE("the mouse is a finger, keys map by their code, and a held key is let go on blur") {
    TestWorld world;
    WebInput in;
    in.ApplySize(400, 800, 2);
    in.HandleMouseButton(0, true, 100, 100);
    world.step();
    CHECK(Input::GetMouseButtonDown(0));
    CHECK(Input::MousePosition().x == doctest::Approx(200));
    CHECK(Input::MousePosition().y == doctest::Approx(1400));
    REQUIRE(Finger(Input::kMouseTouchId));
    CHECK(Finger(Input::kMouseTouchId)->phase == TouchPhase::Began);
    in.HandleMouseButton(2, true, 100, 100);  // the right button is the game's 1
    world.step();
    CHECK(Input::GetMouseButton(1));

    struct KeyRow {
        const char* code;
        Key key;
    };
    const KeyRow keys[] = {{"KeyA", Key::A},
                           {"KeyZ", Key::Z},
                           {"ArrowLeft", Key::Left},
                           {"Space", Key::Space},
                           {"NumpadEnter", Key::Enter}};
    for (const KeyRow& k : keys) {
        CAPTURE(k.code);
        CHECK(WebInput::KeyFromCode(k.code) == k.key);
        CHECK(in.HandleKey(k.code, true, false));
    }
    CHECK(WebInput::KeyFromCode("Keya") == Key::Unknown);
    CHECK(WebInput::KeyFromCode("Digit1") == Key::Unknown);
    CHECK_FALSE(in.HandleKey("F5", true, false));   // the browser's own keys stay its own
    CHECK_FALSE(in.HandleKey("F11", true, false));  // full screen is the browser's
    world.step();
    CHECK(Input::GetKeyDown(Key::Left));
    CHECK(in.HandleKey("ArrowLeft", true, true));  // auto-repeat: no second press
    world.step();
    CHECK_FALSE(Input::GetKeyDown(Key::Left));
    CHECK(Input::GetKey(Key::Left));

    in.HandleFocus(false);
    world.step();
    CHECK(Input::GetKeyUp(Key::Left));
    CHECK_FALSE(Input::GetKey(Key::Space));
    CHECK(Input::GetMouseButtonUp(0));
    CHECK_FALSE(Input::GetMouseButton(1));
}

TEST_CASE("hiding or blurring the page pauses the app at once; both must clear to resume") {
    TestWorld world;
    auto& probe = world.scene().CreateObject("Probe").AddComponent<PauseProbe>();
    WebInput in;
    in.AttachEngine(&world.engine);
    in.HandleVisibility(true);
    CHECK(world.engine.AppPaused());
    in.HandleFocus(false);  // already paused: no second call
    in.HandleVisibility(false);
    CHECK(world.engine.AppPaused());  // still blurred
    in.HandleFocus(true);
    CHECK_FALSE(world.engine.AppPaused());
    CHECK(probe.calls == std::vector<bool>{true, false});
}

TEST_CASE("a lost WebGL context pauses the app, lets go of the finger, and hears nothing more") {
    TestWorld world;
    auto& probe = world.scene().CreateObject("Probe").AddComponent<PauseProbe>();
    WebInput in;
    in.AttachEngine(&world.engine);
    in.ApplySize(390, 844, 3);
    in.HandleTouch(TouchEventKind::Start, 3, 100, 100);
    world.step();
    REQUIRE(Input::TouchCount() == 1);

    in.HandleContextLost(true);
    CHECK(world.engine.AppPaused());
    world.step();
    REQUIRE(Finger(0));
    CHECK(Finger(0)->phase == TouchPhase::Cancelled);
    // Touches, buttons and keys in the dark reach nothing.
    in.HandleTouch(TouchEventKind::Start, 4, 50, 50);
    in.HandleMouseButton(0, true, 50, 50);
    CHECK(in.HandleKey("Space", true, false));  // still the page's to keep from scrolling
    world.step();
    CHECK(Input::TouchCount() == 0);
    CHECK_FALSE(Input::GetMouseButton(0));
    CHECK_FALSE(Input::GetKey(Key::Space));
    CHECK(in.FingersDown() == 0);

    // A hidden page meanwhile: back only once both have cleared.
    in.HandleVisibility(true);
    in.HandleContextLost(false);
    CHECK(world.engine.AppPaused());
    in.HandleVisibility(false);
    CHECK_FALSE(world.engine.AppPaused());
    CHECK(probe.calls == std::vector<bool>{true, false});
    in.HandleTouch(TouchEventKind::Start, 5, 50, 50);
    world.step();
    CHECK(Input::TouchCount() == 1);
}

#endif  // __EMSCRIPTEN__
