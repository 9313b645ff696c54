/*
 * Opens a GLFW window with an OpenGL ES 3 context and turns its events into engine input. The GLFW
 * callbacks find their object through the window's user pointer and call its Handle methods, which
 * feed Input or pause the engine. PollEvents lets those callbacks run, then RefreshSize updates
 * the sizes that HandleCursor needs to convert positions. Open must succeed first: without a
 * window, polling, swapping and resizing return at once. A count shared by all windows decides
 * when GLFW starts and ends.
 */
#include "platform/backends/native/GlfwWindow.h"

#define GLFW_INCLUDE_ES3
#include <GLFW/glfw3.h>
#ifdef TAVRIK_HAVE_X11
// The three X11 calls keeping the screen awake needs, declared here: Xlib.h's
// macros (None, Status, ...) would clash with our names, and GLFW's native
// header also wants the XRandR headers.
struct _XDisplay;
extern "C" {
_XDisplay* glfwGetX11Display(void);
int XResetScreenSaver(_XDisplay*);
int XFlush(_XDisplay*);
}
#endif

#include <cstdlib>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/input/Input.h"

namespace Tavrik::Engine::Native {

namespace {

// The header holds the window as void*, so that its users need no GLFW include; this casts it
// back.
GLFWwindow* W(void* p) {
    return static_cast<GLFWwindow*>(p);
}
GlfwWindow* Self(GLFWwindow* w) {
    return static_cast<GlfwWindow*>(glfwGetWindowUserPointer(w));
}

Key MapKey(int k) {
    // Relies on Key listing its letters in order without gaps: GLFW_KEY_C becomes Key::A + 2.
    if (k >= GLFW_KEY_A && k <= GLFW_KEY_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (k - GLFW_KEY_A));
    switch (k) {
        case GLFW_KEY_SPACE:
            return Key::Space;
        case GLFW_KEY_ESCAPE:
            return Key::Escape;
        case GLFW_KEY_ENTER:
            return Key::Enter;
        case GLFW_KEY_KP_ENTER:
            return Key::Enter;
        case GLFW_KEY_LEFT:
            return Key::Left;
        case GLFW_KEY_RIGHT:
            return Key::Right;
        case GLFW_KEY_UP:
            return Key::Up;
        case GLFW_KEY_DOWN:
            return Key::Down;
        case GLFW_KEY_F11:
            return Key::F11;
        default:
            return Key::Unknown;
    }
}

int glfwUsers = 0;  // windows alive; GLFW is terminated with the last

}  // namespace

bool GlfwWindow::DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x && *x) || (wl && *wl);
}

GlfwWindow::~GlfwWindow() {
    Close();
}

bool GlfwWindow::Open(const Options& o, std::string& error) {
    // Reopening drops the old window first, so one object holds at most one window and one share
    // of glfwUsers.
    Close();
    if (!DisplayAvailable()) {
        error = "DISPLAY is not set";
        return false;
    }
    if (glfwUsers == 0 && !glfwInit()) {
        error = "the window system cannot be reached";
        return false;
    }
    ++glfwUsers;
    // From here on a failure must go through Close, which gives this share of GLFW back.
    glfwUp_ = true;
    // GLFW keeps hints from one window to the next, so they are reset before setting ours.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    glfwWindowHint(GLFW_VISIBLE, o.visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    GLFWwindow* w = nullptr;
    // EGL first (what Mesa and most drivers offer for ES), then the native API.
    for (int api : {GLFW_EGL_CONTEXT_API, GLFW_NATIVE_CONTEXT_API}) {
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, api);
        w = glfwCreateWindow(o.width > 0 ? o.width : 540, o.height > 0 ? o.height : 960,
                             o.title.c_str(), nullptr, nullptr);
        if (w) break;
    }
    if (!w) {
        error = "cannot open a window with OpenGL ES 3";
        Close();
        return false;
    }
    window_ = w;
    // Must precede the callbacks below, which use the pointer without a null test.
    glfwSetWindowUserPointer(w, this);
    glfwMakeContextCurrent(w);
    // The swap interval applies to the current context, so the context is made current first.
    glfwSwapInterval(o.vsync ? 1 : 0);
    glfwSetKeyCallback(w, [](GLFWwindow* win, int k, int, int action, int) {
        // Key repeats are dropped: a held key gives one press and one release.
        if (action != GLFW_REPEAT) Self(win)->HandleKey(k, action == GLFW_PRESS);
    });
    glfwSetMouseButtonCallback(w, [](GLFWwindow* win, int b, int action, int) {
        // Position first, so a press lands where the cursor is.
        double x, y;
        glfwGetCursorPos(win, &x, &y);
        Self(win)->HandleCursor(x, y);
        Self(win)->HandleMouseButton(b, action == GLFW_PRESS);
    });
    glfwSetCursorPosCallback(
        w, [](GLFWwindow* win, double x, double y) { Self(win)->HandleCursor(x, y); });
    glfwSetWindowFocusCallback(
        w, [](GLFWwindow* win, int f) { Self(win)->HandleFocus(f == GLFW_TRUE); });
    glfwSetWindowCloseCallback(w, [](GLFWwindow* win) {
        if (Self(win)->engine_) Self(win)->engine_->Quit();
    });
    // Fills the sizes before the first event; while they are 0, HandleCursor ignores positions.
    RefreshSize();
    return true;
}

void GlfwWindow::Close() {
    if (window_) {
        glfwDestroyWindow(W(window_));
        window_ = nullptr;
    }
    // The flag makes a second Close harmless: the share is given back once, and the last one ends
    // GLFW, after the window is destroyed.
    if (glfwUp_) {
        glfwUp_ = false;
        if (--glfwUsers == 0) glfwTerminate();
    }
}

