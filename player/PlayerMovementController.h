#pragma once
// The character's motion through a level. Until the end of the road it rides a
// PathFollower along the road path (or a bonus road) at a follow speed, and the
// finger's horizontal drag shifts it sideways inside a band as wide as the road.
// At junction nodes it may change onto a bonus road and back. After the road end
// it leaves the path and runs straight on over the finish blocks, still
// steerable, until a finish line stops it or it reaches the podium distance.
//
// Sits on the character next to PlayerController, which adds it when missing,
// calls SplineMove (before the road end) or TransformMove (after it) each frame,
// listens to its two events and forwards the level events it needs. The hop,
// jump, push-back and stops move the character's model holder or its speed only.
//
// Drag smoothing: each reported drag is accumulated into remainingDelta and
// applied as an exponential decay at the rate Dampening per second, so a drag of
// 100 units (Multiplier 0.02) moves the character 2 units, about 57 % of it in
// the first frame at 60 frames per second. A step that would leave the band is
// dropped whole (the offset is never clamped to the edge).
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Sequence.h"
#include "platform/input/DragReporter.h"
#include "platform/path/PathFollower.h"
#include "platform/tween/Ease.h"

namespace Tavrik {

class PlayerController;
class ObstacleController;
class MovingObstacleController;
class PlatformTriggerController;
class LevelEndLineController;

class PlayerMovementController : public Engine::Component {
  public:
    enum class MovementSpline : int { MAIN = 0, LEFT = 1, RIGHT = 2 };
    enum class TranslateSpace : int { World = 0, Self = 1 };

    using OnRoadEndReachedDelegate = void(double dPercent);
    using OnFollowSpeedUpdateDelegate = void(float fDefaultSpeed, float fCurrentSpeed);

    PlayerMovementController();

    Engine::Event<OnRoadEndReachedDelegate> OnRoadEndReached;
    Engine::Event<OnFollowSpeedUpdateDelegate> OnFollowSpeedUpdate;
    MovementSpline movementSpline = MovementSpline::MAIN;
    Engine::Ref<Engine::PathFollower> splineFollower;  // found or added at creation
    Engine::Ref<Engine::GameObject> goTarget;          // moved by TransformMove instead
    TranslateSpace Space = TranslateSpace::World;      // frame of the two directions
    Engine::Vec3 DirectionA{1, 0, 0};                  // moved by the drag's x
    Engine::Vec3 DirectionB{0, 0, 0};                  // moved by the drag's y
    float Multiplier = 0.02f;                          // world units per drag unit
    float Dampening = 50;         // per second; negative: pending motion applies at once
    bool ScaleByTime = false;     // multiply each drag by the frame time
    Engine::Vec2 remainingDelta;  // reported, not yet applied (x lateral, y vertical)
    Engine::Ref<Engine::DragReporter> dragReporter;  // found or added at creation
    float fAllowedHorizontalMovementLength = 0;      // half-width of the band, first frame
    float fDefaultFollowSpeed = 18;
    float fBonusRoadFollowSpeed = 36;
    float fSpeedUpDuration = 3;
    float fSpeedUpTimer = 0;
    bool bIsFollowing = false;  // true from the first frame
    double _lastPercent = 0;    // last percent on the current path
    Engine::Ease easeJumpUp = Engine::Ease::OutFlash;
    Engine::Ease easeJumpDown = Engine::Ease::InFlash;
    bool bIsPlayerStoppedAtLevelEndLine = false;
    Engine::Vec3 v3RoadEndPosition;

    void SetFollowSpeed(float f);
    float GetFollowSpeed() const;
    float GetDefaultFollowSpeed() const { return fDefaultFollowSpeed; }
    void SetFollowing(bool b, bool bSetSplineFollow);
    void SetSplineFollowing(bool b);
    bool IsFollowing() const { return bIsFollowing; }
    void SetTarget(Engine::GameObject* go) { goTarget = go; }

    void SplineMove(float fDeltaTime);
    void TransformMove(float fDeltaTime);

    void OnFirstTouchOccured();
    void OnEndReached(double dPercent);
    void OnPlayerReachedRoadEnd(double dPercent);
    void OnJunction(const std::vector<Engine::PassedNode>& passed);
    void SwitchSpline(const Engine::NodeConnection& from, const Engine::NodeConnection& to);
    void OnPlayerSwitchedSpline(PlayerController* character, Engine::SplinePath* splineFrom,
                                Engine::SplinePath* splineTo);

    // Drag input; each ends in TranslateWorld, which only accumulates.
    void TranslateA(float magnitude);
    void TranslateB(float magnitude);
    void TranslateAB(Engine::Vec2 magnitude);
    void Translate(Engine::Vec3 vector);
    void TranslateWorld(Engine::Vec3 vector);

    // Reactions.
    void OnPlayerHitObstacle(ObstacleController* obstacle);
    void AnimateObstaclePushBack();
    void OnPlayerHitPlatformTrigger(PlatformTriggerController* platformTrigger);
    void FailAnimation(bool bIsAttacked);
    void ApplyObstaclePushBack() { AnimateObstaclePushBack(); }
    void OnPlayerHitMovingObstacle(MovingObstacleController*) { AnimateObstaclePushBack(); }
    void AnimateFail(bool bIsAttacked) { FailAnimation(bIsAttacked); }
    void OnLevelFailed() { FailAnimation(false); }
    void OnLevelCompleted();
    void OnFinishGame(bool bWin);
    void OnPlayerPassedLevelEndLine(LevelEndLineController*, int) {}
    void OnPlayerStoppedAtLevelEndLine(LevelEndLineController*, int) {
        bIsPlayerStoppedAtLevelEndLine = true;
    }

    // The motions behind the reactions.
    void Hop();
    void JumpRamp();
    void SpeedBurst();

    // 1 - e^(-Dampening x dt), 1 for a negative rate, clamped into 0..1.
    float DampingFactor(float dt) const;

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnFirstFrame() override;

  private:
    Engine::Sequence PushBackSequence();
    Engine::Sequence FailSequence(bool bIsAttacked);
    void PassBonusRoad(Engine::SplinePath* bonusPath);
    void OnFollowerMotionApplied();
    void OnFollowerBeginningReached(double dPercent);
    void OnFollowerEndReached(double dPercent);
    Engine::GameObject* ModelHolder() const;
    Engine::GameObject& Moved() const;
    // The follower's junctions, motion and both ends, heard from the first frame on
    // (owned: they end when this is disabled, and OnEnable makes them again).
    void HearFollowerSteps(Engine::PathFollower& f);

    bool followerEventsSubscribed_ = false;  // the first frame made them
};

}  // namespace Tavrik
