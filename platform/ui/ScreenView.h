#pragma once
// A UI screen with shown / hidden states and animated transitions.
//
// Show and Hide run the view's show or hide animation (a fade, a slide, or both)
// on unscaled time, so a paused game still animates its screens. The progress
// callback OnVisibilityChanged reports 0 (hidden) .. 1 (shown) every frame of an
// animation and once for an instant change; it reports exactly 1 after the state
// became Visible and exactly 0 after it became NotVisible.
// The view stays active while hidden (its CanvasGroup is at alpha 0 and lets
// touches through), so components on it keep receiving events.
//
// VisibleViews() lists, across the service, the views that are Showing or
// Visible, in the order they started showing; hiding a view takes it off at once.
// Showing a view that is Visible or Showing (hiding one that is NotVisible or
// Hiding) changes nothing; the other direction turns the running animation round
// from where it is. A view that is not active and enabled changes instantly.
// A view disabled or deactivated in mid-transition finishes it at once (a show
// ends Visible and stays listed, a hide ends NotVisible and off the list, with the
// usual final progress report), so no view is left half-shown with its progress
// frozen. A view at rest keeps its state when disabled.
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"

namespace Tavrik::Engine {

class CanvasGroup;
class RectTransform;

enum class VisibilityState { Visible, NotVisible, Hiding, Showing };

enum class ViewAnimationKind { Fade, Slide, FadeAndSlide };

struct ViewAnimation {
    bool enabled = true;
    ViewAnimationKind kind = ViewAnimationKind::Fade;
    float duration = 0.25f;  // seconds, unscaled
    // Where a slide puts the hidden view, as a fraction of the parent's size
    // ((0, -1): one screen below).
    Vec2 slideOffset{0, -1};
};

using OnVisibilityChangedDelegate = void(float);

class ScreenView : public Component {
  public:
    ViewAnimation showAnimation;
    ViewAnimation hideAnimation;
    Event<OnVisibilityChangedDelegate> OnVisibilityChanged;

    explicit ScreenView(bool visibleAtStart = false);
    ~ScreenView() override;

    // Animated unless `instantAction` or the animation is disabled.
    void Show(bool instantAction = false);
    void Hide(bool instantAction = false);
    void InstantShow() { Show(true); }
    void InstantHide() { Hide(true); }

    bool IsShowAnimationEnabled() const { return showAnimation.enabled; }
    bool IsHideAnimationEnabled() const { return hideAnimation.enabled; }
    VisibilityState GetVisibilityState() const { return state_; }
    bool IsVisible() const { return state_ == VisibilityState::Visible; }
    bool IsNotVisible() const { return state_ == VisibilityState::NotVisible; }
    bool IsShowing() const { return state_ == VisibilityState::Showing; }
    bool IsHiding() const { return state_ == VisibilityState::Hiding; }
    // 0 hidden .. 1 shown.
    float VisibilityProgress() const { return progress_; }

    // Views Showing or Visible, across every scene (a copy: safe to walk while hiding).
    static std::vector<ScreenView*> VisibleViews();

  protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDisable() override;
    void OnDestroyed() override;

  private:
    void SetState(VisibilityState s);
    void ApplyVisuals();
    void Transition(VisibilityState done, VisibilityState moving, const ViewAnimation& animation,
                    bool instantAction);
    void Finish();
    const ViewAnimation& Running() const {
        return state_ == VisibilityState::Hiding ? hideAnimation : showAnimation;
    }

    VisibilityState state_;
    float progress_;
    Vec2 restPosition_{};
    bool created_ = false;
};

}  // namespace Tavrik::Engine
