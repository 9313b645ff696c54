/*
 * Turns the page's DOM events into calls on Input. Install registers free callbacks that carry the
 * WebInput as user data; they unpack each event and call a Handle* method, which filters it
 * against what is already held, converts the position with ToPixels and feeds Input. RefreshSize
 * supplies the canvas size that this conversion depends on, so it has to run before positions mean
 * anything. Visibility, focus and context loss meet in UpdatePause, which lets go of everything
 * held before it pauses the engine.
 */
#include "platform/backends/web/WebInput.h"

#include <emscripten/html5.h>

#include <cmath>

#include "platform/Engine.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/audio/AudioBackend.h"
#include "platform/input/Input.h"

namespace Tavrik::Engine::Web {

namespace {

// DOM numbers buttons left, middle, right; the game left, right, middle.
constexpr int kGameButton[3] = {0, 2, 1};

// The callbacks get back the `this` that Install handed over, so the object must stay at its
// address until Uninstall.
WebInput* Self(void* user) {
    return static_cast<WebInput*>(user);
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    TouchEventKind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? TouchEventKind::Start
                          : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? TouchEventKind::Move
                          : type == EMSCRIPTEN_EVENT_TOUCHEND  ? TouchEventKind::End
                                                               : TouchEventKind::Cancel;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The event lists other fingers still on the screen too; without this check, lifting one
        // finger would end them all.
        if (!t.isChanged) continue;
        Self(user)->HandleTouch(kind, t.identifier, static_cast<double>(t.targetX),
                                static_cast<double>(t.targetY));
    }
    // Browsers count a touch's end, not its start, as the gesture that may start sound.
    if (kind == TouchEventKind::End || kind == TouchEventKind::Start) Self(user)->HandleGesture();
    // Handled: no scrolling, zooming, or mouse events made up from the touch.
    return EM_TRUE;
}

// Press and release return true, which keeps the browser's default action away; moves and leaving
// have nothing to suppress and return false.
EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    double x = static_cast<double>(e->targetX), y = static_cast<double>(e->targetY);
    WebInput* in = Self(user);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            in->HandleMouseButton(e->button, true, x, y);
            in->HandleGesture();
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            in->HandleMouseButton(e->button, false, x, y);
            in->HandleGesture();
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSELEAVE:
            // Buttons held while the pointer leaves the page would never come up.
            for (int b = 0; b < 3; ++b)
                in->HandleMouseButton(b, false, x, y);
            return EM_FALSE;
        default:
            in->HandleMouseMove(x, y);
            return EM_FALSE;
    }
}

// Any key-down counts as a gesture, even one the game has no use for; the return value depends on
// HandleKey alone.
EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    if (down) Self(user)->HandleGesture();
    return Self(user)->HandleKey(e->code, down, e->repeat) ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    Self(user)->HandleVisibility(e->hidden);
    return EM_FALSE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* user) {
    Self(user)->HandleFocus(type == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
}

// The page's safe-area insets in points ([top, right, bottom, left] in
// tavrikPage.safeArea, kept by our page's script); 0 without them.
// clang-format off
EM_JS(int, TavrikSafeArea, (float* out), {
    var p = typeof window != "undefined" ? window.tavrikPage : null;
    var v = p ? p.safeArea : null;
    if (!v || v.length != 4) return 0;
    for (var i = 0; i < 4; i++) HEAPF32[(out >> 2) + i] = Number(v[i]) || 0;
    return 1;
});
// clang-format on

}  // namespace

WebInput::~WebInput() {
    Uninstall();
}

void WebInput::Install() {
    if (installed_) return;
    installed_ = true;
    // A page is played by touch on phones; a desktop browser's mouse reaches the game
    // as a finger too, so the touch-screen rules serve both.
    Input::SetTouchScreen(true);
    emscripten_set_touchstart_callback(kCanvas, this, EM_FALSE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_FALSE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_FALSE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_FALSE, OnTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_FALSE, OnMouse);
    emscripten_set_mouseup_callback(kCanvas, this, EM_FALSE, OnMouse);
    emscripten_set_mousemove_callback(kCanvas, this, EM_FALSE, OnMouse);
    emscripten_set_mouseleave_callback(kCanvas, this, EM_FALSE, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnKey);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnFocus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnFocus);
    // The visibility event fires only on a change, so a page opened in a background tab has to be
    // asked once here, or it would run unpaused.
    EmscriptenVisibilityChangeEvent v{};
    if (emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS) hidden_ = v.hidden;
    UpdatePause();
}

