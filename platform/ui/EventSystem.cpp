/*
 * Turns touches, and the mouse button when it is not already a finger, into button presses and
 * clicks, and answers hit tests from the scene's UiList. Process feeds one frame's input to Press
 * and Release. The two share pressed_, which holds the button each pointer is down on until that
 * pointer comes up.
 */
#include "platform/ui/EventSystem.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace Tavrik::Engine {

std::vector<Graphic*> UiRaycastAll(Scene& scene, Vec2 p) {
    std::vector<Graphic*> hits;
    UiList::Of(scene).RaycastAll(p, hits);
    return hits;
}

Button* UiButtonAt(Scene& scene, Vec2 p) {
    return UiList::Of(scene).ButtonAt(p);
}

std::vector<Graphic*> EventSystem::RaycastAll(Vec2 p) const {
    return UiRaycastAll(GetScene(), p);
}

bool EventSystem::IsPointerOverUi(Vec2 p) const {
    return UiList::Of(GetScene()).FirstHit(p) != nullptr;
}

void EventSystem::Process() {
    unsigned long long frame = Time::FrameCount();
    // A second call in the same frame does nothing, so a direct call and the per-frame step cannot
    // both click.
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
    // A hold still recorded under this pointer is cancelled first, or its button would stay
    // pressed once the entry is overwritten.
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
    // The entry goes before Click runs, because a click handler may disable this component and
    // clear the map.
    pressed_.erase(it);
    if (!b) return;
    b->SetPressed(false);
    // The hit test is repeated at the release point: sliding off and lifting elsewhere gives no
    // click, sliding off and back does.
    if (!cancelled && UiButtonAt(GetScene(), pos) == b.Get()) b->Click();
}

void EventSystem::OnDisable() {
    for (auto& [id, b] : pressed_)
        if (b) b->SetPressed(false);
    pressed_.clear();
}

}  // namespace Tavrik::Engine
