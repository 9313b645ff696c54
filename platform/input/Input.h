#pragma once
// Touches, mouse and keys as seen by the game for the current frame.
//
// A backend (GLFW window, browser, or a script in headless runs and tests) feeds
// raw happenings through the Feed* calls at any time; the engine's input stage
// (BeginFrame, the first stage of every frame) turns them into this frame's state:
// phases of touches, buttons and keys that went down or up this frame.
// On desktop the left mouse button also acts as one finger (touch id kMouseTouchId),
// so a game that reads touches can be played with a mouse.
#include <string>
#include <vector>

#include "platform/Math.h"

namespace Tavrik::Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // screen pixels, origin bottom-left
    Vec2 deltaPosition;  // movement since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// The edges of the screen that the device keeps for itself (a notch, the status bar,
// rounded corners, the home indicator), in points from each edge. Controls and texts
// stay inside; backgrounds may run under them.
struct SafeAreaInsets {
    float top = 0, right = 0, bottom = 0, left = 0;
    constexpr bool operator==(const SafeAreaInsets&) const = default;
};

enum class Key {
    Unknown = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Space,
    Escape,
    Enter,
    Left,
    Right,
    Up,
    Down,
    F11,
    Count
};

class Input {
  public:
    static constexpr int kMouseTouchId = 1000;

    // --- read by the game ---
    static int TouchCount();
    static const Touch& GetTouch(int index);  // out of range: finger -1, Ended
    static const std::vector<Touch>& Touches();
    static bool GetMouseButton(int button);      // held
    static bool GetMouseButtonDown(int button);  // went down this frame
    static bool GetMouseButtonUp(int button);    // went up this frame
    static Vec2 MousePosition();
    static bool GetKey(Key k);
    static bool GetKeyDown(Key k);
    static bool GetKeyUp(Key k);
    static bool MousePresent();
    // Screen size in pixels and density (pixels per point) as the backend reports them.
    static Vec2 ScreenSize();
    static float ScreenDpiScale();
    static SafeAreaInsets SafeArea();  // points
    // A number that changes whenever one of the three above does (and only then):
    // what is laid out from them compares this instead of all of them each frame.
    static unsigned long long ScreenRevision();

    // --- fed by a backend, a script or a test ---
    static void FeedTouch(int fingerId, Vec2 position, bool down);  // down=false lifts it
    static void FeedTouchCancel(int fingerId);
    static void FeedMouseButton(int button, bool down);
    static void FeedMousePosition(Vec2 position);
    static void FeedKey(Key k, bool down);
    static void SetMouseActsAsTouch(bool on);  // desktop default on
    static bool MouseActsAsTouch();
    // Whether the device's own pointer is a touch screen (a phone's browser) rather
    // than a mouse (a desktop window, headless runs). Set by the input backend; the
    // game reads it where a touch screen and a mouse start things differently.
    static void SetTouchScreen(bool on);  // default off
    static bool TouchScreen();
    // A new dpi scale rescales what is held (fingers, the mouse): it stays where it is
    // in points, and reads no movement in the next frame.
    static void SetScreen(Vec2 sizePixels, float dpiScale);
    // Negative and non-finite sides read as 0. Kept across Reset, as the screen is.
    static void SetSafeArea(SafeAreaInsets pointsFromEdges);

    // --- engine ---
    static void BeginFrame();  // the input stage
    static void Reset();       // drop every touch, button and key (tests, scene start)

    static Key KeyFromName(const std::string& name);  // "L" -> Key::L
};

}  // namespace Tavrik::Engine
