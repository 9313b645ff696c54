/*
 * Turns the frame's touches into one drag movement per enabled reporter. Enabling and disabling
 * join and leave the system's list, and its step has each listed reporter filter the fingers,
 * average their movement, convert the units and raise the event.
 */
#include "platform/input/DragReporter.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

namespace Tavrik::Engine {

void DragSystem::Add(DragReporter* r) {
    if (!reporters_.Contains(r)) reporters_.Join(r);
}

void DragSystem::Remove(DragReporter* r) {
    reporters_.Leave(r);
}

void DragSystem::Step() {
    // Only the reporters listed as the stage began: one enabled by a drag handler
    // reports from the next frame.
    reporters_.ForEach([](DragReporter* r) { r->Report(); });
    // Closed up only after the walk, because a drag handler may disable a reporter and so take it
    // off the list midway.
    reporters_.Compact();
}

void DragReporter::OnEnable() {
    GetScene().GetSystem<DragSystem>().Add(this);
}

void DragReporter::OnDisable() {
    ignored_.clear();
    last_ = {};
    nudge_ = {};
    if (DragSystem* s = GetScene().FindSystem<DragSystem>()) s->Remove(this);
}

void DragReporter::Report() {
    last_ = {};
    Vec2 sum{};
    int count = 0;
    for (const Touch& t : Input::Touches()) {
        bool ends = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
        auto ig = std::find(ignored_.begin(), ignored_.end(), t.fingerId);
        if (t.phase == TouchPhase::Began) {
            // A finger id can come back for a new touch, so an old mark is dropped and the start
            // position judged afresh.
            if (ig != ignored_.end()) ignored_.erase(ig);
            if (ignoreStartedOverUi && !UiRaycastAll(GetScene(), t.position).empty()) {
                ignored_.push_back(t.fingerId);
                continue;
            }
        } else if (ig != ignored_.end()) {
            if (ends) ignored_.erase(ig);
            continue;
        }
        if (ends) continue;
        sum += t.deltaPosition;
        ++count;
    }
    // Taken and cleared before raising, so a nudge made inside a handler waits for the next
    // report.
    Vec2 nudge = nudge_;
    nudge_ = {};
    bool fingers = count > 0 && (requiredFingerCount <= 0 || count == requiredFingerCount);
    if (!fingers) {
        if (nudge.x == 0 && nudge.y == 0) return;
        last_ = nudge;
        OnDrag.Raise(last_);
        return;
    }

    // Two fingers moving 10 and 20 pixels in x give 15; at density 2 that is 7.5 scaled pixels.
    // The multiplier then applies to this but not to the nudge.
    Vec2 d = sum / static_cast<float>(count);
    switch (coordinates) {
        case DragCoordinates::ScaledPixels:
            d = d / Input::ScreenDpiScale();
            break;
        case DragCoordinates::ScreenPixels:
            break;
        case DragCoordinates::ScreenFraction: {
            Vec2 s = Input::ScreenSize();
            d = {s.x > 0 ? d.x / s.x : 0, s.y > 0 ? d.y / s.y : 0};
            break;
        }
    }
    last_ = d * multiplier + nudge;
    OnDrag.Raise(last_);
}

}  // namespace Tavrik::Engine
