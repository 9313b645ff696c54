#pragma once
// How the screens fit the device: which way up it is, the edges it keeps for itself,
// the places of the elements that stand elsewhere in landscape, and the camera's
// framing for a wide screen.
//
// A screen at least kLandscapeAspect times as wide as it is tall (a phone turned, a
// desktop window) is laid out in landscape; narrower ones keep the portrait column.
// The safe area is Input::SafeArea() (points from each edge): the views' backdrops run
// under it, their controls and texts stay inside a SafeAreaFrame.
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/input/Input.h"

namespace Tavrik::Engine {
class Canvas;
class Camera;
class RectTransform;
}  // namespace Tavrik::Engine

namespace Tavrik {

namespace ScreenFit {

constexpr float kLandscapeAspect = 1.5f;
// A landscape canvas is at least this many units tall, and a unit at most this many
// points (a portrait phone's column is 1080 units wide, the 540 x 960 window's unit
// half a point): the controls keep their size when the device turns.
constexpr float kLandscapeMinHeight = 1080;
constexpr float kLandscapeMaxPointsPerUnit = 0.5f;

bool IsLandscape(Engine::Vec2 screen);
bool IsLandscapeNow();  // the screen Input reports
// Pixels per canvas unit of a landscape screen `screen` pixels big at `dpi` pixels per point.
float LandscapeScale(Engine::Vec2 screen, float dpi);
// The safe area's insets in `canvas`'s units, each pair of opposite sides kept to at
// most half the screen (an absurd inset leaves the middle, not nothing).
Engine::SafeAreaInsets InsetsInCanvas(const Engine::Canvas& canvas);

}  // namespace ScreenFit

// Keeps its object's rectangle filling its parent (a full-screen view) less the safe
// area's insets, following them as they change: each frame it compares what the
// insets are made from (the screen's revision, which moves with the insets in points,
// the screen and its pixels per point, and the canvas's scaling settings) and lays the
// rectangle out again only when one of them moved.
class SafeAreaFrame : public Engine::Component {
  public:
    SafeAreaFrame() { wantsAfterFrame_ = false; }
    void Apply();

  protected:
    void OnEnable() override { Apply(); }
    void OnFrame() override;

  private:
    // The canvas's scale follows from the screen and its own settings, compared as
    // they are (cheaper than working the scale out every frame).
    struct Inputs {
        unsigned long long screen = 0;  // Input::ScreenRevision()
        Engine::Vec2 referenceResolution;
        float match = 0, constantScale = 0;
        bool scaleWithScreen = false;
        bool operator==(const Inputs&) const = default;
    };
    Inputs InputsNow(const Engine::Canvas& canvas) const;

    Engine::Ref<Engine::RectTransform> rect_;
    Engine::Ref<Engine::Canvas> canvas_;
    Inputs applied_;
    bool hasApplied_ = false;
};

// Where the listed elements stand in portrait and in landscape: each is put in its
// place for the screen's orientation when enabled and whenever the orientation changes.
class OrientationPlaces : public Engine::Component {
  public:
    struct Placement {
        Engine::Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
        Engine::Vec2 anchoredPosition, sizeDelta{100, 100};
        Engine::Vec2 scale{1, 1};
        static Placement Of(const Engine::RectTransform& rt);
        void ApplyTo(Engine::RectTransform& rt) const;
    };

    OrientationPlaces() { wantsAfterFrame_ = false; }
    // `rt` stands where it stands now in portrait, at `landscape` in landscape.
    void Add(Engine::RectTransform& rt, const Placement& landscape);
    // Puts every element in its place for `landscape` (tests; the frame step does it
    // for the screen's own orientation).
    void ApplyFor(bool landscape);
    bool Landscape() const { return landscape_ == 1; }

  protected:
    void OnEnable() override;
    void OnFrame() override;

  private:
    struct Entry {
        Engine::Ref<Engine::RectTransform> target;
        Placement portrait, landscape;
    };
    std::vector<Entry> entries_;
    int landscape_ = -1;  // as last applied; -1 before the first time
};

// The camera's lens and view point on a wide screen: a narrower field of view and
// the view moved closer and lower, so the character keeps its size and stands low
// in the picture with the road ahead over it, instead of a small figure in a wide
// field of snow. Portrait keeps the camera's own field of view. Only what is seen
// changes: the camera's transform stays as its follow places it, the view offset is
// added to what shakes and glides add (never written over them).
class LandscapeFraming : public Engine::Component {
  public:
    float fPortraitFieldOfView = 60;  // the camera's own, taken at creation
    float fLandscapeFieldOfView = 56;
    Engine::Vec3 v3LandscapeViewOffset{0, -0.8f, 3.0f};  // camera axes: right, up, forward
    Engine::Ref<Engine::Camera> camera;

    LandscapeFraming();
    void Apply(bool landscape);
    bool Landscape() const { return landscape_; }

  protected:
    void OnCreate() override;
    void OnAfterFrame() override { Apply(ScreenFit::IsLandscapeNow()); }
    void OnDisable() override { Apply(false); }

  private:
    Engine::Vec3 applied_;
    bool landscape_ = false;
};

}  // namespace Tavrik
