#pragma once
// The follow camera: behind and above the character with a fixed offset in the
// character's own axes, following it almost rigidly (a critically damped
// follow of fSmoothTime), turned along the road at the character's position and
// pitched down 27.5 degrees. Before the level's first touch it hangs 4 units
// further back; on the finish stretch it pulls back by half its offset again and
// centres on the road's middle (world x = 0). It also shakes on hits and tilts
// down when a game finishes. On the camera object; reached as
// CameraController::Instance(). The level spawner hands it each new character.
#include "game-flow/HubJoin.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Sequence.h"
#include "platform/SingleInstance.h"
#include "platform/path/PathFollower.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"

namespace Tavrik {

class CameraController : public Engine::Component, public Engine::SingleInstance<CameraController> {
  public:
    CameraController();

    Engine::Ref<Engine::GameObject> goPlayer;  // "Player" at creation, then each SetPlayer
    Engine::Vec3 v3StartPos;                   // home position (world)
    Engine::Vec3 v3StartEulerAngles;           // home rotation (local Euler angles)
    Engine::Vec3 v3StartOffset;                // x along the character's right, y up, z forward
    Engine::Vec3 v3StartOffsetDefault;         // the offset measured at creation; not read
    bool bFollowingPlayer = true;
    // Confetti effects of the scene; no behaviour uses them.
    Engine::Ref<Engine::GameObject> psConfettiLeft, psConfettiMiddle, psConfettiRight;
    float fSmoothTime = 0.025f;
    Engine::Vec3 v3Velocity;
    Engine::Ref<Engine::Camera> camera;  // the main camera, at creation
    bool bRunStarted = false;
    Engine::TweenHandle camShakeTweener;   // the last shake
    float fElevationFactor = -0.35f;       // not read
    Engine::Ref<Engine::PathFollower> sf;  // the character's, at SetPlayer
    bool bIsPlayerReachedRoadEnd = false;

    void SetPlayer(Engine::GameObject* go, bool bResetPosition);
    void ResetCameraPosition();
    void ResetCameraRotation();
    void SetFollowingPlayer(bool bVal) { bFollowingPlayer = bVal; }
    bool IsFollowingPlayer() const { return bFollowingPlayer; }
    void ShakeCamera(float fDelay, float fDuration, float fStrength, int nVibrato,
                     float fRandomness, bool bFadeOut);
    Engine::Sequence Shake(float fDelay, float fDuration, float fStrength, int nVibrato,
                           float fRandomness, bool bFadeOut);

    // Handlers.
    void OnPrepareNewGame(bool isLevelPassed);
    void OnFinishGame(bool bWin);
    void OnFirstTouchOccured() { bRunStarted = true; }
    void OnPlayerReachedRoadEnd(double) { bIsPlayerReachedRoadEnd = true; }
    void OnLevelEndPodiumReached() {}

    // Where the follow wants the camera this frame (before smoothing), and the same
    // with the road end's pull-back on or off.
    Engine::Vec3 FollowTarget() const;
    Engine::Vec3 FollowTargetFor(bool bRoadEnd) const;
    // What the road end's glide adds to the view now, in the camera's axes (nothing
    // once it has settled).
    Engine::Vec3 RoadEndGlideOffset() const { return glideApplied_; }

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnFirstFrame() override;
    void OnAfterFrame() override;

  private:
    void TurnAlongRoad(float dt);
    void GlideRoadEnd(Engine::Vec3 before, Engine::Vec3 velocityBefore, float dt);
    void SetGlideOffset(Engine::Vec3 offset);
    // Subscribes to the hub's three events (owned: they end when this is disabled).
    void HearHub(LevelController& hub);

    float glideTime_ = -1;  // seconds into the road end's glide; below 0 before it
    Engine::Vec3 glidePosition_, glideVelocity_, glideApplied_;
    HubJoin hubJoin_;
};

}  // namespace Tavrik
