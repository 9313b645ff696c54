#include "platform/backends/native/WindowRun.h"

#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/backends/native/GlfwWindow.h"
#include "platform/backends/shared/gles/GlesRenderer.h"

namespace Tavrik::Engine::Native {

bool ParseWindowSize(const std::string& text, int& width, int& height) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    char* end = nullptr;
    long w = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + x) return false;
    long h = std::strtol(text.c_str() + x + 1, &end, 10);
    if (*end != '\0') return false;
    if (w < 64 || h < 64 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

int RunInWindow(Engine& engine, const WindowRunOptions& o) {
    GlfwWindow window;
    GlfwWindow::Options wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.vsync = o.vsync;
    std::string error;
    if (!window.Open(wo, error)) {
        std::fprintf(stderr,
                     "runner: cannot open a window (%s); run with --headless to play without one\n",
                     error.c_str());
        return 1;
    }
    Gles::Renderer renderer;
    if (!renderer.Init()) {
        std::fprintf(stderr,
                     "runner: this display has no usable OpenGL ES 3; run with --headless\n");
        return 1;
    }
    Log("Window: " + std::to_string(window.FramebufferWidth()) + "x" +
        std::to_string(window.FramebufferHeight()) + " pixels, " + renderer.ContextDescription());
    window.AttachEngine(&engine);
    engine.SetInputStage([&] { window.PollEvents(); });
    engine.SetRenderStage([&](Scene& scene) {
        renderer.Render(scene, window.FramebufferWidth(), window.FramebufferHeight(),
                        window.DpiScale());
    });

    int code = 0;
    double last = glfwGetTime();
    for (int frame = 0; o.frames < 0 || frame < o.frames; ++frame) {
        if (engine.QuitRequested() || window.CloseRequested()) break;
        double now = glfwGetTime();
        // With a frame count (tests, screenshots) every frame is a fixed 1/60 s,
        // so the picture does not depend on how fast this machine draws.
        float dt = o.frames >= 0 ? 1.0f / 60.0f : static_cast<float>(now - last);
        last = now;
        engine.Step(dt);
        bool lastFrame = o.frames >= 0 && frame + 1 == o.frames;
        if (lastFrame && !o.screenshot.empty()) {
            std::vector<uint8_t> px;
            if (!renderer.ReadPixels(window.FramebufferWidth(), window.FramebufferHeight(), px) ||
                !WritePng(o.screenshot, window.FramebufferWidth(), window.FramebufferHeight(), px))
                code = 2;
            else
                Log("Screenshot: " + o.screenshot);
        }
        window.SwapBuffers();
    }
    engine.SetInputStage(nullptr);
    engine.SetRenderStage(nullptr);
    return code;
}

}  // namespace Tavrik::Engine::Native
