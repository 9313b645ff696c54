#pragma once
// Moves its object along a SplinePath at a follow speed: the character on the
// road, the rival figures. The scene's PathFollowerSystem steps every enabled
// follower once per frame in the path-follower stage (after tweens, before
// contacts); a follower in Manual mode is stepped only by whoever owns it.
//
// One step: advance the percent by speed x frame time (negative speed, or the
// Backward direction, goes back), stop at the clip range's ends, place the
// object (sample position + right x offset.x + up x offset.y, and, when facing
// along the path, the sample's rotation then the rotation offset), then raise
// OnMotionApplied, OnNodesPassed (junction nodes whose point was crossed this
// step, in order of travel), and OnEndReached / OnBeginningReached on arriving
// at an end of the clip range (once per arrival). Handlers may do anything,
// including SetPath and SetPercent; if they move the follower, the rest of
// that step's events are dropped.
//
// Percents. Percent()/SetPercent()/Travel() work in the clip range: 0 is the
// clip start, 1 the clip end. LastSample().percent and the event arguments
// are percents of the whole path. ClipPercent / UnclipPercent convert.
#include <vector>

#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/path/SplinePath.h"

namespace Tavrik::Engine {

enum class PathUpdateMode { PerFrame, Manual };

// A junction node passed during a step.
struct PassedNode {
    Ref<JunctionNode> node;
    int pointIndex = 0;  // on the follower's path
    double percent = 0;  // of that point on the path
};

using OnEndReachedDelegate = void(double);
using OnBeginningReachedDelegate = void(double);
using OnNodesPassedDelegate = void(const std::vector<PassedNode>&);
using OnMotionAppliedDelegate = void();

class PathFollower : public Component {
  public:
    PathFollower() { wantsFrame_ = wantsAfterFrame_ = false; }

    Event<OnEndReachedDelegate> OnEndReached;
    Event<OnBeginningReachedDelegate> OnBeginningReached;
    Event<OnNodesPassedDelegate> OnNodesPassed;
    Event<OnMotionAppliedDelegate> OnMotionApplied;

    // The path; setting one places the object on it at the current percent.
    void SetPath(SplinePath* path);
    SplinePath* Path() const { return path_.Get(); }

    void SetUpdateMode(PathUpdateMode mode) { updateMode_ = mode; }
    PathUpdateMode UpdateMode() const { return updateMode_; }
    // On (default): each step writes the object's world position (and rotation
    // when facing). Off: only LastSample() and the events follow the path.
    void SetMoveTransform(bool on) { moveTransform_ = on; }
    bool MovesTransform() const { return moveTransform_; }

    void SetDirection(PathDirection d) { direction_ = d; }
    PathDirection Direction() const { return direction_; }
    // Off: steps neither move nor place the object.
    void SetFollow(bool on) { follow_ = on; }
    bool IsFollowing() const { return follow_; }
    // Turn the object to look along the path (backwards when going Backward).
    void SetFaceDirection(bool on) { faceDirection_ = on; }
    bool FacesDirection() const { return faceDirection_; }
    void SetFollowSpeed(float metresPerSecond) { speed_ = metresPerSecond; }
    float FollowSpeed() const { return speed_; }
    // x: metres to the right of the path, y: metres up, in the sample's frame.
    void SetMotionOffset(Vec2 offset) { offset_ = offset; }
    Vec2 MotionOffset() const { return offset_; }
    // Euler degrees applied after the path's rotation (when facing).
    void SetRotationOffset(Vec3 eulerDegrees) {
        rotationOffset_ = eulerDegrees;
        offsetRotation_ = Quat::Euler(eulerDegrees);
    }
    Vec3 RotationOffset() const { return rotationOffset_; }

    double Percent() const { return percent_; }
    // Jumps to a percent of the clip range and places the object there now:
    // no node, end or beginning event fires for the jump.
    void SetPercent(double percent);
    const PathSample& LastSample() const { return sample_; }

    void SetClipRange(double from, double to);
    double ClipFrom() const { return clipFrom_; }
    double ClipTo() const { return clipTo_; }
    double ClipPercent(double pathPercent) const;    // path -> clip range
    double UnclipPercent(double clipPercent) const;  // clip range -> path
    // Percent (of the clip range) reached going `distance` metres from `from`.
    double Travel(double from, double distance, PathDirection dir) const;

    // Rebuilds the path now and places the object again.
    void RebuildImmediate();

    // One step of `dt` seconds; the system calls it each frame in PerFrame mode.
    void Step(float dt);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Place(double pathPercent);

    Ref<SplinePath> path_;
    PathUpdateMode updateMode_ = PathUpdateMode::PerFrame;
    PathDirection direction_ = PathDirection::Forward;
    bool moveTransform_ = true;
    bool follow_ = true;
    bool faceDirection_ = true;
    float speed_ = 0;
    Vec2 offset_;
    Vec3 rotationOffset_;
    Quat offsetRotation_ = Quat::Euler(Vec3{});  // rotationOffset_ as a rotation
    double percent_ = 0;
    double clipFrom_ = 0, clipTo_ = 1;
    PathSample sample_;
    uint64_t moves_ = 0;  // counts jumps by SetPercent / SetPath, to spot them in handlers
    std::vector<PassedNode> passed_;
    size_t systemSlot_ = kNoSlot;  // place in the PathFollowerSystem's list
    friend class PathFollowerSystem;
};

// Steps the scene's enabled followers in the path-follower stage.
class PathFollowerSystem : public SceneSystem {
  public:
    static constexpr FrameStage kStage = FrameStage::PathFollowers;
    explicit PathFollowerSystem(Scene&) {}

    void Step() override;
    void Add(PathFollower* f);
    void Remove(PathFollower* f);
    size_t Count() const { return followers_.Count(); }

  private:
    static size_t& SlotOf(PathFollower& f) { return f.systemSlot_; }
    Registry<PathFollower*, PointerSlot<PathFollower, &PathFollowerSystem::SlotOf>> followers_;
};

}  // namespace Tavrik::Engine
