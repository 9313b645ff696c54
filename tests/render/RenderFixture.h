#pragma once
// A real window and renderer for pixel tests. Without a display the fixture is
// not ready: tests check `ready` and return, and the test program then exits
// with kSkippedExitCode (CTest shows it as skipped, not passed; see support/Skipped.h).
// With TAVRIK_REQUIRE_DISPLAY=1 (scripts/test under xvfb-run, CI) a missing
// window or GL context fails instead.
#include <doctest/doctest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Scene.h"
#include "platform/render/Camera.h"
#include "support/Skipped.h"
#include "support/TestWorld.h"

#ifndef TAVRIK_WEB
#include "platform/backends/native/GlfwWindow.h"
#include "platform/backends/shared/gles/GlesRenderer.h"
#endif

namespace Tavrik::Testing {

struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
};

struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top first
    // (x, y) in pixels with y up from the bottom, as the engine's screen points.
    Pixel At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {};
        size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) +
                    static_cast<size_t>(x)) *
                   4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

inline bool Near(Pixel p, Engine::Color c, int tolerance = 6) {
    auto ch = [&](int v, float f) {
        return std::abs(v - static_cast<int>(f * 255.0f + 0.5f)) <= tolerance;
    };
    return ch(p.r, c.r) && ch(p.g, c.g) && ch(p.b, c.b);
}

inline std::string Describe(Pixel p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) +
           ")";
}

#ifndef TAVRIK_WEB
struct RenderFixture {
    Engine::Native::GlfwWindow window;
    std::unique_ptr<Engine::Gles::Renderer> renderer;
    TestWorld world;
    bool ready = false;

    explicit RenderFixture(int width = 540, int height = 960) {
        std::string error;
        Engine::Native::GlfwWindow::Options o;
        o.width = width;
        o.height = height;
        o.title = "render test";
        if (!window.Open(o, error)) {
            Skip("no window (" + error + "); run under xvfb-run to draw");
            return;
        }
        renderer = std::make_unique<Engine::Gles::Renderer>();
        ready = renderer->Init();
        if (!ready) Skip("no OpenGL ES 3 on this display");
    }
    static void Skip(const std::string& why) {
        const char* need = std::getenv("TAVRIK_REQUIRE_DISPLAY");
        if (need && std::string(need) == "1") FAIL("window test cannot run: " << why);
        MESSAGE("skipped: " << why);
        WindowTestsSkipped() = true;
    }
    ~RenderFixture() { renderer.reset(); }
    Engine::Scene& scene() { return world.scene(); }

    // Runs one engine frame, draws it and reads it back.
    Shot Frame() {
        world.step();
        window.PollEvents();
        Shot img;
        img.width = window.FramebufferWidth();
        img.height = window.FramebufferHeight();
        renderer->Render(scene(), img.width, img.height, window.DpiScale());
        renderer->ReadPixels(img.width, img.height, img.rgba);
        window.SwapBuffers();
        return img;
    }
    Engine::Vec2 ScreenOf(const Shot& img, Engine::Vec3 world) {
        Engine::Camera* cam = Engine::Camera::Main(scene());
        Engine::Vec3 s = cam->WorldToScreenPoint(
            world, {static_cast<float>(img.width), static_cast<float>(img.height)});
        return {s.x, s.y};
    }
    // Writes the image next to the test binary for a look (TAVRIK_SHOTS=dir).
    void Save(const Shot& img, const std::string& name) {
        const char* dir = std::getenv("TAVRIK_SHOTS");
        if (dir && *dir)
            Engine::Native::WritePng(std::string(dir) + "/" + name, img.width, img.height,
                                     img.rgba);
    }
};
#endif

}  // namespace Tavrik::Testing
