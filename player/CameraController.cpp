#include "player/CameraController.h"

#include "game-flow/GameMotor.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelData.h"
#include "game-flow/LevelRun.h"
#include "game-flow/ReducedMotion.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "player/PlayerController.h"

namespace Tavrik {

namespace {
constexpr float kHangBack = 4;             // units further back before the first touch
constexpr float kPitchDegrees = 27.5f;     // down from the road's direction
constexpr float kRotationFollowRate = 10;  // per second
// At the road end the camera's transform pulls back at once, as the follow says; what
// the player sees glides there over this many seconds instead (a view offset that
// starts at nothing and ends at nothing).
constexpr float kRoadEndGlide = 0.9f;
constexpr float kRoadEndBlend = 0.7f;  // the seen target reaches the pulled-back one
}  // namespace

CameraController::CameraController() {
    wantsFrame_ = false;
    // The camera settles before the labels that turn to face it.
    executionOrder_ = -100;
}

void CameraController::OnCreate() {
    Engine::Transform& t = GetTransform();
    goPlayer = GetScene().Find("Player");
    v3StartPos = t.Position();
    v3StartEulerAngles = t.LocalEulerAngles();
    if (Engine::GameObject* p = goPlayer.Get())
        v3StartOffset = t.Position() - p->GetTransform().Position();
    v3StartOffsetDefault = v3StartOffset;
    Engine::Camera* cam = GetGameObject().GetComponent<Engine::Camera>();
    if (!cam) cam = Engine::Camera::Main(GetScene());
    camera = cam;
}

void CameraController::OnEnable() {
    if (GameMotor* motor = GameMotor::Instance()) {
        Own(motor->OnPrepareNewGame.Subscribe(this, &CameraController::OnPrepareNewGame));
        Own(motor->OnFinishGame.Subscribe(this, &CameraController::OnFinishGame));
    }
    hubJoin_.Enabled(this, &CameraController::HearHub);
}

void CameraController::OnFirstFrame() {
    hubJoin_.FirstFrame(this, &CameraController::HearHub);  // the hub came after the camera
}

void CameraController::HearHub(LevelController& hub) {
    Own(hub.OnFirstTouchOccured.Subscribe(this, &CameraController::OnFirstTouchOccured));
    Own(hub.OnPlayerReachedRoadEnd.Subscribe(this, &CameraController::OnPlayerReachedRoadEnd));
    Own(hub.OnLevelEndPodiumReached.Subscribe(this, &CameraController::OnLevelEndPodiumReached));
}

void CameraController::SetPlayer(Engine::GameObject* go, bool bResetPosition) {
    goPlayer = go;
    if (!go) return;
    if (bResetPosition) {
        ResetCameraPosition();
        v3StartOffset = GetTransform().Position() - go->GetTransform().Position();
    }
    sf = go->GetComponent<Engine::PathFollower>();
}

void CameraController::ResetCameraPosition() {
    StopAllSequences();
    if (camShakeTweener) camShakeTweener.Complete();
    GetTransform().SetPosition(v3StartPos);
}

void CameraController::ResetCameraRotation() {
    GetTransform().SetLocalEulerAngles(v3StartEulerAngles);
}

void CameraController::ShakeCamera(float fDelay, float fDuration, float fStrength, int nVibrato,
                                   float fRandomness, bool bFadeOut) {
    if (ReducedMotion::IsOn()) return;  // the player asked for a still camera
    StartSequence(Shake(fDelay, fDuration, fStrength, nVibrato, fRandomness, bFadeOut));
}

Engine::Sequence CameraController::Shake(float fDelay, float fDuration, float fStrength,
                                         int nVibrato, float fRandomness, bool bFadeOut) {
    if (fDelay > 0)
        co_await Engine::WaitSeconds(fDelay);
    else
        co_await Engine::NextFrame();
    if (Engine::Camera* cam = camera.Get())
        camShakeTweener =
            Engine::Tween::ShakeCamera(*cam, fDuration, fStrength, nVibrato, fRandomness, bFadeOut);
}

void CameraController::GlideRoadEnd(Engine::Vec3 before, Engine::Vec3 velocityBefore, float dt) {
    if (!bIsPlayerReachedRoadEnd || glideTime_ >= kRoadEndGlide) {
        if (!bIsPlayerReachedRoadEnd) glideTime_ = -1;
        SetGlideOffset({});
        return;
    }
    if (glideTime_ < 0) {
        // A second smoothing, started where the camera was, follows a target that
        // blends from the running one to the pulled-back one.
        glideTime_ = 0;
        glidePosition_ = before;
        glideVelocity_ = velocityBefore;
    }
    glideTime_ += dt;
    float u = Engine::Clamp01(glideTime_ / kRoadEndBlend);
    float s = u * u * (3 - 2 * u);
    Engine::Vec3 target = FollowTargetFor(false) * (1 - s) + FollowTargetFor(true) * s;
    glidePosition_ = Engine::SmoothDamp(glidePosition_, target, glideVelocity_, fSmoothTime, dt);
    // The view offset is in the camera's own axes.
    Engine::Vec3 world = glidePosition_ - GetTransform().Position();
    SetGlideOffset(glideTime_ >= kRoadEndGlide ? Engine::Vec3{}
                                               : GetTransform().Rotation().Inverse() * world);
}

void CameraController::SetGlideOffset(Engine::Vec3 offset) {  // camera axes
    Engine::Camera* cam = camera.Get();
    if (!cam) return;
    // Added to what a running shake adds, never written over it.
    cam->viewOffset = cam->viewOffset + (offset - glideApplied_);
    glideApplied_ = offset;
}

void CameraController::OnPrepareNewGame(bool) {
    glideTime_ = -1;
    SetGlideOffset({});
    Engine::Tween::CompleteAll(GetTransform(), false);
    ResetCameraPosition();
    ResetCameraRotation();
    bRunStarted = false;
    bFollowingPlayer = true;
    bIsPlayerReachedRoadEnd = false;
}

void CameraController::OnFinishGame(bool) {
    bFollowingPlayer = false;
    SetGlideOffset({});
    Engine::Tween::CompleteAll(GetTransform(), true);
    Engine::Tween::Rotate(GetTransform(), Engine::Vec3{38.5f, 0, 0}, 1.0f)
        .SetEase(Engine::Ease::OutFlash);
}

Engine::Vec3 CameraController::FollowTarget() const {
    return FollowTargetFor(bIsPlayerReachedRoadEnd);
}

Engine::Vec3 CameraController::FollowTargetFor(bool bRoadEnd) const {
    Engine::GameObject* player = goPlayer.Get();
    if (!player) return GetTransform().Position();
    const Engine::Transform& pt = player->GetTransform();
    Engine::Vec3 base = pt.Position();
    // The model holder rises with the hops and jumps; the camera rises with it.
    if (PlayerController* pc = player->GetComponent<PlayerController>())
        if (Engine::GameObject* holder = pc->trModelHolder.Get())
            base = holder->GetTransform().Position();
    Engine::Vec3 f = pt.Forward(), r = pt.Right(), u = pt.Up();
    const Engine::Vec3& o = v3StartOffset;
    Engine::Vec3 target = base + f * o.z + r * o.x + u * o.y;
    if (!bRunStarted) target -= f * kHangBack;
    if (bRoadEnd) {
        Engine::Vec3 pull = f * (o.z * 0.5f) + u * (o.y * 0.5f);
        target.y += pull.y;
        target.z += pull.z;
        target.x = 0;
    }
    return target;
}

void CameraController::OnAfterFrame() {
    if (!goPlayer || !bFollowingPlayer) return;
    float dt = Engine::Time::DeltaTime();
    Engine::Transform& t = GetTransform();
    Engine::Vec3 before = t.Position(), velocityBefore = v3Velocity;
    t.SetPosition(Engine::SmoothDamp(t.Position(), FollowTarget(), v3Velocity, fSmoothTime, dt));
    TurnAlongRoad(dt);
    GlideRoadEnd(before, velocityBefore, dt);
}

void CameraController::TurnAlongRoad(float dt) {
    Engine::Transform& t = GetTransform();
    LevelData* data = LevelRun::Data();
    if (data && data->bIsLevelFinished) return;
    // A character whose follower came after it was handed over (added when its game
    // starts) is followed from then on.
    if (!sf) sf = goPlayer->GetComponent<Engine::PathFollower>();
    Engine::PathFollower* follower = sf.Get();
    if (!follower) return;
    Engine::Quat q = follower->LastSample().Rotation() *
                     Engine::Quat::AngleAxis(kPitchDegrees, Engine::Vec3::Right());
    t.SetRotation(Engine::Slerp(t.Rotation(), q, Engine::Clamp01(dt * kRotationFollowRate)));
}

}  // namespace Tavrik
