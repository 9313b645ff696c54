/*
 * Flattens the scene's screen UI into one back-to-front array and answers point queries by reading
 * that array from its end. Walk first gathers address-sorted lookup tables, then descends from
 * each root canvas while a by-value state carries space, alpha and group flags, and finally
 * multiplies button tints into the finished items. The tint pass relies on items_ and
 * itemGraphics_ having matching indices. Items walks again when the stored frame number is not the
 * current one.
 */
#include "platform/ui/UiList.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

namespace Tavrik::Engine {

namespace {

// Passed by value down the recursion, so what a group changes reaches its own subtree and never
// leaks to siblings.
struct WalkState {
    UiSpace space;
    float alpha = 1;
    bool raycast = true;
    bool interactable = true;
    bool aboveInteractable = true;  // no group above the root canvas forbids it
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
        // A root's space was already worked out by UiSpaceOf; deriving it again as a child would
        // apply its rectangle twice.
        if (!isRoot) st.space = UiChildSpace(st.space, go);
        const bool hasGroup =
            std::binary_search(list.withGroups_.begin(), list.withGroups_.end(), &go);
        if (const CanvasGroup* g = hasGroup ? go.GetComponent<CanvasGroup>() : nullptr;
            g && g->IsActiveAndEnabled()) {
            // Nested groups multiply: 0.5 inside 0.5 leaves 0.25. The two flags can only go from
            // true to false on the way down.
            st.alpha *= Clamp01(g->alpha);
            st.raycast = st.raycast && g->blocksRaycasts;
            st.interactable = st.interactable && g->interactable;
        }
        // The buttons here: their tint follows the groups met on the way down.
        auto& bs = list.buttons_;
        // Buttons sharing an object are adjacent after the sort, so the loop marks them all. This
        // runs before the faded-out return, so a button on the faded object itself gets a state,
        // while buttons below it stay at -1.
        auto at =
            std::lower_bound(bs.begin(), bs.end(), &go,
                             [](const ButtonSeen& b, const GameObject* o) { return b.object < o; });
        for (; at != bs.end() && at->object == &go; ++at)
            at->state = at->button->IsInteractable() && st.interactable && st.aboveInteractable;
        // Faded out entirely: nothing to see, nothing to touch.
        if (st.alpha <= kInvisibleAlpha) return;
        const bool hasGraphic =
            std::binary_search(list.withGraphics_.begin(), list.withGraphics_.end(), &go);
        for (const auto& c : go.Components()) {
            if (!hasGraphic) break;
            const auto* gr = dynamic_cast<const Graphic*>(c.get());
            if (!gr || gr->IsDestroyed() || !gr->IsActiveAndEnabled()) continue;
            UiDrawItem it;
            it.graphic = const_cast<Graphic*>(gr);
            it.rect = st.space.ToScreen(st.space.rect);
            it.color = gr->color;
            // RenderAlpha and the groups scale only the alpha; the button tint comes after the
            // walk, since a button may sit anywhere in the tree.
            it.color.a *= gr->RenderAlpha() * st.alpha;
            it.groupAlpha = st.alpha;
            it.pixelScale = st.space.scale.y;
            it.canvasSortOrder = st.sortOrder;
            it.visible = it.color.a > kInvisibleAlpha;
            it.raycastable = gr->raycastTarget && st.raycast;
            it.interactable = st.interactable;
            list.items_.push_back(std::move(it));
            // Pushed together with the item: the tint pass finds the graphic of items_[i] at the
            // same index here.
            list.itemGraphics_.push_back(gr);
        }
        // Children come after the object's own graphics, so they draw over them and are hit before
        // them.
        for (const Transform* ch : go.GetTransform().Children())
            Walk(ch->GetGameObject(), st, false);
    }
};

void UiList::Walk(uint64_t validFrame) {
    items_.clear();
    itemGraphics_.clear();
    tints_.clear();
    buttons_.clear();
    for (Button* b : Button::EnabledButtons(scene_))
        buttons_.push_back({&b->GetGameObject(), b, -1});
    // Sorting by address serves the binary searches but loses the enabling order, which is why the
    // tint pass iterates EnabledButtons again.
    std::sort(buttons_.begin(), buttons_.end(),
              [](const ButtonSeen& a, const ButtonSeen& b) { return a.object < b.object; });
    auto collect = [](std::vector<const GameObject*>& out, const auto& items) {
        for (const auto* c : items)
            out.push_back(&c->GetGameObject());
    };
    withGraphics_.clear();
    // An object with both an image and a label appears twice, which does not matter to a
    // membership test.
    collect(withGraphics_, RenderList<Image>::Items(scene_));
    collect(withGraphics_, RenderList<TextLabel>::Items(scene_));
    std::sort(withGraphics_.begin(), withGraphics_.end());
    withGroups_.clear();
    collect(withGroups_, RenderList<CanvasGroup>::Items(scene_));
    std::sort(withGroups_.begin(), withGroups_.end());
    Canvas::RootCanvases(scene_, roots_);
    Walker w{*this};
    for (Canvas* c : roots_) {
        WalkState st;
        st.space = UiSpaceOf(c->GetTransform());
        if (!st.space.valid) continue;
        st.sortOrder = c->sortOrder;
        // Groups above the canvas affect only the buttons' state here; their alpha and
        // blocksRaycasts are not applied to the items. The climb stops at the first group that
        // forbids interaction.
        for (const Transform* t = c->GetTransform().Parent(); t && st.aboveInteractable;
             t = t->Parent())
            if (const CanvasGroup* g = t->GetGameObject().GetComponent<CanvasGroup>();
                g && g->IsActiveAndEnabled() && !g->interactable)
                st.aboveInteractable = false;
        w.Walk(c->GetGameObject(), st, true);
    }
    // Each button tints its face, in the order the buttons were enabled; the button's
    // own groups decide its tint, as they decide its clicks. One the walk did not
    // meet (hidden, or outside every canvas) asks its groups itself.
    std::vector<const Graphic*>& drawn = sortedGraphics_;
    // A sorted copy, because itemGraphics_ has to keep the order of items_.
    drawn.assign(itemGraphics_.begin(), itemGraphics_.end());
    std::sort(drawn.begin(), drawn.end());
    if (!items_.empty())
        for (Button* b : Button::EnabledButtons(scene_)) {
            const Graphic* g = b->targetGraphic.Get();
            if (!g) continue;
            auto at = std::lower_bound(
                buttons_.begin(), buttons_.end(), &b->GetGameObject(),
                [](const ButtonSeen& s, const GameObject* o) { return s.object < o; });
            // The search lands on the first button of the object; step on to this very one if it
            // has several.
            while (at != buttons_.end() && at->button != b)
                ++at;
            int state = at != buttons_.end() ? at->state : -1;
            if (!std::binary_search(drawn.begin(), drawn.end(), g)) continue;
            Color tint = state < 0 ? b->CurrentTint() : b->TintWhen(state == 1);
            tints_.push_back({g, tint});
        }
    for (size_t i = 0; i < items_.size() && !tints_.empty(); ++i) {
        UiDrawItem& it = items_[i];
        const Graphic* gr = itemGraphics_[i];
        // The first match wins, so of two buttons with the same target the earlier in tints_
        // decides and tints do not stack.
        for (const auto& [target, tint] : tints_)
            if (target == gr) {
                it.color = Tinted(it.color, tint);
                break;
            }
        // A tint can push an item under the threshold: alpha 0.01 times 0.1 is 0.001, below 0.002.
        // It is then not drawn, but raycastable stays as it was.
        it.visible = it.color.a > kInvisibleAlpha;
    }
    validFrame_ = validFrame;
}

const std::vector<UiDrawItem>& UiList::Items() {
    // validFrame_ starts at the largest value, so the first call walks. After RefreshForDrawing in
    // frame 7 it holds 8, and frame 8 reuses that list.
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

// Ignores `visible`, so transparent hit areas count. If the graphic has been freed, the search
// goes on to the item behind it.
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

// Climbs from the hit graphic itself to the nearest active button. A front graphic with no button
// above it yields null even if a button lies behind it, and a non-interactable button is still
// returned.
Button* UiList::ButtonAt(Vec2 p) {
    Graphic* hit = FirstHit(p);
    if (!hit) return nullptr;
    for (const Transform* t = &hit->GetTransform(); t; t = t->Parent())
        if (Button* b = t->GetGameObject().GetComponent<Button>(); b && b->IsActiveAndEnabled())
            return b;
    return nullptr;
}

}  // namespace Tavrik::Engine