// A null callback removes the listener. This must happen before the object dies, since the browser
// holds a raw pointer to it; the destructor therefore calls it, and a second call does nothing.
void WebInput::Uninstall() {
    if (!installed_) return;
    installed_ = false;
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_mouseup_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousemove_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_mouseleave_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
}

void WebInput::RefreshSize() {
    double w = 0, h = 0;
    if (emscripten_get_element_css_size(kCanvas, &w, &h) != EMSCRIPTEN_RESULT_SUCCESS) return;
    double device = emscripten_get_device_pixel_ratio();
    deviceRatio_ = device > 0 && std::isfinite(device) ? static_cast<float>(device) : 1.0f;
    // The limit only lowers the ratio: a device at 3 with a limit of 2 gives 2, while a device at
    // 1 stays at 1.
    double ratio = ratioLimit_ > 0 ? std::min<double>(deviceRatio_, ratioLimit_) : deviceRatio_;
    // Only on a change, because setting a canvas's size clears its drawing buffer even when the
    // numbers are the same.
    if (ApplySize(w, h, ratio)) emscripten_set_canvas_element_size(kCanvas, width_, height_);
    float sides[4] = {};
    if (TavrikSafeArea(sides)) {
        SafeAreaInsets in{sides[0], sides[1], sides[2], sides[3]};
        if (!(in == Input::SafeArea())) {
            Input::SetSafeArea(in);
            SafeAreaInsets got = Input::SafeArea();
            Log("Page: safe area " + FormatFixed(got.top, 0) + "," + FormatFixed(got.right, 0) +
                "," + FormatFixed(got.bottom, 0) + "," + FormatFixed(got.left, 0) +
                " points (top, right, bottom, left)");
        }
    }
}

bool WebInput::ApplySize(double cssWidth, double cssHeight, double pixelRatio) {
    if (!(pixelRatio > 0) || !std::isfinite(pixelRatio)) pixelRatio = 1;
    // An element without area, such as one not laid out, keeps the last good size; written as !(x
    // > 0) so that NaN is turned away as well.
    if (!(cssWidth > 0) || !(cssHeight > 0)) return false;
    int w = std::max(1, static_cast<int>(std::lround(cssWidth * pixelRatio)));
    int h = std::max(1, static_cast<int>(std::lround(cssHeight * pixelRatio)));
    cssW_ = cssWidth;
    cssH_ = cssHeight;
    float ratio = static_cast<float>(pixelRatio);
    // The ratio counts by itself: two ratios can round to the same pixel size, yet Input is given
    // the ratio too.
    bool changed = w != width_ || h != height_ || ratio != ratio_;
    width_ = w;
    height_ = h;
    ratio_ = ratio;
    if (changed) Input::SetScreen({static_cast<float>(w), static_cast<float>(h)}, ratio_);
    return changed;
}

// Scales by the real buffer size over the CSS size, not by the ratio, so rounding in ApplySize
// does not shift the far edge: 393 CSS pixels at 2.75 make 1081 pixels, and x = 393 lands on 1081.
// The y axis is flipped: on a 100 by 50 canvas at ratio 2, the point (10, 20) becomes (20, 60).
Vec2 WebInput::ToPixels(double cssX, double cssY) const {
    double sx = cssW_ > 0 ? width_ / cssW_ : ratio_;
    double sy = cssH_ > 0 ? height_ / cssH_ : ratio_;
    return {static_cast<float>(cssX * sx), static_cast<float>(height_ - cssY * sy)};
}

// A move from an unknown finger is taken like a start, so a finger that stayed on the screen
// through ReleaseEverything gets an id again at its next move. An end or cancel from an unknown
// finger is dropped.
void WebInput::HandleTouch(TouchEventKind kind, long browserId, double cssX, double cssY) {
    if (contextLost_) return;
    auto it = fingers_.find(browserId);
    if (kind == TouchEventKind::Start || kind == TouchEventKind::Move) {
        if (it == fingers_.end()) {
            // The lowest free finger id: browsers' own ids can be anything.
            int id = 0;
            auto taken = [this](int f) {
                for (const auto& entry : fingers_)
                    if (entry.second == f) return true;
                return false;
            };
            // With ids 0, 1 and 2 down and 1 lifted, the next finger gets 1.
            while (taken(id))
                ++id;
            it = fingers_.emplace(browserId, id).first;
        }
        Input::FeedTouch(it->second, ToPixels(cssX, cssY), true);
        return;
    }
    if (it == fingers_.end()) return;
    if (kind == TouchEventKind::End)
        Input::FeedTouch(it->second, ToPixels(cssX, cssY), false);
    else
        Input::FeedTouchCancel(it->second);
    fingers_.erase(it);
}

