// The desktop window's contract with the engine: screen size into Input, focus
// into app pause, closing into quit.
#include <doctest/doctest.h>

#ifndef TAVRIK_WEB
#include <algorithm>
#include <vector>

#include "platform/input/Input.h"
#include "render/RenderFixture.h"

using namespace Tavrik::Engine;
using Tavrik::Testing::RenderFixture;

namespace {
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
    REQUIRE_FALSE(rec.calls.empty());
    CHECK(std::find(rec.calls.begin(), rec.calls.end(), true) != rec.calls.end());
    CHECK(rec.calls.back() == false);
    CHECK_FALSE(f.world.engine.AppPaused());
    f.window.AttachEngine(nullptr);
}
#endif
