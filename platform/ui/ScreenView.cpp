/*
 * Runs a screen's show and hide transitions and keeps the list of views that are Showing or
 * Visible. Show and Hide both go through Transition, which either finishes at once or leaves
 * OnFrame to move progress_ until Finish settles the state. SetState keeps the list and the
 * resting position in step with the state. ApplyVisuals derives the group's alpha and input flags
 * and the view's position from the state and progress_, so it has to run after either changes.
 */
#include "platform/ui/ScreenView.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Tavrik::Engine {

namespace {
std::vector<ScreenView*>& Listed() {
    static std::vector<ScreenView*> v;
    return v;
}
void Unlist(ScreenView* v) {
    auto& l = Listed();
    l.erase(std::remove(l.begin(), l.end(), v), l.end());
}
float EaseOutCubic(float t) {
    // Fast at first, slow at the end: half the time gives 1 - 0.125 = 0.875 of the way.
    float u = 1 - t;
    return 1 - u * u * u;
}
// Frame steps that add up to the whole duration must end it despite rounding.
constexpr float kDone = 1e-4f;
bool HasFade(ViewAnimationKind k) {
    return k != ViewAnimationKind::Slide;
}
bool HasSlide(ViewAnimationKind k) {
    return k != ViewAnimationKind::Fade;
}
}  // namespace

ScreenView::ScreenView(bool visibleAtStart)
    : state_(visibleAtStart ? VisibilityState::Visible : VisibilityState::NotVisible),
      progress_(visibleAtStart ? 1.0f : 0.0f) {
    wantsAfterFrame_ = false;
}

ScreenView::~ScreenView() {
    Unlist(this);
}

std::vector<ScreenView*> ScreenView::VisibleViews() {
    return Listed();
}

void ScreenView::OnCreate() {
    // Must be set before the calls below: SetState lists a view, and ApplyVisuals touches it, only
    // once it is created.
    created_ = true;
    GetGameObject().GetOrAddComponent<CanvasGroup>();
    // Taken here because SetState records the position only when the state changes, and the call
    // below passes the current state.
    if (RectTransform* rt = GetGameObject().GetComponent<RectTransform>())
        restPosition_ = rt->anchoredPosition;
    SetState(state_);
    ApplyVisuals();
}

void ScreenView::OnDisable() {
    if (state_ == VisibilityState::Showing || state_ == VisibilityState::Hiding) Finish();
}

void ScreenView::OnDestroyed() {
    Unlist(this);
}

void ScreenView::SetState(VisibilityState s) {
    bool atRest = state_ == VisibilityState::Visible || state_ == VisibilityState::NotVisible;
    // Turning round in mid-transition skips this, since anchoredPosition may then hold a slid
    // position that would become the new resting place.
    if (atRest && s != state_) {
        // A transition starts from rest: remember where the view sits when shown.
        if (RectTransform* rt = GetGameObject().GetComponent<RectTransform>())
            restPosition_ = rt->anchoredPosition;
    }
    state_ = s;
    bool listed = s == VisibilityState::Visible || s == VisibilityState::Showing;
    // Removing first keeps a view from being listed twice when it goes from Showing to Visible.
    Unlist(this);
    if (listed && created_ && !IsDestroyed()) Listed().push_back(this);
}

void ScreenView::Show(bool instantAction) {
    Transition(VisibilityState::Visible, VisibilityState::Showing, showAnimation, instantAction);
}

void ScreenView::Hide(bool instantAction) {
    Transition(VisibilityState::NotVisible, VisibilityState::Hiding, hideAnimation, instantAction);
}

void ScreenView::Transition(VisibilityState done, VisibilityState moving,
                            const ViewAnimation& animation, bool instantAction) {
    if (state_ == done) return;
    if (state_ == moving) {
        if (instantAction) Finish();
        return;
    }
    bool animate =
        !instantAction && animation.enabled && animation.duration > 0 && IsActiveAndEnabled();
    // Needed even for an instant change, because Finish reads the direction from state_. progress_
    // is left alone, so a hide begun at 0.4 of a show runs down from 0.4.
    SetState(moving);
    if (!animate) {
        Finish();
        return;
    }
    ApplyVisuals();
}

void ScreenView::OnFrame() {
    if (state_ != VisibilityState::Showing && state_ != VisibilityState::Hiding) return;
    const ViewAnimation& a = Running();
    // At the default 0.25 seconds, a frame of 0.05 seconds moves progress by 0.2. A duration set
    // to zero during the run ends it on this frame.
    float step = a.duration > 0 ? Time::UnscaledDeltaTime() / a.duration : 1.0f;
    if (state_ == VisibilityState::Showing) {
        progress_ += step;
        // Finish sends the final report itself, so returning here avoids a second one for the
        // frame.
        if (progress_ >= 1 - kDone) return Finish();
    } else {
        progress_ -= step;
        if (progress_ <= kDone) return Finish();
    }
    ApplyVisuals();
    OnVisibilityChanged.Raise(progress_);
}

void ScreenView::Finish() {
    bool shown = state_ == VisibilityState::Showing || state_ == VisibilityState::Visible;
    progress_ = shown ? 1.0f : 0.0f;
    SetState(shown ? VisibilityState::Visible : VisibilityState::NotVisible);
    ApplyVisuals();
    // Raised last, so a handler that calls Show or Hide starts from a settled state.
    OnVisibilityChanged.Raise(progress_);
}

void ScreenView::ApplyVisuals() {
    if (!created_) return;
    CanvasGroup* group = GetGameObject().GetComponent<CanvasGroup>();
    RectTransform* rt = GetGameObject().GetComponent<RectTransform>();
    bool moving = state_ == VisibilityState::Showing || state_ == VisibilityState::Hiding;
    float e = EaseOutCubic(Clamp01(progress_));
    if (group) {
        float alpha = state_ == VisibilityState::NotVisible ? 0.0f : 1.0f;
        if (moving && HasFade(Running().kind)) alpha = e;
        group->alpha = alpha;
        // While showing, the view already catches touches, but its buttons stay inert until it is
        // Visible. While hiding, touches pass through.
        group->blocksRaycasts =
            state_ == VisibilityState::Visible || state_ == VisibilityState::Showing;
        group->interactable = state_ == VisibilityState::Visible;
    }
    if (rt) {
        if (moving && HasSlide(Running().kind)) {
            // With slideOffset (0,-1), a parent 1920 high and progress 0.5, the eased value is
            // 0.875 and the view sits 1920 * 0.125 = 240 units below its resting place.
            Vec2 parent = rt->ParentSize();
            Vec2 off = Running().slideOffset;
            rt->anchoredPosition =
                restPosition_ + Vec2{off.x * parent.x, off.y * parent.y} * (1 - e);
        } else if (!moving && (HasSlide(showAnimation.kind) || HasSlide(hideAnimation.kind))) {
            rt->anchoredPosition = restPosition_;
        }
    }
}

}  // namespace Tavrik::Engine