void WebInput::HandleMouseButton(int domButton, bool down, double cssX, double cssY) {
    if (domButton < 0 || domButton > 2 || contextLost_) return;
    // Drops repeats, so the three releases sent when the pointer leaves reach Input only for
    // buttons really held.
    if (mouseDown_[domButton] == down) return;
    mouseDown_[domButton] = down;
    // The position goes first, so that the button change is fed with the pointer already in place.
    Input::FeedMousePosition(ToPixels(cssX, cssY));
    Input::FeedMouseButton(kGameButton[domButton], down);
}

void WebInput::HandleMouseMove(double cssX, double cssY) {
    Input::FeedMousePosition(ToPixels(cssX, cssY));
}

Key WebInput::KeyFromCode(const std::string& code) {
    // Relies on the letters of Key being consecutive: "KeyC" gives Key::A + 2.
    if (code.size() == 4 && code.compare(0, 3, "Key") == 0 && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<Key>(static_cast<int>(Key::A) + (code[3] - 'A'));
    static const std::map<std::string, Key> named = {
        {"Space", Key::Space},       {"Escape", Key::Escape},  {"Enter", Key::Enter},
        {"NumpadEnter", Key::Enter}, {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right},
        {"ArrowUp", Key::Up},        {"ArrowDown", Key::Down}, {"F11", Key::F11},
    };
    auto it = named.find(code);
    return it == named.end() ? Key::Unknown : it->second;
}

bool WebInput::HandleKey(const std::string& code, bool down, bool repeat) {
    Key k = KeyFromCode(code);
    if (k == Key::Unknown) return false;
    // Still claims the key while the context is lost, so the page does not begin to scroll with
    // it.
    if (contextLost_) return k != Key::F11;
    int ki = static_cast<int>(k);
    // Only real changes are fed: auto-repeat is skipped, and a key-up counts only if its key-down
    // was recorded. A key held through ReleaseEverything is therefore not pressed again by its
    // repeats.
    if (!(down && repeat) && (down ? keysDown_.insert(ki).second : keysDown_.erase(ki) > 0))
        Input::FeedKey(k, down);
    // F11 stays the browser's (full screen).
    return k != Key::F11;
}

void WebInput::HandleVisibility(bool hidden) {
    hidden_ = hidden;
    UpdatePause();
}

void WebInput::HandleFocus(bool focused) {
    focused_ = focused;
    UpdatePause();
}

void WebInput::HandleContextLost(bool lost) {
    // The flag may be set before the release in UpdatePause, because ReleaseEverything feeds Input
    // directly and not through the Handle* calls that this flag blocks.
    contextLost_ = lost;
    UpdatePause();
}

void WebInput::HandleGesture() {
    ResumeAudio();
}

// Acts only when the combined state flips. Switching tabs can bring both a blur and a hidden page:
// the first pauses, the second changes nothing, and the game resumes only once every cause has
// cleared.
void WebInput::UpdatePause() {
    bool paused = Paused();
    if (paused == paused_) return;
    paused_ = paused;
    // What is held when the page goes away is let go: its key-up never reaches us.
    if (paused) ReleaseEverything();
    // At once, not at the next frame: a hidden page gets no more frames.
    if (engine_) engine_->SetAppPaused(paused);
}

// Empties the records as well as feeding the releases, so a late key-up, button-up or touch end
// finds nothing held and is not fed a second time.
void WebInput::ReleaseEverything() {
    for (const auto& [browserId, finger] : fingers_)
        Input::FeedTouchCancel(finger);
    fingers_.clear();
    for (int k : keysDown_)
        Input::FeedKey(static_cast<Key>(k), false);
    keysDown_.clear();
    for (int b = 0; b < 3; ++b)
        if (mouseDown_[b]) {
            mouseDown_[b] = false;
            Input::FeedMouseButton(kGameButton[b], false);
        }
}

}  // namespace Tavrik::Engine::Web
