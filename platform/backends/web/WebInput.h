#pragma once
// Input of the browser page: the canvas's touch events (every finger, with its phase),
// the mouse as a finger on desktops, keys, and the canvas's size in device pixels
// (its element's size times devicePixelRatio, followed through resizes and turns of
// the phone). A page that is hidden or loses focus pauses the app, as a window losing
// focus does, and so does a lost WebGL context; the first touch, click or key lets
// the sound start.
//
// Install() hooks the page's events to the Handle* calls, which tests call directly.
// Positions arrive in CSS pixels from the canvas's top-left corner and reach Input in
// canvas pixels from its bottom-left corner.
#include <map>
#include <set>
#include <string>

#include "platform/Math.h"

namespace Tavrik::Engine {
class Engine;
enum class Key;
}  // namespace Tavrik::Engine

namespace Tavrik::Engine::Web {

enum class TouchEventKind { Start, Move, End, Cancel };

class WebInput {
  public:
    static constexpr const char* kCanvas = "#canvas";

    WebInput() = default;
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // Pause calls go to this engine; none: only Input is fed.
    void AttachEngine(Engine* engine) { engine_ = engine; }
    // Hooks the page's events (the canvas, the window, the document).
    void Install();
    void Uninstall();

    // Reads the canvas element's size and the pixel ratio; resizes the drawing buffer
    // when they changed. Called every frame before the frame's input.
    void RefreshSize();
    // The same from given values (tests); returns true when the size changed.
    bool ApplySize(double cssWidth, double cssHeight, double pixelRatio);
    // At most this many pixels per point for the drawing buffer (a slow device draws
    // fewer); 0: the device's own ratio. Applied at the next RefreshSize.
    void SetPixelRatioLimit(float limit) { ratioLimit_ = limit; }
    // The device's own pixels per point, whatever the limit.
    float DevicePixelRatio() const { return deviceRatio_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    float PixelRatio() const { return ratio_; }

    // One changed finger of a touch event; `browserId` is the page's identifier.
    void HandleTouch(TouchEventKind kind, long browserId, double cssX, double cssY);
    // DOM button numbers (0 left, 1 middle, 2 right).
    void HandleMouseButton(int domButton, bool down, double cssX, double cssY);
    void HandleMouseMove(double cssX, double cssY);
    // `code` is the DOM KeyboardEvent.code ("KeyA", "ArrowLeft", ...). Returns true
    // when the game uses the key, so the page does not scroll with it.
    bool HandleKey(const std::string& code, bool down, bool repeat);
    void HandleVisibility(bool hidden);
    void HandleFocus(bool focused);
    // The page's WebGL context was lost (true) or restored (false): the game pauses,
    // and what the player touches meanwhile (seeing nothing) does not reach it.
    void HandleContextLost(bool lost);
    bool ContextLost() const { return contextLost_; }
    // A touch, click or key: sound may start now.
    void HandleGesture();

    bool Paused() const { return hidden_ || !focused_ || contextLost_; }
    // Fingers down now (page ids to the game's finger ids).
    size_t FingersDown() const { return fingers_.size(); }

    static Key KeyFromCode(const std::string& code);

  private:
    Vec2 ToPixels(double cssX, double cssY) const;
    void UpdatePause();
    void ReleaseEverything();

    Engine* engine_ = nullptr;
    bool installed_ = false;
    int width_ = 0, height_ = 0;
    double cssW_ = 0, cssH_ = 0;
    float ratio_ = 1;
    float ratioLimit_ = 0, deviceRatio_ = 1;
    std::map<long, int> fingers_;  // page touch id -> game finger id (small, reused)
    std::set<int> keysDown_;
    bool mouseDown_[3] = {false, false, false};
    bool hidden_ = false, focused_ = true, paused_ = false, contextLost_ = false;
};

}  // namespace Tavrik::Engine::Web
