#include "platform/ui/EventSystem.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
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
};

Color Tint(Color c, Color t) {
    return {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
}

void Walk(const GameObject& go, WalkState st, int sortOrder, bool isRoot,
          std::vector<UiDrawItem>& out) {
    if (!go.ActiveSelf() || go.IsDestroyed()) return;
    if (!isRoot) st.space = UiChildSpace(st.space, go);
    if (const CanvasGroup* g = go.GetComponent<CanvasGroup>(); g && g->IsActiveAndEnabled()) {
        st.alpha *= g->alpha;
        st.raycast = st.raycast && g->blocksRaycasts;
        st.interactable = st.interactable && g->interactable;
    }
    const Button* button = nullptr;
    bool buttonLooked = false;
    for (const auto& c : go.Components()) {
        const auto* gr = dynamic_cast<const Graphic*>(c.get());
        if (!gr || gr->IsDestroyed() || !gr->IsActiveAndEnabled()) continue;
        UiDrawItem it;
        it.graphic = gr;
        it.rect = st.space.ToScreen(st.space.rect);
        it.color = gr->color;
        it.color.a *= gr->RenderAlpha() * st.alpha;
        if (!buttonLooked) {
            button = go.GetComponent<Button>();
            buttonLooked = true;
        }
        if (button && button->IsActiveAndEnabled() && button->targetGraphic == gr)
            it.color = Tint(it.color, button->CurrentTint());
        it.pixelScale = st.space.scale.y;
        it.canvasSortOrder = sortOrder;
        it.raycastable = gr->raycastTarget && st.raycast;
        it.interactable = st.interactable;
        out.push_back(it);
    }
    for (const Transform* ch : go.GetTransform().Children())
        Walk(ch->GetGameObject(), st, sortOrder, false, out);
}

}  // namespace

std::vector<UiDrawItem> CollectUiDrawList(const Scene& scene) {
    std::vector<UiDrawItem> out;
    for (Canvas* c : Canvas::RootCanvases(scene)) {
        WalkState st;
        st.space = UiSpaceOf(c->GetTransform());
        if (!st.space.valid) continue;
        Walk(c->GetGameObject(), st, c->sortOrder, true, out);
    }
    for (size_t i = 0; i < out.size(); ++i)
        out[i].order = static_cast<int>(i);
    return out;
}

std::vector<Graphic*> UiRaycastAll(const Scene& scene, Vec2 p) {
    std::vector<Graphic*> hits;
    std::vector<UiDrawItem> items = CollectUiDrawList(scene);
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->raycastable && it->rect.Contains(p))
            hits.push_back(const_cast<Graphic*>(it->graphic));
    return hits;
}

Button* UiButtonAt(const Scene& scene, Vec2 p) {
    std::vector<Graphic*> hits = UiRaycastAll(scene, p);
    if (hits.empty()) return nullptr;
    for (const Transform* t = &hits.front()->GetTransform(); t; t = t->Parent())
        if (Button* b = t->GetGameObject().GetComponent<Button>(); b && b->IsActiveAndEnabled())
            return b;
    return nullptr;
}

std::vector<Graphic*> EventSystem::RaycastAll(Vec2 p) const {
    return UiRaycastAll(GetScene(), p);
}

void EventSystem::Process() {
    unsigned long long frame = Time::FrameCount();
    if (frame == lastFrame_) return;
    lastFrame_ = frame;
    for (const Touch& t : Input::Touches()) {
        switch (t.phase) {
            case TouchPhase::Began:
                Press(t.fingerId, t.position);
                break;
            case TouchPhase::Ended:
                Release(t.fingerId, t.position, false);
                break;
            case TouchPhase::Cancelled:
                Release(t.fingerId, t.position, true);
                break;
            default:
                break;
        }
    }
    // With the mouse acting as a finger its presses already came as a touch.
    if (!Input::MouseActsAsTouch()) {
        constexpr int kMousePointer = -1;
        if (Input::GetMouseButtonDown(0)) Press(kMousePointer, Input::MousePosition());
        if (Input::GetMouseButtonUp(0)) Release(kMousePointer, Input::MousePosition(), false);
    }
}

void EventSystem::Press(int pointer, Vec2 pos) {
    Release(pointer, pos, true);
    Button* b = UiButtonAt(GetScene(), pos);
    if (!b) return;
    pressed_[pointer] = b;
    b->SetPressed(true);
}

void EventSystem::Release(int pointer, Vec2 pos, bool cancelled) {
    auto it = pressed_.find(pointer);
    if (it == pressed_.end()) return;
    Ref<Button> b = it->second;
    pressed_.erase(it);
    if (!b) return;
    b->SetPressed(false);
    if (!cancelled && UiButtonAt(GetScene(), pos) == b.Get()) b->Click();
}

void EventSystem::OnDisable() {
    for (auto& [id, b] : pressed_)
        if (b) b->SetPressed(false);
    pressed_.clear();
}

}  // namespace Tavrik::Engine
