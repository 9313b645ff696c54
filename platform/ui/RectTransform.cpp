/*
 * Computes where UI elements lie, first in layout units and then in screen pixels. UiSpaceOf
 * climbs to the topmost canvas, starts a space covering the screen, and applies UiChildSpace once
 * per object on the way back down. RectIn supplies the rectangle at each step, and the screen
 * queries map the final one to pixels. An invalid space stands for having no usable canvas and
 * comes out as an empty rectangle or size.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/ui/Canvas.h"

namespace Tavrik::Engine {

namespace {
Vec2 Mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}
}  // namespace

Rect UiSpace::ToScreen(const Rect& r) const {
    Vec2 a = ToScreen(r.Min());
    Vec2 b = ToScreen(r.Max());
    // A negative scale mirrors the rectangle; keep it well formed.
    return Rect::MinMax({std::min(a.x, b.x), std::min(a.y, b.y)},
                        {std::max(a.x, b.x), std::max(a.y, b.y)});
}

Vec2 RectTransform::Scale() const {
    Vec3 s = GetTransform().LocalScale();
    return {s.x, s.y};
}

void RectTransform::SetScale(Vec2 s) {
    Vec3 old = GetTransform().LocalScale();
    // Layout reads only x and y, so the transform's z scale is carried over unchanged.
    GetTransform().SetLocalScale({s.x, s.y, old.z});
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

Rect RectTransform::RectIn(const Rect& parent) const {
    Vec2 aMin = parent.Min() + Mul(anchorMin, parent.Size());
    Vec2 aMax = parent.Min() + Mul(anchorMax, parent.Size());
    // In a 1000 by 2000 parent at the origin, anchors (0,0) to (1,0), pivot (0.5,0), sizeDelta
    // (-40,100) and anchoredPosition (0,20) give size 960 by 100 and pivot point (500,20), so the
    // rectangle starts at (20,20).
    Vec2 size = (aMax - aMin) + sizeDelta;
    Vec2 pivotPos = aMin + Mul(aMax - aMin, pivot) + anchoredPosition;
    return {pivotPos.x - size.x * pivot.x, pivotPos.y - size.y * pivot.y, size.x, size.y};
}

Rect RectTransform::ScreenRect() const {
    UiSpace s = UiSpaceOf(GetTransform());
    return s.valid ? s.ToScreen(s.rect) : Rect{};
}

Vec2 RectTransform::ParentSize() const {
    const Transform* p = GetTransform().Parent();
    if (!p) return {};
    UiSpace s = UiSpaceOf(*p);
    return s.valid ? s.rect.Size() : Vec2{};
}

Canvas* RectTransform::GetCanvas() const {
    Canvas* top = nullptr;
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        if (Canvas* c = t->GetGameObject().GetComponent<Canvas>()) top = c;
    return top;
}

UiSpace UiChildSpace(const UiSpace& parent, const GameObject& child) {
    if (!parent.valid) return parent;
    const RectTransform* rt = child.GetComponent<RectTransform>();
    if (!rt) return parent;
    Rect r = rt->RectIn(parent.rect);
    Vec2 pivotPos{r.x + r.width * rt->pivot.x, r.y + r.height * rt->pivot.y};
    Vec2 scale = rt->Scale();
    // q -> parent(pivotPos + (q - pivotPos) * scale)
    UiSpace s;
    s.valid = true;
    s.rect = r;
    s.scale = Mul(parent.scale, scale);
    // The offset keeps the pivot fixed while the rest scales around it. With parent scale 2, no
    // parent offset, pivot at 100 and own scale 0.5, the offset is 2 * 100 * 0.5 = 100 and the
    // combined scale 1, so the pivot still lands on pixel 200.
    s.offset = Mul(parent.scale, Mul(pivotPos, Vec2{1 - scale.x, 1 - scale.y})) + parent.offset;
    return s;
}

UiSpace UiSpaceOf(const Transform& t) {
    // The space starts at the topmost canvas above (or on) t: one walk up finds it,
    // asking each object once for a canvas, and the rectangles are then laid out from
    // it back down to t.
    constexpr size_t kMaxDepth = 64;
    const Transform* chain[kMaxDepth];
    size_t depth = 0, top = kMaxDepth;
    const Canvas* root = nullptr;
    for (const Transform* a = &t; a; a = a->Parent()) {
        if (depth == kMaxDepth) return {};  // deeper than any interface is built
        if (const Canvas* c = a->GetGameObject().GetComponent<Canvas>()) {
            root = c;
            top = depth;
        }
        chain[depth++] = a;
    }
    if (!root || !root->IsActiveAndEnabled()) return {};
    UiSpace s;
    s.valid = true;
    Vec2 size = root->CanvasSize();
    float f = root->ScaleFactor();
    s.rect = {0, 0, size.x, size.y};
    s.scale = {f, f};
    // Starts one below the canvas, whose own RectTransform is not applied, and ends at t in slot
    // 0. When t is the canvas itself, top is 0 and the loop does not run.
    for (size_t i = top; i-- > 0;)
        s = UiChildSpace(s, chain[i]->GetGameObject());
    return s;
}

GameObject& CreateUiObject(Scene& scene, std::string name, Transform* parent) {
    // The field defaults make the new element 100 by 100 units, centred in its parent.
    GameObject& go = scene.CreateObject(std::move(name), parent);
    go.AddComponent<RectTransform>();
    return go;
}

}  // namespace Tavrik::Engine