void GlfwWindow::RefreshSize() {
    if (!window_) return;
    glfwGetFramebufferSize(W(window_), &fbW_, &fbH_);
    glfwGetWindowSize(W(window_), &winW_, &winH_);
    float sx = 1, sy = 1;
    glfwGetWindowContentScale(W(window_), &sx, &sy);
    // Pixels per point: the framebuffer/window ratio where the system scales for
    // us (macOS, Wayland), else the monitor's content scale (X11).
    float ratio = winW_ > 0 ? static_cast<float>(fbW_) / static_cast<float>(winW_) : 1.0f;
    // A 1080 pixel framebuffer over a 540 point window gives 2. A ratio up to 1.01 counts as no
    // scaling, so small rounding differences fall through to the content scale.
    dpi_ = ratio > 1.01f ? ratio : (sx > 0 ? sx : 1.0f);
    Input::SetScreen({static_cast<float>(fbW_), static_cast<float>(fbH_)}, dpi_);
}

void GlfwWindow::PollEvents() {
    if (!window_) return;
    glfwPollEvents();
    RefreshSize();
    KeepAwake();
}

void GlfwWindow::KeepAwake() {
    if (!engine_ || engine_->SleepTimeout() != -1) return;
    double now = glfwGetTime();
    // lastKeepAwake_ starts far in the past, so the first request resets the saver at once and
    // later ones wait out the interval.
    if (now - lastKeepAwake_ < kKeepAwakeSeconds) return;
    lastKeepAwake_ = now;
#ifdef TAVRIK_HAVE_X11
    // Null when the window is not on X11 (Wayland): nothing to reset there.
    if (_XDisplay* d = glfwGetX11Display()) {
        XResetScreenSaver(d);
        // Xlib buffers requests; the flush sends the reset now.
        XFlush(d);
        ++keepAwakeResets_;
    }
#endif
}

void GlfwWindow::SwapBuffers() {
    if (window_) glfwSwapBuffers(W(window_));
}

bool GlfwWindow::CloseRequested() const {
    // A window that is not open counts as closing, so a loop that tests this ends.
    return !window_ || glfwWindowShouldClose(W(window_));
}

void GlfwWindow::SetSize(int width, int height) {
    if (!window_ || width <= 0 || height <= 0) return;
    glfwSetWindowSize(W(window_), width, height);
    // The X server answers asynchronously; wait a little for the new size.
    for (int i = 0; i < 50; ++i) {
        glfwWaitEventsTimeout(0.01);
        RefreshSize();
        // Stops as soon as the size matches. If the window system grants another size, the waits
        // end after roughly half a second and the size last read stays.
        if (winW_ == width && winH_ == height) break;
    }
}

void GlfwWindow::ToggleFullscreen() {
    if (!window_) return;
    GLFWwindow* w = W(window_);
    if (!fullscreen_) {
        GLFWmonitor* mon = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = mon ? glfwGetVideoMode(mon) : nullptr;
        // Without a monitor or video mode the window stays as it is.
        if (!mode) return;
        // Position and size are saved before the switch, because leaving fullscreen restores them.
        glfwGetWindowPos(w, &savedX_, &savedY_);
        glfwGetWindowSize(w, &savedW_, &savedH_);
        glfwSetWindowMonitor(w, mon, 0, 0, mode->width, mode->height, mode->refreshRate);
        fullscreen_ = true;
    } else {
        glfwSetWindowMonitor(w, nullptr, savedX_, savedY_, savedW_, savedH_, 0);
        fullscreen_ = false;
    }
    glfwSwapInterval(1);
    RefreshSize();
}

void GlfwWindow::Focus() {
    if (!window_) return;
    glfwFocusWindow(W(window_));
    // The focus events arrive asynchronously; let them in.
    for (int i = 0; i < 20; ++i)
        glfwWaitEventsTimeout(0.005);
}

void GlfwWindow::HandleKey(int key, bool down) {
    Key k = MapKey(key);
    if (k != Key::Unknown) Input::FeedKey(k, down);
    // F11 is fed to Input as well, and toggles on the press only, so the release does not switch
    // back.
    if (key == GLFW_KEY_F11 && down) ToggleFullscreen();
}

void GlfwWindow::HandleMouseButton(int button, bool down) {
    // GLFW numbers left, right and middle as 0, 1 and 2; extra buttons are ignored.
    if (button < 0 || button > 2) return;
    Input::FeedMouseButton(button, down);
}

void GlfwWindow::HandleCursor(double x, double y) {
    // Guards the divisions below while the window size is unknown or zero.
    if (winW_ <= 0 || winH_ <= 0) return;
    // Window points (origin top-left) to framebuffer pixels (origin bottom-left).
    float px = static_cast<float>(x) * static_cast<float>(fbW_) / static_cast<float>(winW_);
    // With a 540x960 window and a 1080x1920 framebuffer, point (100, 200) becomes x 200 and y 1920
    // - 400 = 1520.
    float py = static_cast<float>(fbH_) -
               static_cast<float>(y) * static_cast<float>(fbH_) / static_cast<float>(winH_);
    Input::FeedMousePosition({px, py});
}

void GlfwWindow::HandleFocus(bool focused) {
    // Losing focus pauses and regaining it resumes; with no engine attached the event is dropped.
    if (engine_) engine_->SetAppPaused(!focused);
}

}  // namespace Tavrik::Engine::Native
