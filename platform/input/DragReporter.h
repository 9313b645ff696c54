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
// The report comes in the scene's input stage, before any component's first
// frame or step (see Scene.h), so whoever reads LastDelta() or hears OnDrag gets
// this frame's movement in this frame, whatever order the components were added.
// A reporter enabled during a frame reports from the next one.
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Registry.h"
#include "platform/Scene.h"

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

    DragReporter() {
        wantsFrame_ = false;
        wantsAfterFrame_ = false;
    }

    // The last report (zero when none came this frame).
    Vec2 LastDelta() const { return last_; }

    // A drag no finger made (a key's step), in the units of the reports: added to the
    // next report, which is raised for it even with no finger down.
    void Nudge(Vec2 delta) { nudge_ += delta; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class DragSystem;
    void Report();
    Vec2 last_{};
    Vec2 nudge_{};
    std::vector<int> ignored_;   // fingers that went down over the UI
    size_t dragSlot_ = kNoSlot;  // place in the DragSystem's list
};

// Steps the scene's enabled reporters in the input stage, in enable order.
class DragSystem : public SceneSystem {
  public:
    static constexpr FrameStage kStage = FrameStage::Input;
    explicit DragSystem(Scene&) {}
    void Step() override;
    void Add(DragReporter* r);
    void Remove(DragReporter* r);

  private:
    static size_t& SlotOf(DragReporter& r) { return r.dragSlot_; }
    Registry<DragReporter*, PointerSlot<DragReporter, &DragSystem::SlotOf>> reporters_;
};

}  // namespace Tavrik::Engine
