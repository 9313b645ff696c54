/*
 * Each setter stores its value and reruns the same placement at once, so setters can come in any
 * order and nothing moves while no path is set.
 */
#include "platform/path/PathAnchor.h"

#include <algorithm>

#include "platform/Transform.h"

namespace Tavrik::Engine {

void PathAnchor::SetPath(SplinePath* path) {
    path_ = Ref<SplinePath>(path);
    Apply();
}

void PathAnchor::SetPercent(double percent) {
    percent_ = std::clamp(percent, 0.0, 1.0);
    Apply();
}

void PathAnchor::SetOffset(Vec2 offset) {
    offset_ = offset;
    Apply();
}

void PathAnchor::SetApplyRotation(bool on) {
    applyRotation_ = on;
    Apply();
}

void PathAnchor::Apply() {
    SplinePath* p = path_.Get();
    if (!p) return;
    PathSample s = p->Evaluate(percent_);
    Transform& tr = GetTransform();
    // Offset (2, 1) lands 2 along the sample's right and 1 along its up.
    tr.SetPosition(s.position + s.right * offset_.x + s.up * offset_.y);
    if (applyRotation_) tr.SetRotation(s.Rotation());
}

}  // namespace Tavrik::Engine
