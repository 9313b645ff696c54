#pragma once
// A rival figure running along the road ahead of the character, slower than it, with
// its own level. The level spawner copies the template and clips the figure's path
// follower to start at its spawn percent.
//
// Built here: its fields, the creation (the follower on the road path, standing) and
// the plain operations on level, flags and follower. Its level choice on the first
// frame, its label, colours, models, contact and vanishing come with the character's
// run.
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace Tavrik {

namespace Engine {
class GameObject;
class PathFollower;
class Trail;
}  // namespace Engine

class MovingObstacleController : public Engine::Component {
  public:
    static constexpr const char* strLayerPlayer = "Player";
    static constexpr const char* strAnimCrash = "Crash";
    static constexpr const char* strLayerVFXMovingObstacleDestroySplash =
        "VFX_Moving_Obstacle_Destroy_Splash";

    MovingObstacleController() { wantsFrame_ = wantsAfterFrame_ = false; }

    Engine::Ref<Engine::PathFollower> splineFollower;  // found or added at creation
    float fDefaultFollowSpeed = 6;
    int nLevel = 1;
    bool bIsEnabled = false;
    bool bIsFollowing = false;
    int nLayerPlayer = -1;                          // the layer "Player", looked up at creation
    Engine::Ref<Engine::GameObject> trModelHolder;  // template value
    std::vector<Engine::Ref<Engine::GameObject>> listModels;  // by strength gap
    Engine::Ref<Engine::Trail> trSprintFX;                    // template value

    int GetLevel() const { return nLevel; }
    bool IsEnabled() const { return bIsEnabled; }
    void SetEnabled(bool b) { bIsEnabled = b; }
    // With bSetSplineFollow the follower's speed becomes fDefaultFollowSpeed or 0.
    void SetFollowing(bool b, bool bSetSplineFollow);
    void SetFollowSpeed(float f);
    void SetSplineFollowing(bool b);
    bool IsFollowing() const { return bIsFollowing; }

  protected:
    void OnCreate() override;

  private:
    // Standing and inert: run once at creation (the figure does not hear new games).
    void OnPrepareNewGame(bool bIsRematch);
};

}  // namespace Tavrik
