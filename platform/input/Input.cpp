#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace Tavrik::Engine {

namespace {

struct RawTouch {
    Vec2 position;
    bool down = false;
    bool cancelled = false;
    bool pressedSinceFrame = false;  // a tap shorter than a frame still begins
    unsigned long long order = 0;    // when it last went down: touches list in this order
};

struct State {
    std::map<int, RawTouch> raw;        // by finger id, as fed
    std::map<int, Vec2> lastPositions;  // positions reported last frame
    std::vector<Touch> touches;         // this frame
    // BeginFrame's own lists, kept so that a frame allocates nothing.
    std::vector<Touch> previous;
    std::vector<std::pair<unsigned long long, Touch>> ordered;
    std::array<bool, 3> mouseHeld{}, mouseRaw{}, mouseDown{}, mouseUp{}, mousePressedRaw{};
    std::array<bool, static_cast<size_t>(Key::Count)> keyHeld{}, keyRaw{}, keyDown{}, keyUp{},
        keyPressedRaw{};
    Vec2 mouse;
    bool mousePresent = false;
    bool mouseActsAsTouch = true;
    bool touchScreen = false;
    unsigned long long pressSerial = 0;
    Vec2 screen{540, 960};
    float dpi = 1.0f;
    SafeAreaInsets safeArea;
    unsigned long long screenRevision = 0;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

int Input::TouchCount() {
    return static_cast<int>(S().touches.size());
}
const Touch& Input::GetTouch(int index) {
    // Out of range reads a lifted finger rather than failing: no exceptions here.
    static const Touch kNone{-1, {}, {}, TouchPhase::Ended};
    const auto& t = S().touches;
    if (index < 0 || static_cast<size_t>(index) >= t.size()) return kNone;
    return t[static_cast<size_t>(index)];
}
const std::vector<Touch>& Input::Touches() {
    return S().touches;
}

bool Input::GetMouseButton(int b) {
    return b >= 0 && b < 3 && S().mouseHeld[static_cast<size_t>(b)];
}
bool Input::GetMouseButtonDown(int b) {
    return b >= 0 && b < 3 && S().mouseDown[static_cast<size_t>(b)];
}
bool Input::GetMouseButtonUp(int b) {
    return b >= 0 && b < 3 && S().mouseUp[static_cast<size_t>(b)];
}
Vec2 Input::MousePosition() {
    return S().mouse;
}
bool Input::GetKey(Key k) {
    return S().keyHeld[static_cast<size_t>(k)];
}
bool Input::GetKeyDown(Key k) {
    return S().keyDown[static_cast<size_t>(k)];
}
bool Input::GetKeyUp(Key k) {
    return S().keyUp[static_cast<size_t>(k)];
}
bool Input::MousePresent() {
    return S().mousePresent;
}
Vec2 Input::ScreenSize() {
    return S().screen;
}
float Input::ScreenDpiScale() {
    return S().dpi;
}

void Input::FeedTouch(int fingerId, Vec2 position, bool down) {
    State& s = S();
    RawTouch& t = s.raw[fingerId];
    t.position = position;
    if (down && !t.down) {
        t.pressedSinceFrame = true;
        t.order = ++s.pressSerial;
    }
    t.down = down;
    t.cancelled = false;
}

void Input::FeedTouchCancel(int fingerId) {
    auto it = S().raw.find(fingerId);
    if (it == S().raw.end()) return;
    it->second.down = false;
    it->second.cancelled = true;
}

void Input::FeedMouseButton(int button, bool down) {
    if (button < 0 || button >= 3) return;
    State& s = S();
    size_t b = static_cast<size_t>(button);
    if (down && !s.mouseRaw[b]) s.mousePressedRaw[b] = true;
    s.mouseRaw[b] = down;
    s.mousePresent = true;
    if (button == 0 && s.mouseActsAsTouch) FeedTouch(kMouseTouchId, s.mouse, down);
}

void Input::FeedMousePosition(Vec2 position) {
    State& s = S();
    s.mouse = position;
    s.mousePresent = true;
    if (s.mouseActsAsTouch) {
        auto it = s.raw.find(kMouseTouchId);
        if (it != s.raw.end() && it->second.down) it->second.position = position;
    }
}

void Input::FeedKey(Key k, bool down) {
    if (k == Key::Unknown || k == Key::Count) return;
    State& s = S();
    size_t i = static_cast<size_t>(k);
    if (down && !s.keyRaw[i]) s.keyPressedRaw[i] = true;
    s.keyRaw[i] = down;
}

void Input::SetMouseActsAsTouch(bool on) {
    State& s = S();
    if (s.mouseActsAsTouch == on) return;
    // The mouse's finger must not stay down once the mouse stops being one.
    if (!on) {
        auto it = s.raw.find(kMouseTouchId);
        if (it != s.raw.end() && it->second.down) FeedTouch(kMouseTouchId, s.mouse, false);
    }
    s.mouseActsAsTouch = on;
}
bool Input::MouseActsAsTouch() {
    return S().mouseActsAsTouch;
}
void Input::SetTouchScreen(bool on) {
    S().touchScreen = on;
}
bool Input::TouchScreen() {
    return S().touchScreen;
}

void Input::SetScreen(Vec2 sizePixels, float dpiScale) {
    State& s = S();
    float dpi = dpiScale > 0 ? dpiScale : 1.0f;
    if (sizePixels == s.screen && dpi == s.dpi) return;
    if (dpi != s.dpi) {
        // The same points drawn with more or fewer pixels (a page drawing coarser to
        // keep its frame rate, a window moved to another screen): what is held stays
        // where it is in points, so a finger that has not moved reads no movement.
        float k = dpi / s.dpi;
        for (auto& entry : s.raw)
            entry.second.position = entry.second.position * k;
        for (auto& entry : s.lastPositions)
            entry.second = entry.second * k;
        for (Touch& t : s.touches) {
            t.position = t.position * k;
            t.deltaPosition = t.deltaPosition * k;
        }
        s.mouse = s.mouse * k;
    }
    s.screen = sizePixels;
    s.dpi = dpi;
    ++s.screenRevision;
}

SafeAreaInsets Input::SafeArea() {
    return S().safeArea;
}

void Input::SetSafeArea(SafeAreaInsets in) {
    auto side = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; };
    State& s = S();
    SafeAreaInsets now{side(in.top), side(in.right), side(in.bottom), side(in.left)};
    if (now == s.safeArea) return;
    s.safeArea = now;
    ++s.screenRevision;
}

unsigned long long Input::ScreenRevision() {
    return S().screenRevision;
}

void Input::BeginFrame() {
    State& s = S();
    // Buttons and keys: a press shorter than a frame still counts as down this frame.
    for (size_t b = 0; b < 3; ++b) {
        bool was = s.mouseHeld[b];
        bool now = s.mouseRaw[b] || s.mousePressedRaw[b];
        s.mouseDown[b] = (!was && now) || (s.mousePressedRaw[b] && was);
        s.mouseUp[b] = was && !s.mouseRaw[b];
        s.mouseHeld[b] = s.mouseRaw[b] || s.mousePressedRaw[b];
        if (s.mouseDown[b]) s.mouseUp[b] = false;
        s.mousePressedRaw[b] = false;
    }
    for (size_t k = 0; k < s.keyHeld.size(); ++k) {
        bool was = s.keyHeld[k];
        bool now = s.keyRaw[k] || s.keyPressedRaw[k];
        // Released and pressed again between two frames: a new press.
        s.keyDown[k] = (!was && now) || (was && s.keyPressedRaw[k]);
        s.keyUp[k] = was && !s.keyRaw[k] && !s.keyPressedRaw[k];
        s.keyHeld[k] = now;
        s.keyPressedRaw[k] = false;
    }

    // Touches: phases from what was there last frame.
    std::vector<Touch>& prev = s.previous;
    prev.swap(s.touches);
    auto wasDown = [&prev](int id) {
        for (const Touch& t : prev)
            if (t.fingerId == id && t.phase != TouchPhase::Ended &&
                t.phase != TouchPhase::Cancelled)
                return true;
        return false;
    };
    s.touches.clear();
    std::vector<std::pair<unsigned long long, Touch>>& ordered = s.ordered;
    ordered.clear();
    for (auto it = s.raw.begin(); it != s.raw.end();) {
        int id = it->first;
        RawTouch& r = it->second;
        bool had = wasDown(id);
        Touch t;
        t.fingerId = id;
        t.position = r.position;
        Vec2 last = s.lastPositions.count(id) ? s.lastPositions[id] : r.position;
        if (!had && (r.down || r.pressedSinceFrame)) {
            t.phase = TouchPhase::Began;
            t.deltaPosition = {};
        } else if (had && r.cancelled) {
            t.phase = TouchPhase::Cancelled;
            t.deltaPosition = r.position - last;
        } else if (had && r.pressedSinceFrame) {
            // Lifted and put down again between two frames: the old touch ends now and
            // the new one begins next frame (pressedSinceFrame stays set for it).
            t.phase = TouchPhase::Ended;
            t.deltaPosition = r.position - last;
            ordered.emplace_back(r.order, t);
            s.lastPositions[id] = r.position;
            ++it;
            continue;
        } else if (had && !r.down) {
            t.phase = TouchPhase::Ended;
            t.deltaPosition = r.position - last;
        } else if (had) {
            t.deltaPosition = r.position - last;
            t.phase = (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) ? TouchPhase::Moved
                                                                         : TouchPhase::Stationary;
        } else {
            // Lifted before it was ever reported, and not a fresh press: gone.
            s.lastPositions.erase(id);
            it = s.raw.erase(it);
            continue;
        }
        r.pressedSinceFrame = false;
        ordered.emplace_back(r.order, t);
        s.lastPositions[id] = r.position;
        ++it;
    }
    // (A sort of one would still ask for a buffer.)
    if (ordered.size() > 1)
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [order, t] : ordered)
        s.touches.push_back(t);
    // A touch that began and ended between two frames is reported as Began this
    // frame; its end comes next frame (r.down is false, so it will read Ended).
}

void Input::Reset() {
    State& s = S();
    bool actsAsTouch = s.mouseActsAsTouch;
    bool touchScreen = s.touchScreen;
    Vec2 screen = s.screen;
    float dpi = s.dpi;
    SafeAreaInsets safeArea = s.safeArea;
    unsigned long long screenRevision = s.screenRevision;
    s = State{};
    s.screenRevision = screenRevision;
    s.mouseActsAsTouch = actsAsTouch;
    s.touchScreen = touchScreen;
    s.screen = screen;
    s.dpi = dpi;
    s.safeArea = safeArea;
}

Key Input::KeyFromName(const std::string& name) {
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        return static_cast<Key>(static_cast<int>(Key::A) + (name[0] - 'A'));
    static const std::map<std::string, Key> kNames = {
        {"Space", Key::Space}, {"Escape", Key::Escape}, {"Enter", Key::Enter}, {"Left", Key::Left},
        {"Right", Key::Right}, {"Up", Key::Up},         {"Down", Key::Down},   {"F11", Key::F11}};
    auto it = kNames.find(name);
    return it == kNames.end() ? Key::Unknown : it->second;
}

}  // namespace Tavrik::Engine
