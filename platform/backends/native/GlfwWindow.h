#pragma once
// The desktop window: GLFW with an OpenGL ES 3 context, resizable, vsync on,
// F11 for fullscreen. PollEvents feeds the engine's Input (mouse position and
// buttons, keys, screen size and density); focus changes become
// Engine::SetAppPaused and closing the window asks the engine to quit.
//
// Keeping the screen awake: while the attached engine's SleepTimeout() is -1
// (never sleep), PollEvents resets the X11 screen saver's idle timer every
// kKeepAwakeSeconds, so neither the saver nor the display's power saving starts
// while the game runs without input (watching the leaderboard, say). GLFW has no
// call for this; it works when the window is on X11 and the build links libX11
// (TAVRIK_HAVE_X11). On Wayland or other platforms the request is not honoured:
// GLFW offers no idle inhibitor there. (The browser build uses the page's wake lock.)
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace Tavrik::Engine {
class Engine;
}

namespace Tavrik::Engine::Native {

class GlfwWindow {
  public:
    struct Options {
        int width = 540;  // window size in screen points
        int height = 960;
        std::string title = "Runner";
        bool visible = true;
        bool vsync = true;
    };

    GlfwWindow() = default;
    ~GlfwWindow();
    GlfwWindow(const GlfwWindow&) = delete;
    GlfwWindow& operator=(const GlfwWindow&) = delete;

    // True when an X11 or Wayland display is named in the environment.
    static bool DisplayAvailable();

    // Opens the window and makes its context current. False when there is no
    // display or no OpenGL ES 3 context; `error` then says why in one line.
    bool Open(const Options& options, std::string& error);
    void Close();
    bool IsOpen() const { return window_ != nullptr; }

    // Events go to this engine (focus, close); none: only Input is fed.
    void AttachEngine(Engine* engine) { engine_ = engine; }

    // Handles pending window events: feeds Input, resizes, F11.
    void PollEvents();
    void SwapBuffers();
    bool CloseRequested() const;

    int FramebufferWidth() const { return fbW_; }
    int FramebufferHeight() const { return fbH_; }
    float DpiScale() const { return dpi_; }
    void SetSize(int width, int height);  // screen points; waits until the size shows
    void ToggleFullscreen();
    // Asks the window system to give this window the keyboard focus.
    void Focus();
    bool Fullscreen() const { return fullscreen_; }

    // The window's own event handling, which its GLFW callbacks call; tests call it
    // directly. Keys are GLFW key codes, the cursor is in window points with the
    // origin at the top-left.
    void HandleKey(int glfwKey, bool down);
    void HandleCursor(double x, double y);
    void HandleMouseButton(int button, bool down);
    void HandleFocus(bool focused);

    static constexpr double kKeepAwakeSeconds = 20;
    // Screen-saver resets sent so far (what keeping the screen awake did).
    int KeepAwakeResets() const { return keepAwakeResets_; }

  private:
    void RefreshSize();
    void KeepAwake();

    void* window_ = nullptr;  // GLFWwindow
    Engine* engine_ = nullptr;
    int fbW_ = 0, fbH_ = 0, winW_ = 0, winH_ = 0;
    float dpi_ = 1;
    bool fullscreen_ = false;
    int savedX_ = 0, savedY_ = 0, savedW_ = 0, savedH_ = 0;
    bool glfwUp_ = false;
    double lastKeepAwake_ = -1e9;
    int keepAwakeResets_ = 0;
};

// Writes RGBA pixels (rows top first) as a PNG; false with a log line on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace Tavrik::Engine::Native
