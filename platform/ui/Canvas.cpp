/*
 * Works out the scale between screen pixels and canvas units, and lists a scene's outermost
 * canvases in order. CanvasSize divides the screen size by ScaleFactor. RootCanvases filters the
 * enabled canvases through IsRoot, then sorts by sortOrder and, on a tie, by the serial OnEnable
 * gave out.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/input/Input.h"

namespace Tavrik::Engine {

namespace {
unsigned long long g_serial = 0;
}  // namespace

Vec2 Canvas::ScreenSize() const {
    return Input::ScreenSize();
}

float Canvas::ScaleFactor() const {
    if (!scaleWithScreen) return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
    Vec2 screen = ScreenSize();
    // Keeps zero or negative sizes out of the divisions and logarithms below.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    // Blend in log space so that halving one side and doubling the other cancels out.
    float lw = std::log2(screen.x / referenceResolution.x);
    float lh = std::log2(screen.y / referenceResolution.y);
    // 0 follows the width, 1 the height. For a 1000x1000 reference and a 4000x1000 screen, lw is 2
    // and lh is 0, so 0.5 gives 2^1 = 2.
    return std::exp2(Lerp(lw, lh, Clamp01(matchWidthOrHeight)));
}

Vec2 Canvas::CanvasSize() const {
    return ScreenSize() / ScaleFactor();
}

bool Canvas::IsRoot() const {
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (t->GetGameObject().GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::OnEnable() {
    // Renewed on every enable, so a canvas switched off and on sorts after its equals.
    enableSerial_ = ++g_serial;
    RenderList<Canvas>::Join(this);
}

void Canvas::OnDisable() {
    RenderList<Canvas>::Leave(this);
}

std::vector<Canvas*> Canvas::RootCanvases(const Scene& scene) {
    std::vector<Canvas*> out;
    RootCanvases(scene, out);
    return out;
}

void Canvas::RootCanvases(const Scene& scene, std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : RenderList<Canvas>::Items(scene))
        if (c->IsRoot()) out.push_back(c);
    // Serials are unique, so a plain sort (which allocates nothing) is stable enough.
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return a->enableSerial_ < b->enableSerial_;
    });
}

}  // namespace Tavrik::Engine
