#include "platform/ui/UiList.h"

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Tavrik::Engine {

namespace {

struct WalkState {
    UiSpace space;
    float alpha = 1;
    bool raycast = true;
    bool interactable = true;
    int sortOrder = 0;
};

Color Tinted(Color c, Color t) {
    return {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
}

}  // namespace

struct UiList::Walker {
    UiList& list;

    void Walk(const GameObject& go, WalkState st, bool isRoot) {
        if (!go.ActiveSelf() || go.IsDestroyed()) return;
        if (!isRoot) st.space = UiChildSpace(st.space, go);
        if (const CanvasGroup* g = go.GetComponent<CanvasGroup>(); g && g->IsActiveAndEnabled()) {
            st.alpha *= Clamp01(g->alpha);
            st.raycast = st.raycast && g->blocksRaycasts;
            st.interactable = st.interactable && g->interactable;
        }
        // Faded out entirely: nothing to see, nothing to touch.
        if (st.alpha <= kInvisibleAlpha) return;
        for (const auto& c : go.Components()) {
            const auto* gr = dynamic_cast<const Graphic*>(c.get());
            if (!gr || gr->IsDestroyed() || !gr->IsActiveAndEnabled()) continue;
            UiDrawItem it;
            it.graphic = const_cast<Graphic*>(gr);
            it.rect = st.space.ToScreen(st.space.rect);
            it.color = gr->color;
            it.color.a *= gr->RenderAlpha() * st.alpha;
            for (const auto& [target, tint] : list.tints_)
                if (target == gr) {
                    // The button's own groups decide its tint, as they decide its clicks.
                    it.color = Tinted(it.color, tint);
                    break;
                }
            it.groupAlpha = st.alpha;
            it.pixelScale = st.space.scale.y;
            it.canvasSortOrder = st.sortOrder;
            it.visible = it.color.a > kInvisibleAlpha;
            it.raycastable = gr->raycastTarget && st.raycast;
            it.interactable = st.interactable;
            list.items_.push_back(std::move(it));
        }
        for (const Transform* ch : go.GetTransform().Children())
            Walk(ch->GetGameObject(), st, false);
    }
};

void UiList::Walk(uint64_t validFrame) {
    items_.clear();
    tints_.clear();
    for (Button* b : Button::EnabledButtons())
        if (&b->GetScene() == &scene_)
            if (const Graphic* g = b->targetGraphic.Get()) tints_.push_back({g, b->CurrentTint()});
    Canvas::RootCanvases(scene_, roots_);
    Walker w{*this};
    for (Canvas* c : roots_) {
        WalkState st;
        st.space = UiSpaceOf(c->GetTransform());
        if (!st.space.valid) continue;
        st.sortOrder = c->sortOrder;
        w.Walk(c->GetGameObject(), st, true);
    }
    validFrame_ = validFrame;
}

const std::vector<UiDrawItem>& UiList::Items() {
    if (validFrame_ != Time::FrameCount()) Walk(Time::FrameCount());
    return items_;
}

void UiList::Refresh() {
    Walk(Time::FrameCount());
}

const std::vector<UiDrawItem>& UiList::RefreshForDrawing() {
    // Drawn after this frame's steps: what the next frame's touches land on.
    Walk(Time::FrameCount() + 1);
    return items_;
}

Graphic* UiList::FirstHit(Vec2 p) {
    const auto& items = Items();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->raycastable && it->rect.Contains(p))
            if (Graphic* g = it->graphic.Get()) return g;
    return nullptr;
}

void UiList::RaycastAll(Vec2 p, std::vector<Graphic*>& out) {
    const auto& items = Items();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->raycastable && it->rect.Contains(p))
            if (Graphic* g = it->graphic.Get()) out.push_back(g);
}

Button* UiList::ButtonAt(Vec2 p) {
    Graphic* hit = FirstHit(p);
    if (!hit) return nullptr;
    for (const Transform* t = &hit->GetTransform(); t; t = t->Parent())
        if (Button* b = t->GetGameObject().GetComponent<Button>(); b && b->IsActiveAndEnabled())
            return b;
    return nullptr;
}

}  // namespace Tavrik::Engine
