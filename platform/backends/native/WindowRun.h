#pragma once
// The windowed run of the game: a GLFW window, the GLES renderer drawing every
// frame, input fed from the window, real frame time (fixed 1/60 s steps when a
// frame count is given, so screenshots do not depend on this machine's speed),
// paced by vsync and by the engine's target frame rate when that is lower.
// app/ opens it when choosing backends, then runs it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Tavrik::Engine {
class Engine;
}

namespace Tavrik::Engine::Native {

class GlfwWindow;

struct WindowRunOptions {
    int width = 540;  // window size in points, portrait like a phone
    int height = 960;
    std::string screenshot;  // PNG of the last frame of a run with a frame count
    bool vsync = true;
    // Told when a start-up step ends ("window", "renderer", "first frame shown"),
    // for the runner's --timings.
    std::function<void(const char* step)> onStartupStep;
};

class WindowRun {
  public:
    WindowRun();
    ~WindowRun();
    WindowRun(const WindowRun&) = delete;
    WindowRun& operator=(const WindowRun&) = delete;

    // Opens the window and the renderer; false with the reason in `error`.
    bool Open(const WindowRunOptions& options, std::string& error);

    // Runs frames until the window closes, the engine quits, `maxFrames` have run
    // (negative: no limit) or `stop` returns true. Returns the frames run.
    uint64_t Run(Engine& engine, int64_t maxFrames, const std::function<bool()>& stop);

    // False when a screenshot was asked for and could not be written.
    bool ScreenshotOk() const { return screenshotOk_; }

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    WindowRunOptions options_;
    bool screenshotOk_ = true;
};

}  // namespace Tavrik::Engine::Native
