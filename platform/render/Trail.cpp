/*
 * Ages a ribbon's points from the front, then while emitting adds the object's position once it
 * has moved far enough from the newest point.
 */
#include "platform/render/Trail.h"

#include "platform/Time.h"
#include "platform/Transform.h"

namespace Tavrik::Engine {

void Trail::OnAfterFrame() {
    double now = Time::TimeSinceStart();
    size_t drop = 0;
    // Points are stored in birth order, so the scan can stop at the first survivor.
    while (drop < points_.size() && now - points_[drop].birth > time)
        ++drop;
    if (drop > 0) points_.erase(points_.begin(), points_.begin() + static_cast<long>(drop));
    if (!emitting_) return;
    Vec3 p = GetTransform().Position();
    if (points_.empty() || Distance(points_.back().position, p) >= minVertexDistance)
        points_.push_back({p, now});
}

}  // namespace Tavrik::Engine
