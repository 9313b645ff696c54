/*
 * Runs the engine inside a desktop window. Opening creates the window first and then the renderer,
 * which needs the window's GL context; both live in one Parts object. The run loop then steps the
 * engine, with input and drawing hooked in as stages, and presents each frame. Without a
 * successful open, running returns zero frames at once.
 */
#include "platform/backends/native/WindowRun.h"

#include <GLFW/glfw3.h>

#include <chrono>
#include <thread>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/backends/native/GlfwWindow.h"
#include "platform/backends/shared/gles/GlesRenderer.h"

namespace Tavrik::Engine::Native {

struct WindowRun::Parts {
    GlfwWindow window;
    Gles::Renderer renderer;  // destroyed before the window, while its context lives
};

// Defined here, where Parts is a complete type, because destroying parts_ needs its full
// definition.
WindowRun::WindowRun() = default;
WindowRun::~WindowRun() = default;

bool WindowRun::Open(const WindowRunOptions& o, std::string& error) {
    options_ = o;
    parts_ = std::make_unique<Parts>();
    GlfwWindow::Options wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.vsync = o.vsync;
    if (!parts_->window.Open(wo, error)) {
        parts_.reset();
        return false;
    }
    if (o.onStartupStep) o.onStartupStep("window and GL context");
    if (!parts_->renderer.Init()) {
        error = "this display has no usable OpenGL ES 3";
        parts_.reset();
        return false;
    }
    if (o.onStartupStep) o.onStartupStep("renderer (programs, font texture)");
    Log("Window: " + std::to_string(parts_->window.FramebufferWidth()) + "x" +
        std::to_string(parts_->window.FramebufferHeight()) + " pixels, " +
        parts_->renderer.ContextDescription());
    return true;
}

uint64_t WindowRun::Run(Engine& engine, int64_t maxFrames, const std::function<bool()>& stop) {
    if (!parts_) return 0;
    GlfwWindow& window = parts_->window;
    Gles::Renderer& renderer = parts_->renderer;
    window.AttachEngine(&engine);
    engine.SetInputStage([&] { window.PollEvents(); });
    engine.SetRenderStage([&](Scene& scene) {
        renderer.Render(scene, window.FramebufferWidth(), window.FramebufferHeight(),
                        window.DpiScale());
    });
    uint64_t frames = 0;
    double last = glfwGetTime();
    // A negative maxFrames runs until something asks to stop; zero runs no frame.
    while (maxFrames < 0 || static_cast<int64_t>(frames) < maxFrames) {
        if (engine.QuitRequested() || window.CloseRequested() || (stop && stop())) break;
        double now = glfwGetTime();
        // A limited run advances by a fixed step whatever the real speed: 120 frames are always 2
        // seconds of engine time.
        float dt = maxFrames >= 0 ? 1.0f / 60.0f : static_cast<float>(now - last);
        last = now;
        engine.Step(dt);
        ++frames;
        bool lastFrame = maxFrames >= 0 && static_cast<int64_t>(frames) == maxFrames;
        if (lastFrame && !options_.screenshot.empty()) {
            // Pixels are read before the swap, since the back buffer's content is undefined
            // afterwards. A run stopped early never gets here.
            std::vector<uint8_t> px;
            int w = window.FramebufferWidth(), h = window.FramebufferHeight();
            screenshotOk_ =
                renderer.ReadPixels(w, h, px) && WritePng(options_.screenshot, w, h, px);
            if (screenshotOk_) Log("Screenshot: " + options_.screenshot);
        }
        window.SwapBuffers();
        if (frames == 1 && options_.onStartupStep) options_.onStartupStep("first frame shown");
        // The game's frame-rate setting: vsync paces at the display's rate; a lower
        // target waits out the rest of its frame.
        int target = engine.TargetFrameRate();
        if (maxFrames < 0 && target > 0) {
            // With a target of 30 and 10 ms already spent, this waits about 23 ms; a millisecond
            // or less is not slept.
            double wait = 1.0 / target - (glfwGetTime() - now);
            if (wait > 0.001) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
    }
    // The stages hold references to this call's locals, so they must be removed before it returns.
    engine.SetInputStage(nullptr);
    engine.SetRenderStage(nullptr);
    window.AttachEngine(nullptr);
    return frames;
}

}  // namespace Tavrik::Engine::Native
