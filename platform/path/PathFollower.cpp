/*
 * Advances a percent along a path by distance, places the object there and raises events for what
 * the move reached. The stored percent is relative to the clip range, while path queries and
 * placement take whole-path percents, so values are converted between the two. SetPath and
 * SetPercent bump a counter that Step compares after raising events, which is how a handler's jump
 * cancels the rest. Enabled followers join the scene's system, which steps those in PerFrame mode.
 */
#include "platform/path/PathFollower.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace Tavrik::Engine {

namespace {
constexpr double kEndEpsilon = 1e-9;
double Clamp01(double v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
}  // namespace

void PathFollower::SetPath(SplinePath* path) {
    path_ = Ref<SplinePath>(path);
    ++moves_;
    if (path) Place(UnclipPercent(percent_));
}

void PathFollower::SetPercent(double percent) {
    percent_ = Clamp01(percent);
    ++moves_;
    if (path_) Place(UnclipPercent(percent_));
}

void PathFollower::SetClipRange(double from, double to) {
    clipFrom_ = Clamp01(from);
    // An end below the start is raised to it, leaving an empty range.
    clipTo_ = std::max(clipFrom_, Clamp01(to));
    // The clip percent is kept, so the object shifts: at 0.5, narrowing 0..1 to 0.2..0.6 moves it
    // to path percent 0.4.
    if (path_) Place(UnclipPercent(percent_));
}

double PathFollower::ClipPercent(double pathPercent) const {
    double span = clipTo_ - clipFrom_;
    // An empty range would divide by zero.
    if (span <= 0) return 0;
    return Clamp01((pathPercent - clipFrom_) / span);
}

double PathFollower::UnclipPercent(double clipPercent) const {
    return clipFrom_ + (clipTo_ - clipFrom_) * Clamp01(clipPercent);
}

double PathFollower::Travel(double from, double distance, PathDirection dir) const {
    SplinePath* p = path_.Get();
    if (!p) return from;
    double g = p->Travel(UnclipPercent(from), distance, dir);
    return ClipPercent(std::clamp(g, clipFrom_, clipTo_));
}

void PathFollower::RebuildImmediate() {
    if (SplinePath* p = path_.Get()) {
        p->Rebuild();
        // The counter stays as it was, so a handler may call this without dropping the step's
        // later events.
        Place(UnclipPercent(percent_));
    }
}

void PathFollower::Place(double pathPercent) {
    SplinePath* p = path_.Get();
    if (!p) return;
    sample_ = p->Evaluate(pathPercent);
    if (!moveTransform_) return;
    Transform& tr = GetTransform();
    tr.SetPosition(sample_.position + sample_.right * offset_.x + sample_.up * offset_.y);
    if (faceDirection_) {
        Vec3 fwd = direction_ == PathDirection::Backward ? -sample_.forward : sample_.forward;
        tr.SetRotation(Quat::LookRotation(fwd, sample_.up) * offsetRotation_);
    }
}

void PathFollower::Step(float dt) {
    SplinePath* p = path_.Get();
    if (!p || !follow_) return;

    double from = UnclipPercent(percent_);
    double to = from;
    // The sign joins speed and direction; Travel takes a positive length and a way, so they are
    // split again below.
    double distance = static_cast<double>(speed_) * dt * static_cast<int>(direction_);
    if (distance != 0) {
        to = p->Travel(from, std::fabs(distance),
                       distance > 0 ? PathDirection::Forward : PathDirection::Backward);
        to = std::clamp(to, clipFrom_, clipTo_);
        percent_ = ClipPercent(to);
    }
    Place(to);

    // A handler that jumps the follower (a junction switching paths) ends the step.
    uint64_t mark = moves_;
    auto jumped = [&] { return moves_ != mark || path_.Get() != p; };
    OnMotionApplied.Raise();
    // A follower that did not move still raises OnMotionApplied, but nothing after it.
    if (jumped() || to == from) return;

    bool forward = to > from;
    passed_.clear();
    p->ForNodesCrossed(from, to, [this](const PathNodeLink& link, double np) {
        passed_.push_back({link.node, link.pointIndex, np});
    });
    if (!passed_.empty()) {
        // Handlers get a copy, since a nested Step would clear passed_ while they read it.
        std::vector<PassedNode> list = passed_;
        OnNodesPassed.Raise(list);
        if (jumped()) return;
    }

    // Testing both ends of the move makes arrival fire once: 0.98 to 1 raises it, the next step
    // from 1 does not.
    if (forward && to >= clipTo_ - kEndEpsilon && from < clipTo_ - kEndEpsilon)
        OnEndReached.Raise(to);
    else if (!forward && to <= clipFrom_ + kEndEpsilon && from > clipFrom_ + kEndEpsilon)
        OnBeginningReached.Raise(to);
}

void PathFollower::OnEnable() {
    GetScene().GetSystem<PathFollowerSystem>().Add(this);
}

void PathFollower::OnDisable() {
    if (auto* sys = GetScene().FindSystem<PathFollowerSystem>()) sys->Remove(this);
}

// --- system ------------------------------------------------------------------------

void PathFollowerSystem::Add(PathFollower* f) {
    if (!followers_.Contains(f)) followers_.Join(f);
}

void PathFollowerSystem::Remove(PathFollower* f) {
    followers_.Leave(f);
}

void PathFollowerSystem::Step() {
    const float dt = Time::DeltaTime();
    // Followers enabled by a handler during this stage start next frame.
    followers_.ForEach([dt](PathFollower* f) {
        if (f->UpdateMode() == PathUpdateMode::PerFrame) f->Step(dt);
    });
    followers_.Compact();
}

}  // namespace Tavrik::Engine
