// A lost GL context takes every GPU object with it: the renderer forgets them all
// and makes them again, and the next frame looks exactly as the one before.
#include <doctest/doctest.h>

#ifndef TAVRIK_WEB
#include "render/LevelScene.h"
#include "render/RenderFixture.h"

using Tavrik::Testing::RenderFixture;
using Tavrik::Testing::Shot;

namespace {

// Draws the scene as it stands (no engine step, so nothing moves) and reads it back.
Shot Draw(RenderFixture& f, Tavrik::Engine::Native::GlfwWindow& window) {
    Shot img;
    img.width = window.FramebufferWidth();
    img.height = window.FramebufferHeight();
    f.renderer->Render(f.scene(), img.width, img.height, window.DpiScale());
    f.renderer->ReadPixels(img.width, img.height, img.rgba);
    return img;
}

// How many pixels differ, for a message that says how far apart two frames are.
int Differing(const Shot& a, const Shot& b) {
    if (a.rgba.size() != b.rgba.size()) return -1;
    int n = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] ||
             a.rgba[i + 2] != b.rgba[i + 2];
    return n;
}

}  // namespace

TEST_CASE(
    "after the GPU resources are dropped and rebuilt a frame is drawn pixel for pixel as before") {
    RenderFixture f;
    if (!f.ready) return;
    // Meshes near and far (coarse copies), labels on panels (the font atlas), a
    // trail, shadows, the sky and the UI.
    Tavrik::Testing::LevelScene level(f.scene());
    for (int i = 0; i < 12; ++i) {
        level.Advance(0.2f);
        f.Frame();
    }
    Shot before = Draw(f, f.window);
    REQUIRE(before.width > 0);

    SUBCASE("in the same context, deleting them first") {
        f.renderer->DropGpuResources(false);
        CHECK_FALSE(f.renderer->Ready());
        REQUIRE(f.renderer->RebuildGpuResources());
        Shot after = Draw(f, f.window);
        CHECK_MESSAGE(after.rgba == before.rgba, Differing(before, after) << " pixels differ");
    }
    SUBCASE("in a new context, the lost one's names forgotten") {
        // A second window has a context of its own, sharing nothing with the first:
        // any name the renderer kept from the old one means nothing here.
        Tavrik::Engine::Native::GlfwWindow fresh;
        Tavrik::Engine::Native::GlfwWindow::Options o;
        o.width = f.window.FramebufferWidth();
        o.height = f.window.FramebufferHeight();
        o.title = "render test, new context";
        std::string error;
        REQUIRE_MESSAGE(fresh.Open(o, error), error);
        REQUIRE(fresh.FramebufferWidth() == before.width);
        REQUIRE(fresh.FramebufferHeight() == before.height);
        f.renderer->DropGpuResources(true);
        CHECK_FALSE(f.renderer->Ready());
        REQUIRE(f.renderer->RebuildGpuResources());
        Shot after = Draw(f, fresh);
        CHECK_MESSAGE(after.rgba == before.rgba, Differing(before, after) << " pixels differ");
        // What the renderer made here goes with this context, before it closes.
        f.renderer->DropGpuResources(false);
    }
}

#endif
