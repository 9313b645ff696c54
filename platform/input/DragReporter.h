#pragma once
// Reports, once per frame while at least one finger touches the screen, how far
// the centre of the touching fingers moved this frame: OnDrag(delta).
//
// The centre's movement is the mean of the counted fingers' movements this frame
// (a finger that just went down counts with no movement). Units by `coordinates`:
// scaled pixels by default (pixels divided by the screen density, so a drag of
// the same length on the glass gives the same value on any screen), raw pixels,
// or fractions of the screen's size; then times `multiplier`.
// Which fingers count: those touching (not ended or cancelled), optionally not
// the ones that went down over a UI element, and only when their number is
// `requiredFingerCount` (0: any number).
// The report comes in this component's per-frame step; Input has already been
// updated for the frame by then.
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"

namespace Tavrik::Engine {

enum class DragCoordinates { ScaledPixels, ScreenPixels, ScreenFraction };

using OnDragDelegate = void(Vec2);

class DragReporter : public Component {
  public:
    float multiplier = 1.0f;
    DragCoordinates coordinates = DragCoordinates::ScaledPixels;
    bool ignoreStartedOverUi = false;
    int requiredFingerCount = 0;

    Event<OnDragDelegate> OnDrag;

    DragReporter() { wantsAfterFrame_ = false; }

    // The last report (zero when none came this frame).
    Vec2 LastDelta() const { return last_; }

  protected:
    void OnFrame() override;
    void OnDisable() override { ignored_.clear(); }

  private:
    Vec2 last_{};
    std::vector<int> ignored_;  // fingers that went down over the UI
};

}  // namespace Tavrik::Engine
