/*
 * Moves the player's character in two phases. On the road a path follower carries it forward while
 * SplineMove shifts it sideways; past the road's end the follower is switched off and
 * TransformMove pushes the object itself until the finish distance is covered. Drag moves nothing
 * at once: it collects in remainingDelta, and the step that runs takes a damped share each frame.
 * Junction nodes can put the follower on another path, and OnPlayerSwitchedSpline then sets the
 * speed and sideways range for it. OnPlayerReachedRoadEnd has to run before TransformMove, which
 * measures the finish from the position stored there.
 */
#include "player/PlayerMovementController.h"

#include <cmath>
#include <string>

#include "game-flow/GameMotor.h"
#include "game-flow/InputHelper.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelData.h"
#include "game-flow/LevelMetaDataSO.h"
#include "game-flow/LevelRun.h"
#include "level-objects/BonusSplineController.h"
#include "level-objects/JunctionSwitch.h"
#include "level-objects/ObstacleController.h"
#include "level-objects/PlatformTriggerController.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/path/SplinePath.h"
#include "platform/tween/Tween.h"
#include "player/PlayerController.h"
#include "storage/InventoryManager.h"

namespace Tavrik {

namespace {

Engine::SplinePath* RoadPath() {
    LevelRun* m = LevelRun::Instance();
    return m ? m->spline.Get() : nullptr;
}

// Index 0 serves as the left bonus road and index 1 as the right one. An index past the list gives
// null, so a level with fewer bonus roads simply matches none.
Engine::SplinePath* BonusPath(size_t i) {
    LevelRun* m = LevelRun::Instance();
    if (!m || i >= m->ascBonusRoadSplines.size()) return nullptr;
    return m->ascBonusRoadSplines[i].Get();
}

// The finish stretch's values from the level tuning data.
struct FinishTuning {
    // Lets TransformMove tell absent tuning data from real zeros: while false, it skips both the
    // forward push and the finish check.
    bool known = false;
    float forwardSpeed = 0;
    int blocksCount = 0;
};
FinishTuning ReadFinishTuning() {
    LevelRun* m = LevelRun::Instance();
    const LevelMetaDataSO* meta = m ? m->GetLevelMeta() : nullptr;
    if (!meta) return {};
    return {true, meta->fPlayerForwardSpeedInMultipliersStep, meta->nRoadFinishPtsBlocksCount};
}

constexpr float kJumpDuration = 0.5f;
constexpr float kJumpHeight = 7.5f;
constexpr float kHopHeight = 0.75f;
constexpr float kHopDuration = 0.1f;
constexpr float kTiltRadians = 0.08726646f;  // 5 degrees
constexpr float kTiltRate = 5;               // per second

}  // namespace

PlayerMovementController::PlayerMovementController() {
    // The component asks for no frame callbacks of its own; SplineMove and TransformMove are steps
    // for another object to call.
    wantsFrame_ = false;
    wantsAfterFrame_ = false;
}

Engine::GameObject* PlayerMovementController::ModelHolder() const {
    // The controller on this same object wins; the global instance is only the fallback.
    PlayerController* pc = GetGameObject().GetComponent<PlayerController>();
    if (!pc) pc = PlayerController::Instance();
    return pc ? pc->trModelHolder.Get() : nullptr;
}

Engine::GameObject& PlayerMovementController::Moved() const {
    Engine::GameObject* target = goTarget.Get();
    return target ? *target : GetGameObject();
}

// Gives the share of the pending drag to apply this frame. The exponential makes the result
// independent of frame rate: two frames of 0.01 s leave the same remainder as one of 0.02 s. With
// Dampening 10 and dt 0.02 the share is 1 - e^-0.2, about 0.18. A negative Dampening applies
// everything at once, while 0 gives a share of 0, so drag would never move the character.
float PlayerMovementController::DampingFactor(float dt) const {
    if (Dampening < 0) return 1;
    return Engine::Clamp01(1.0f - std::exp(-Dampening * dt));
}

void PlayerMovementController::OnCreate() {
    Engine::GameObject& go = GetGameObject();
    dragReporter = &go.GetOrAddComponent<Engine::DragReporter>();
    Engine::PathFollower& f = go.GetOrAddComponent<Engine::PathFollower>();
    // Stored before SetFollowSpeed below, which reaches the follower through this reference.
    splineFollower = &f;
    f.SetPath(RoadPath());
    f.SetUpdateMode(Engine::PathUpdateMode::PerFrame);
    f.SetMoveTransform(true);
    f.SetDirection(Engine::PathDirection::Forward);
    // Following is on from the start, so it is the zero speed that holds the character still until
    // the first touch.
    f.SetFollow(true);
    f.SetFaceDirection(true);
    SetFollowSpeed(0);
}

void PlayerMovementController::OnEnable() {
    if (Engine::DragReporter* drag = dragReporter.Get())
        Own(drag->OnDrag.Subscribe(this, &PlayerMovementController::TranslateAB));
    if (Engine::PathFollower* f = splineFollower.Get()) {
        // OnEndReached passes the event on to outside listeners; OnFollowerEndReached, added by
        // HearFollowerSteps, only records the percent.
        Own(f->OnEndReached.Subscribe(this, &PlayerMovementController::OnEndReached));
        // Enabled again after the first frame: the first frame's subscriptions too.
        if (followerEventsSubscribed_) HearFollowerSteps(*f);
    }
}

void PlayerMovementController::OnFirstFrame() {
    if (Engine::PathFollower* f = splineFollower.Get()) {
        HearFollowerSteps(*f);
        // Tells a later OnEnable to renew these subscriptions as well, since the first frame does
        // not come round again.
        followerEventsSubscribed_ = true;
    }
    // Half the road width less a margin of 1 on each side: a road 8 wide allows offsets from -3 to
    // 3. Without level data the field keeps the value it had.
    if (LevelData* data = LevelRun::Data())
        fAllowedHorizontalMovementLength = data->fRoadChunksWidth * 0.5f - 1.0f;
    SetFollowSpeed(0);
    bIsFollowing = true;
}

void PlayerMovementController::HearFollowerSteps(Engine::PathFollower& f) {
    Own(f.OnNodesPassed.Subscribe(this, &PlayerMovementController::OnJunction));
    Own(f.OnMotionApplied.Subscribe(this, &PlayerMovementController::OnFollowerMotionApplied));
    Own(f.OnBeginningReached.Subscribe(this,
                                       &PlayerMovementController::OnFollowerBeginningReached));
    Own(f.OnEndReached.Subscribe(this, &PlayerMovementController::OnFollowerEndReached));
}

// --- speed ----------------------------------------------------------------------

void PlayerMovementController::SetFollowSpeed(float f) {
    Engine::Log("splineMovement SetFollowSpeed: " + Engine::FormatFloat(f));
    if (Engine::PathFollower* follower = splineFollower.Get()) follower->SetFollowSpeed(f);
    // Raised on every call, even when the speed is unchanged or there is no follower, so listeners
    // must cope with repeats.
    OnFollowSpeedUpdate.Raise(fDefaultFollowSpeed, f);
}

float PlayerMovementController::GetFollowSpeed() const {
    Engine::PathFollower* follower = splineFollower.Get();
    return follower ? follower->FollowSpeed() : 0.0f;
}

// bIsFollowing gates only SplineMove. The follower keeps its own speed unless bSetSplineFollow is
// true, and its follow switch is changed separately by SetSplineFollowing.
void PlayerMovementController::SetFollowing(bool b, bool bSetSplineFollow) {
    bIsFollowing = b;
    if (bSetSplineFollow) SetFollowSpeed(b ? fDefaultFollowSpeed : 0.0f);
}

void PlayerMovementController::SetSplineFollowing(bool b) {
    if (Engine::PathFollower* follower = splineFollower.Get()) follower->SetFollow(b);
}

void PlayerMovementController::OnFirstTouchOccured() {
    Engine::Log("splineMovement OnLevelRunStarted");
    bIsFollowing = true;
    SetFollowSpeed(fDefaultFollowSpeed);
}

// --- per-frame steps -----------------------------------------------------------------

void PlayerMovementController::SplineMove(float fDeltaTime) {
    if (!bIsFollowing) return;
    Engine::PathFollower* follower = splineFollower.Get();
    if (!follower) return;

    LevelData* data = LevelRun::Data();
    if (data && data->bIsLevelFinished) {
        // The level is over: glide back to the centre line.
        float t = Engine::Clamp01(3.0f * fDeltaTime);
        // The share removed is 3 x dt, so at 0.02 s an offset of 2 becomes 1.88. The return here
        // also keeps drag, the speed-up timer and level progress from being processed once the
        // level is finished.
        Engine::Vec2 offset = follower->MotionOffset();
        follower->SetMotionOffset({offset.x * (1.0f - t), offset.y});
        Engine::Vec3 rot = follower->RotationOffset();
        follower->SetRotationOffset(
            {Engine::Lerp(rot.x, 0.0f, t), Engine::Lerp(rot.y, 0.0f, t), 0});
        return;
    }

    // Zero means no burst is running. The speed is restored only on the frame the timer crosses
    // zero, so speeds set elsewhere are not overwritten every frame.
    if (fSpeedUpTimer > 0) {
        fSpeedUpTimer -= fDeltaTime;
        if (fSpeedUpTimer <= 0) {
            fSpeedUpTimer = 0;
            SetFollowSpeed(fDefaultFollowSpeed);
        }
    }

    float f = DampingFactor(fDeltaTime);
    if (LevelController* hub = LevelRun::Hub())
        hub->ChangeLevelProgressValue(0, 1, static_cast<float>(follower->Percent()));

    // What stays pending is the part not applied now. With 1 unit pending and f = 0.18, 0.82 is
    // kept and the offset moves by 0.18.
    Engine::Vec2 pending = remainingDelta * (1.0f - f);
    Engine::Vec2 offset = follower->MotionOffset();
    float c = offset.x + remainingDelta.x - pending.x;
    float L = fAllowedHorizontalMovementLength;
    bool accepted = false;
    // On a bonus road only the half on its own side of the centre line is open: with L = 3, LEFT
    // accepts -3 to 0 and RIGHT 0 to 3.
    switch (movementSpline) {
        case MovementSpline::MAIN:
            accepted = c >= -L && c <= L;
            break;
        case MovementSpline::LEFT:
            accepted = c >= -L && c <= 0;
            break;
        case MovementSpline::RIGHT:
            accepted = c >= 0 && c <= L;
            break;
    }
    // A step that would leave the range is refused whole, not clamped, so the character may halt
    // slightly short of the edge. The pending drag shrinks all the same, so pushing against the
    // edge does not build up a store of movement.
    if (accepted) follower->SetMotionOffset({c, offset.y});
    remainingDelta = pending;
}

void PlayerMovementController::TransformMove(float fDeltaTime) {
    GameMotor* motor = GameMotor::Instance();
    // The stop flag is set further down when the finish distance is covered, and from then on this
    // step does nothing.
    if (!motor || !motor->IsPlaying() || bIsPlayerStoppedAtLevelEndLine) return;
    Engine::Transform& t = Moved().GetTransform();
    LevelRun* manager = LevelRun::Instance();

    float dt = Engine::Time::DeltaTime();
    (void)fDeltaTime;  // the engine's frame time drives this step
    float f = DampingFactor(dt);
    Engine::Vec2 pending = remainingDelta * (1.0f - f);

    Engine::Vec3 p = t.Position();
    float x0 = p.x;
    float x1 = x0 + remainingDelta.x - pending.x;
    float L = fAllowedHorizontalMovementLength;
    // World x is limited here rather than a path offset, so this assumes the finish stretch is
    // centred on x = 0. A refused x drops the vertical part of the step too.
    if (x1 >= -L && x1 <= L) t.SetPosition({x1, p.y + remainingDelta.y - pending.y, p.z});

    FinishTuning tuning = ReadFinishTuning();
    if (tuning.known) t.SetPosition(t.Position() + t.Forward() * (tuning.forwardSpeed * dt));

    if (Engine::GameObject* holder = ModelHolder()) {
        Engine::Quat target;
        // The cheap test first: the touch test walks the UI when nothing has yet this frame.
        if (x1 != x0 && InputHelper::IsMouseOrTouchExists()) {
            // Leans towards the side of the drag, even when the edge refused the move itself. Once
            // the touch ends the target stays at the default rotation, although leftover drag may
            // still be sliding the character. The constant is in radians and AngleAxis is given
            // degrees, hence the conversion.
            float angle = x1 > x0 ? kTiltRadians : -kTiltRadians;
            target = Engine::Quat::AngleAxis(angle * Engine::kRad2Deg, Engine::Vec3::Up());
        }
        Engine::Transform& ht = holder->GetTransform();
        // Turns by a fraction of the remaining angle, 0.1 of it at dt = 0.02; the clamp prevents
        // overshoot on a long frame.
        ht.SetRotation(Engine::Slerp(ht.Rotation(), target, Engine::Clamp01(dt * kTiltRate)));
    }

    remainingDelta = pending;

    if (manager && tuning.known) {
        LevelData* data = manager->datas.Get();
        float blockLength = data ? data->fRoadFinishPtsBlockLength : 0.0f;
        int blocks = tuning.blocksCount;
        // Each shield level lengthens the run by one block. With 10 blocks of length 5 and shield
        // level 2, the stop lies 60 units of z beyond the road end.
        if (InventoryManager* inventory = InventoryManager::Instance())
            blocks += inventory->GetShieldLevel();
        if (t.Position().z >= v3RoadEndPosition.z + blockLength * static_cast<float>(blocks)) {
            // Set before the hub is told, so a handler already sees the character as stopped and
            // later frames cannot report the podium again.
            bIsPlayerStoppedAtLevelEndLine = true;
            if (LevelController* hub = manager->controller.Get()) hub->LevelEndPodiumReached();
        }
    }
}

// --- road end and junctions --------------------------------------------------------

void PlayerMovementController::OnEndReached(double dPercent) {
    OnRoadEndReached.Raise(dPercent);
}

void PlayerMovementController::OnPlayerReachedRoadEnd(double) {
    // Switching the follower off leaves the transform to TransformMove; otherwise both could write
    // the position.
    if (Engine::PathFollower* follower = splineFollower.Get()) follower->SetEnabled(false);
    v3RoadEndPosition = GetTransform().Position();
}

void PlayerMovementController::OnFollowerMotionApplied() {
    // _lastPercent is how far along its current path the follower has got. SwitchSpline needs it
    // to work out how far past a junction the character already is.
    if (Engine::PathFollower* follower = splineFollower.Get())
        _lastPercent = follower->LastSample().percent;
}

void PlayerMovementController::OnFollowerBeginningReached(double dPercent) {
    _lastPercent = dPercent;
}

void PlayerMovementController::OnFollowerEndReached(double dPercent) {
    _lastPercent = dPercent;
}

void PlayerMovementController::OnJunction(const std::vector<Engine::PassedNode>& passed) {
    if (passed.empty()) return;
    // Only the first node passed in a step is handled, even if a long frame crossed several.
    Engine::JunctionNode* node = passed.front().node.Get();
    Engine::PathFollower* follower = splineFollower.Get();
    if (!node || !follower) return;
    JunctionSwitch* sw = node->Data<JunctionSwitch>();
    if (!sw || sw->bridges.empty()) return;

    const std::vector<Engine::NodeConnection>& conns = node->Connections();
    auto connection = [&](int i) -> const Engine::NodeConnection* {
        return i >= 0 && i < static_cast<int>(conns.size()) ? &conns[static_cast<size_t>(i)]
                                                            : nullptr;
    };
    Engine::SplinePath* current = follower->Path();
    // Bridges name their two ends by index into the node's connections, so the current path is
    // first turned into such an index. If it is not among them, j stays 0.
    int j = 0;
    for (size_t i = 0; i < conns.size(); ++i)
        if (conns[i].path.Get() == current) {
            j = static_cast<int>(i);
            break;
        }

    for (JunctionSwitch::Bridge& bridge : sw->bridges) {
        // A bridge counts only if it is active, joins two different connections and has the
        // current path at one end.
        if (!bridge.active || bridge.a == bridge.b) continue;
        if (j != bridge.a && j != bridge.b) continue;
        const Engine::NodeConnection* ca = connection(bridge.a);
        const Engine::NodeConnection* cb = connection(bridge.b);
        if (!ca || !cb) continue;

        Engine::SplinePath* p = cb->path.Get();
        float x = follower->MotionOffset().x;
        Engine::SplinePath* passedBy = nullptr;
        // A bonus road is entered only from its own side: index 0 needs x below 0 and index 1
        // needs x above 0. At exactly 0 the character passes both by. Passing one ends the search,
        // so no other bridge of this node is tried.
        if (p && p != RoadPath()) {
            if (p == BonusPath(0) && x >= 0)
                passedBy = p;
            else if (p == BonusPath(1) && x <= 0)
                passedBy = p;
        }
        if (passedBy) {
            PassBonusRoad(passedBy);
            return;
        }

        // A bridge can be crossed from either end, but only when the follower's direction matches
        // the one stored for the opposite end. It is turned off after use, so it is not taken a
        // second time.
        int d = static_cast<int>(follower->Direction());
        if (j == bridge.a && d == static_cast<int>(bridge.bDirection)) {
            SwitchSpline(*ca, *cb);
            bridge.active = false;
            return;
        }
        if (j == bridge.b && d == static_cast<int>(bridge.aDirection)) {
            SwitchSpline(*cb, *ca);
            bridge.active = false;
            return;
        }
    }
}

void PlayerMovementController::PassBonusRoad(Engine::SplinePath* bonusPath) {
    // The bonus road's own controller turns its bridges off and wipes it away.
    BonusSplineController* bsc = bonusPath->GetGameObject().GetComponent<BonusSplineController>();
    // Without a bonus road controller nothing is switched off and the hub hears nothing.
    if (!bsc) return;
    LevelObjects::SetEnabled(*bsc, false);
    if (LevelController* hub = LevelRun::Hub()) hub->PlayerPassedBonusRoad(bsc);
}

// Puts the follower on another path without losing distance: it measures how far the character has
// run past the node on the old path, then travels the same length from the matching node on the
// new one.
void PlayerMovementController::SwitchSpline(const Engine::NodeConnection& from,
                                            const Engine::NodeConnection& to) {
    Engine::PathFollower* follower = splineFollower.Get();
    Engine::SplinePath* fromPath = from.path.Get();
    Engine::SplinePath* toPath = to.path.Get();
    if (!follower || !fromPath || !toPath) return;

    double fromPercent = fromPath->PointPercent(from.pointIndex);
    // Ordering the two percents makes the length valid in both travel directions. A node at 0.50
    // and a last percent of 0.52 give the length of the path between those two points.
    double d =
        fromPath->Length(std::min(fromPercent, _lastPercent), std::max(fromPercent, _lastPercent));
    Engine::Vec3 fromForward = fromPath->EvaluatePoint(from.pointIndex).forward;

    follower->SetPath(toPath);
    // The rebuild comes before ClipPercent and Travel, which are asked about the new path.
    follower->RebuildImmediate();
    double s = follower->ClipPercent(toPath->PointPercent(to.pointIndex));
    Engine::Vec3 toForward = toPath->EvaluatePoint(to.pointIndex).forward;
    // A negative dot product means the two paths point opposite ways at the node. Flipping the
    // direction keeps the character running the same way through the world.
    if (Engine::Dot(fromForward, toForward) < 0)
        follower->SetDirection(follower->Direction() == Engine::PathDirection::Forward
                                   ? Engine::PathDirection::Backward
                                   : Engine::PathDirection::Forward);
    // Uses the direction read after the possible flip, so the carried distance goes onward and not
    // back across the node.
    follower->SetPercent(follower->Travel(s, d, follower->Direction()));

    // Told last, so listeners find the follower already on the new path, at its new percent and
    // direction.
    if (LevelController* hub = LevelRun::Hub())
        hub->PlayerSwitchedSpline(PlayerController::Instance(), fromPath, toPath);
}

// Keeps the sideways range and the speed in step with the path. A path that is neither the main
// road nor one of the first two bonus roads leaves both unchanged.
void PlayerMovementController::OnPlayerSwitchedSpline(PlayerController*, Engine::SplinePath*,
                                                      Engine::SplinePath* splineTo) {
    if (!splineTo) return;
    if (splineTo == RoadPath()) {
        movementSpline = MovementSpline::MAIN;
        SetFollowSpeed(fDefaultFollowSpeed);
    } else if (splineTo == BonusPath(0)) {
        movementSpline = MovementSpline::LEFT;
        SetFollowSpeed(fBonusRoadFollowSpeed);
    } else if (splineTo == BonusPath(1)) {
        movementSpline = MovementSpline::RIGHT;
        SetFollowSpeed(fBonusRoadFollowSpeed);
    }
}

// --- drag ---------------------------------------------------------------------------

void PlayerMovementController::TranslateA(float magnitude) {
    Translate(DirectionA * magnitude);
}

void PlayerMovementController::TranslateB(float magnitude) {
    Translate(DirectionB * magnitude);
}

void PlayerMovementController::TranslateAB(Engine::Vec2 magnitude) {
    Translate(DirectionA * magnitude.x + DirectionB * magnitude.y);
}

// In Self space the drag directions turn with the moved object; otherwise they are taken as world
// axes.
void PlayerMovementController::Translate(Engine::Vec3 vector) {
    if (Space == TranslateSpace::Self) {
        const Engine::Transform& t = Moved().GetTransform();
        vector = t.TransformVector(vector);
    }
    TranslateWorld(vector);
}

void PlayerMovementController::TranslateWorld(Engine::Vec3 vector) {
    // With ScaleByTime the input acts as a speed: 10 over a 0.02 s frame adds 0.2 before
    // Multiplier.
    if (ScaleByTime) vector = vector * Engine::Time::DeltaTime();
    // Adds to what is still pending, so several drags between two steps sum up. The z part is
    // dropped; forward motion comes from the follower or TransformMove.
    remainingDelta += Engine::Vec2{vector.x, vector.y} * Multiplier;
}

// --- reactions ------------------------------------------------------------------------

void PlayerMovementController::Hop() {
    Engine::GameObject* holder = ModelHolder();
    if (!holder) return;
    // The callback runs after this method has returned and the holder may be gone by then, so it
    // captures a reference it can test.
    Engine::Ref<Engine::GameObject> ref = holder;
    // Finishes tweens still running on the holder, so that an earlier hop or jump does not fight
    // this one over the height.
    Engine::Tween::CompleteAll(holder->GetTransform());
    Engine::Tween::LocalMoveY(holder->GetTransform(), kHopHeight, kHopDuration)
        .SetEase(Engine::Ease::OutFlash)
        .OnComplete([ref] {
            if (Engine::GameObject* h = ref.Get())
                Engine::Tween::LocalMoveY(h->GetTransform(), 0, kHopDuration)
                    .SetEase(Engine::Ease::InFlash);
        });
}

void PlayerMovementController::OnPlayerHitObstacle(ObstacleController* obstacle) {
    if (!obstacle) return;
    switch (obstacle->obstacleType) {
        case ObstacleController::ObstacleType::GroundLevel:
            Hop();
            break;
        case ObstacleController::ObstacleType::UpperLevel:
        case ObstacleController::ObstacleType::Side:
            AnimateObstaclePushBack();
            break;
        case ObstacleController::ObstacleType::None:
            break;
    }
}

void PlayerMovementController::OnPlayerHitPlatformTrigger(
    PlatformTriggerController* platformTrigger) {
    if (!platformTrigger) return;
    switch (platformTrigger->platformTriggerType) {
        case PlatformTriggerController::PlatformTriggerType::JumpRamp:
            JumpRamp();
            break;
        case PlatformTriggerController::PlatformTriggerType::SpeedUp:
            SpeedBurst();
            break;
        case PlatformTriggerController::PlatformTriggerType::None:
            break;
    }
}

void PlayerMovementController::AnimateObstaclePushBack() {
    StartSequence(PushBackSequence());
}

Engine::Sequence PlayerMovementController::PushBackSequence() {
    // Facing is off during the slide so that the character is not turned by its backward motion. A
    // default speed of 10 gives -5 for one second, then 10 again.
    if (Engine::PathFollower* f = splineFollower.Get()) f->SetFaceDirection(false);
    SetFollowSpeed(fDefaultFollowSpeed * -0.5f);
    co_await Engine::WaitSeconds(1.0f);
    SetFollowSpeed(fDefaultFollowSpeed);
    // The follower is fetched again rather than kept across the wait, because it may have gone in
    // the meantime.
    if (Engine::PathFollower* f = splineFollower.Get()) f->SetFaceDirection(true);
}

void PlayerMovementController::JumpRamp() {
    Engine::GameObject* holder = ModelHolder();
    if (!holder) return;
    Engine::Log(Engine::FormatFloat(static_cast<float>(Engine::Time::TimeSinceStart())) +
                " -> jump start - fJumpUpDuration: " + Engine::FormatFixed(kJumpDuration, 2));
    Engine::Ref<Engine::GameObject> ref = holder;
    // Copied so that the callback does not reach back into this component, which may no longer
    // exist when the rise ends.
    Engine::Ease down = easeJumpDown;
    Engine::Tween::CompleteAll(holder->GetTransform());
    Engine::Tween::LocalMoveY(holder->GetTransform(), kJumpHeight, kJumpDuration)
        .SetEase(easeJumpUp)
        .OnComplete([ref, down] {
            Engine::Log(
                Engine::FormatFloat(static_cast<float>(Engine::Time::TimeSinceStart())) +
                " -> jump finish - fJumpUpDuration: " + Engine::FormatFixed(kJumpDuration, 2));
            if (Engine::GameObject* h = ref.Get())
                Engine::Tween::LocalMoveY(h->GetTransform(), 0, kJumpDuration).SetEase(down);
        });
}

void PlayerMovementController::SpeedBurst() {
    // Time adds up but speed does not: a second pad hit with 0.5 s left on a 2 s burst gives 2.5 s
    // at the same speed. SplineMove counts it down.
    fSpeedUpTimer += fSpeedUpDuration;
    SetFollowSpeed(fBonusRoadFollowSpeed * 0.75f);
}

void PlayerMovementController::FailAnimation(bool bIsAttacked) {
    StartSequence(FailSequence(bIsAttacked));
}

Engine::Sequence PlayerMovementController::FailSequence(bool bIsAttacked) {
    // Also makes SplineMove return early, so a burst timer running out cannot set the default
    // speed again during the fall back.
    SetFollowing(false, true);
    if (bIsAttacked) {
        SetFollowSpeed(0);
        co_return;
    }
    if (Engine::PathFollower* f = splineFollower.Get()) {
        f->SetFaceDirection(false);
        // Unlike the push back, this reverses the direction and keeps a positive speed, which
        // moves the character back about 1.5 units in the second.
        f->SetDirection(Engine::PathDirection::Backward);
    }
    SetFollowSpeed(1.5f);
    co_await Engine::WaitSeconds(1.0f);
    SetFollowSpeed(0);
    if (Engine::PathFollower* f = splineFollower.Get()) {
        // Facing and direction are restored only after the speed is 0, so the character does not
        // start forward again.
        f->SetFaceDirection(true);
        f->SetDirection(Engine::PathDirection::Forward);
    }
}

void PlayerMovementController::OnLevelCompleted() {
    bIsFollowing = false;
    SetFollowSpeed(0);
    // Turns off the follower's own follow switch as well, which OnFinishGame leaves alone.
    SetSplineFollowing(false);
}

void PlayerMovementController::OnFinishGame(bool) {
    bIsFollowing = false;
    SetFollowSpeed(0);
}

}  // namespace Tavrik
