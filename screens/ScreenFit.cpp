/*
 * Fits the interface and the camera to the screen's shape and safe area. The ScreenFit functions
 * do the measuring; three components apply the results. SafeAreaFrame insets a rectangle,
 * OrientationPlaces switches elements between two stored placements, and LandscapeFraming adjusts
 * the lens and view offset. Each remembers what it last applied, the first two to skip needless
 * layout, the last to add only the difference.
 */
#include "screens/ScreenFit.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Tavrik {

using namespace Engine;

namespace ScreenFit {

bool IsLandscape(Vec2 screen) {
    return screen.x > 0 && screen.y > 0 && screen.x >= screen.y * kLandscapeAspect;
}

bool IsLandscapeNow() {
    return IsLandscape(Input::ScreenSize());
}

// The smaller limit wins. A screen 1080 pixels tall at dpi 3 gives min(1, 1.5) = 1; one 2160 tall
// at dpi 1 gives min(2, 0.5) = 0.5, so its canvas is 4320 units tall.
float LandscapeScale(Vec2 screen, float dpi) {
    // Written as a negation so that NaN is replaced as well as zero and negative values.
    if (!(dpi > 0)) dpi = 1;
    return std::min(screen.y / kLandscapeMinHeight, dpi * kLandscapeMaxPointsPerUnit);
}

SafeAreaInsets InsetsInCanvas(const Canvas& canvas) {
    SafeAreaInsets in = Input::SafeArea();
    // Points to pixels, then pixels to units: 44 points at 3 pixels per point and a scale factor
    // of 1.5 become 88 units.
    float unitsPerPoint = Input::ScreenDpiScale() / canvas.ScaleFactor();
    Vec2 size = canvas.CanvasSize();
    // Opposite sides together take at most half the screen, in their own proportion.
    auto pair = [](float& a, float& b, float most) {
        float sum = a + b;
        // Also keeps a zero sum out of the division. With most = 500, insets of 600 and 200 are
        // scaled by 0.625 to 375 and 125.
        if (sum <= most || sum <= 0) return;
        a *= most / sum;
        b *= most / sum;
    };
    SafeAreaInsets u{in.top * unitsPerPoint, in.right * unitsPerPoint, in.bottom * unitsPerPoint,
                     in.left * unitsPerPoint};
    pair(u.top, u.bottom, size.y * 0.5f);
    pair(u.left, u.right, size.x * 0.5f);
    return u;
}

}  // namespace ScreenFit

SafeAreaFrame::Inputs SafeAreaFrame::InputsNow(const Canvas& canvas) const {
    return {Input::ScreenRevision(), canvas.referenceResolution, canvas.matchWidthOrHeight,
            canvas.constantScaleFactor, canvas.scaleWithScreen};
}

void SafeAreaFrame::OnFrame() {
    RectTransform* rt = rect_.Get();
    Canvas* canvas = canvas_.Get();
    // A missing rectangle or canvas falls through to Apply, so the lookup is repeated each frame
    // until both are found.
    if (hasApplied_ && rt && canvas && InputsNow(*canvas) == applied_) return;
    Apply();
}

void SafeAreaFrame::Apply() {
    auto* rt = GetGameObject().GetComponent<RectTransform>();
    Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
    rect_ = rt;
    canvas_ = canvas;
    if (!canvas) return;
    applied_ = InputsNow(*canvas);
    hasApplied_ = true;
    SafeAreaInsets u = ScreenFit::InsetsInCanvas(*canvas);
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 0.5f};
    // With the anchors stretched over the parent, sizeDelta is the difference from the parent's
    // size and the position moves the centre. Left 100 and right 20 make it 120 narrower and shift
    // it 40 to the right, which leaves exactly those two margins.
    rt->sizeDelta = {-(u.left + u.right), -(u.top + u.bottom)};
    rt->anchoredPosition = {(u.left - u.right) * 0.5f, (u.bottom - u.top) * 0.5f};
}

OrientationPlaces::Placement OrientationPlaces::Placement::Of(const RectTransform& rt) {
    Placement p;
    p.anchorMin = rt.anchorMin;
    p.anchorMax = rt.anchorMax;
    p.pivot = rt.pivot;
    p.anchoredPosition = rt.anchoredPosition;
    p.sizeDelta = rt.sizeDelta;
    p.scale = rt.Scale();
    return p;
}

void OrientationPlaces::Placement::ApplyTo(RectTransform& rt) const {
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    rt.anchoredPosition = anchoredPosition;
    rt.sizeDelta = sizeDelta;
    rt.SetScale(scale);
}

void OrientationPlaces::Add(RectTransform& rt, const Placement& landscape) {
    // The portrait place is read before the landscape one may be applied below, so an element must
    // be standing in its portrait place when added.
    entries_.push_back({&rt, Placement::Of(rt), landscape});
    if (landscape_ == 1) landscape.ApplyTo(rt);
}

void OrientationPlaces::ApplyFor(bool landscape) {
    landscape_ = landscape ? 1 : 0;
    for (Entry& e : entries_)
        if (RectTransform* rt = e.target.Get()) (landscape ? e.landscape : e.portrait).ApplyTo(*rt);
}

void OrientationPlaces::OnEnable() {
    ApplyFor(ScreenFit::IsLandscapeNow());
}

void OrientationPlaces::OnFrame() {
    bool landscape = ScreenFit::IsLandscapeNow();
    // The initial -1 equals neither 0 nor 1, so the first frame applies a placement if nothing has
    // yet.
    if (landscape_ != (landscape ? 1 : 0)) ApplyFor(landscape);
}

LandscapeFraming::LandscapeFraming() {
    wantsFrame_ = false;
    // After the follow camera has placed itself (it goes at -100), before the labels
    // that turn to face it.
    executionOrder_ = -90;
}

void LandscapeFraming::OnCreate() {
    if (!camera) camera = GetGameObject().GetComponent<Camera>();
    if (Camera* cam = camera.Get()) fPortraitFieldOfView = cam->fieldOfView;  // the scene's own
}

void LandscapeFraming::Apply(bool landscape) {
    Camera* cam = camera.Get();
    if (!cam) return;
    landscape_ = landscape;
    cam->fieldOfView = landscape ? fLandscapeFieldOfView : fPortraitFieldOfView;
    Vec3 want = landscape ? v3LandscapeViewOffset : Vec3{};
    // Only the change since the last call is added, so repeated calls do not pile up: the first
    // landscape frame adds the whole offset, later ones add zero, and going back to portrait
    // subtracts it, leaving other contributions in place.
    cam->viewOffset = cam->viewOffset + (want - applied_);
    applied_ = want;
}

}  // namespace Tavrik
