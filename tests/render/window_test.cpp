// The desktop window's contract with the engine: screen size into Input, focus
// into app pause, closing into quit.
#include <doctest/doctest.h>

#ifndef TAVRIK_WEB
#include <algorithm>
#include <vector>

#include <GLFW/glfw3.h>

#include "platform/input/Input.h"
#include "render/RenderFixture.h"

using namespace Tavrik::Engine;
using Tavrik::Testing::RenderFixture;

namespace {
// Drives a real desktop window and checks what arrives in Input and in the engine. PauseRecorder
// notes each pause call the engine passes to components, so the focus test can read the sequence
// afterwards. Window-system changes arrive through PollEvents, while the input test calls the
// window's Handle methods directly and then Input::BeginFrame to make the events visible. Input is
// static and outlives a fixture, so tests that press keys reset it at the end.
struct PauseRecorder : Component {
    std::vector<bool> calls;
    void OnAppPause(bool paused) override { calls.push_back(paused); }
};
}  // namespace

TEST_CASE("the window reports its pixel size to Input, also after a resize") {
    RenderFixture f(540, 960);
    if (!f.ready) return;
    CHECK(Input::ScreenSize() == Vec2{540, 960});
    CHECK(Input::ScreenDpiScale() >= 1.0f);
    f.window.SetSize(720, 640);
    // The new size reaches the window object only while events are processed.
    f.window.PollEvents();
    CHECK(f.window.FramebufferWidth() == 720);
    CHECK(f.window.FramebufferHeight() == 640);
    CHECK(Input::ScreenSize() == Vec2{720, 640});
}

TEST_CASE("focus lost and regained pause and resume the app") {
    RenderFixture f(300, 300);
    if (!f.ready) return;
    auto& rec = f.scene().CreateObject("rec").AddComponent<PauseRecorder>();
    f.window.AttachEngine(&f.world.engine);
    // The window must hold the focus first, or opening the other one would take nothing from it.
    f.window.Focus();
    Native::GlfwWindow other;
    std::string error;
    Native::GlfwWindow::Options o;
    o.width = o.height = 200;
    REQUIRE(other.Open(o, error));
    other.Focus();
    f.window.PollEvents();
    f.window.Focus();
    f.window.PollEvents();
    // Calling back() on an empty vector is undefined, so this has to stop the test.
    REQUIRE_FALSE(rec.calls.empty());
    // Only one pause and a final resume are asked for, since the window system may send extra
    // focus changes.
    CHECK(std::find(rec.calls.begin(), rec.calls.end(), true) != rec.calls.end());
    CHECK(rec.calls.back() == false);
    CHECK_FALSE(f.world.engine.AppPaused());
    f.window.AttachEngine(nullptr);
}

TEST_CASE(
    "window events reach Input: cursor in pixels from the bottom, left button as a finger, keys") {
    RenderFixture f(540, 960);
    if (!f.ready) return;
    Input::Reset();
    f.window.HandleCursor(10, 20);  // points from the top-left
    f.window.HandleMouseButton(0, true);
    f.window.HandleKey(GLFW_KEY_L, true);
    f.window.HandleKey(GLFW_KEY_ESCAPE, true);
    Input::BeginFrame();
    // The vertical axis is flipped: 20 from the top of 960 rows is 940 from the bottom.
    CHECK(Input::MousePosition() == Vec2{10, 940});
    CHECK(Input::GetMouseButtonDown(0));
    REQUIRE(Input::TouchCount() == 1);
    CHECK(Input::GetTouch(0).phase == TouchPhase::Began);
    CHECK(Input::GetTouch(0).position == Vec2{10, 940});
    CHECK(Input::GetKeyDown(Key::L));
    CHECK(Input::GetKeyDown(Key::Escape));

    f.window.HandleCursor(110, 20);
    f.window.HandleMouseButton(0, false);
    for (int k : {GLFW_KEY_W, GLFW_KEY_T})
        f.window.HandleKey(k, true);
    f.window.HandleKey(GLFW_KEY_F1, true);  // not one of ours: ignored
    Input::BeginFrame();
    CHECK(Input::GetMouseButtonUp(0));
    CHECK(Input::GetKeyDown(Key::W));
    CHECK(Input::GetKeyDown(Key::T));
    // L was never released, so it is still held in the second frame.
    CHECK(Input::GetKey(Key::L));
    Input::Reset();
}

TEST_CASE("a game that asks never to sleep keeps the X11 screen saver from starting") {
    RenderFixture f(300, 300);
    if (!f.ready) return;
    f.window.AttachEngine(&f.world.engine);
    f.world.engine.SetSleepTimeout(0);  // the system's timeout: left alone
    f.window.PollEvents();
    // Polling with the system's timeout must not count as a reset; this is also the baseline for
    // the count of 1 below.
    CHECK(f.window.KeepAwakeResets() == 0);
    f.world.engine.SetSleepTimeout(-1);
    f.window.PollEvents();
#ifdef TAVRIK_HAVE_X11
    CHECK(f.window.KeepAwakeResets() == 1);
    // Not on every frame: once per kKeepAwakeSeconds.
    f.window.PollEvents();
    CHECK(f.window.KeepAwakeResets() == 1);
#else
    MESSAGE("built without libX11: the window cannot keep the screen awake");
#endif
    // Detached so the window keeps no pointer to the engine while the fixture is torn down.
    f.window.AttachEngine(nullptr);
}

TEST_CASE("F11 toggles fullscreen and back to the window's size") {
    RenderFixture f(540, 960);
    if (!f.ready) return;
    f.window.HandleKey(GLFW_KEY_F11, true);
    // The toggle belongs to the press; the release must not switch back.
    f.window.HandleKey(GLFW_KEY_F11, false);
    // The window system may apply the change some time after the request, so events are polled
    // repeatedly.
    for (int i = 0; i < 20; ++i)
        f.window.PollEvents();
    CHECK(f.window.Fullscreen());
    CHECK(f.window.FramebufferWidth() > 540);  // the whole screen
    MESSAGE("fullscreen framebuffer " << f.window.FramebufferWidth() << "x"
                                      << f.window.FramebufferHeight());
    f.window.HandleKey(GLFW_KEY_F11, true);
    for (int i = 0; i < 20; ++i)
        f.window.PollEvents();
    CHECK_FALSE(f.window.Fullscreen());
    // The size from before fullscreen has to be restored, not just the windowed mode.
    CHECK(f.window.FramebufferWidth() == 540);
    CHECK(f.window.FramebufferHeight() == 960);
    Input::Reset();
}
#endif
