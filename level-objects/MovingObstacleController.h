#pragma once
// A rival figure running along the road ahead of the character, slower than it, with
// its own level on a label. The level spawner copies the template and clips the
// figure's path follower to start at its spawn percent.
//
// On its first frame it picks its level (10..50 while the starting level is below
// 30) and its size. Armed at the level's first touch, it runs and reacts to contact: a
// character of at least its level absorbs it (it shrinks away with a splash), a
// weaker one is pushed back and the figure runs on. Its own step comes first, then
// the hub's OnPlayerHitMovingObstacle. Its label and trail show green while the
// character would win and red while it would lose, following every level change.
// Reaching the end of its path it vanishes the same way.
#include <vector>

#include "game-flow/EffectKeys.h"
#include "level-objects/ArmedLevelObject.h"
#include "platform/Ref.h"

namespace Tavrik {

namespace Engine {
class GameObject;
class PathFollower;
class Trail;
class TriggerVolume;
}  // namespace Engine

class CharacterLevelBarController;

class MovingObstacleController : public ArmedLevelObject {
  public:
    static constexpr const char* strAnimCrash = "Crash";
    static constexpr const char* strLayerVFXMovingObstacleDestroySplash =
        EffectKeys::kMovingObstacleDestroySplash;

    MovingObstacleController() : ArmedLevelObject(MotorEvents::StartOnly) {}

    Engine::Ref<CharacterLevelBarController> levelBarController;  // among the children
    Engine::Ref<Engine::PathFollower> splineFollower;             // found or added at creation
    float fDefaultFollowSpeed = 6;
    int nLevel = 1;
    bool bIsFollowing = false;
    Engine::Ref<Engine::Component> animator;                  // no behaviour reads it
    Engine::Ref<Engine::GameObject> trModelHolder;            // template value
    std::vector<Engine::Ref<Engine::GameObject>> listModels;  // by strength gap
    Engine::Ref<Engine::Trail> trSprintFX;                    // template value

    void SetLevel(int n, bool bTriggerEvent);
    int GetLevel() const { return nLevel; }
    // With bSetSplineFollow the follower's speed becomes fDefaultFollowSpeed or 0.
    void SetFollowing(bool b, bool bSetSplineFollow);
    void SetFollowSpeed(float f);
    void SetSplineFollowing(bool b);
    bool IsFollowing() const { return bIsFollowing; }
    // Red while the character (of level nPlayerLevel) would lose, else green.
    void UpdateVisualIndicators(int nPlayerLevel);
    // The model for the level gap: (nLevel - player level) / 10, at most the last.
    void UpdateModel(int nPlayerLevel);
    // Shrinks away and shows its splash.
    void DestroyAnimated();
    // The figure's side of a contact: vanishes when the character is at least as strong.
    void OnPlayerHitMovingObstacle();

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnFirstFrame() override;
    void OnTriggerEnter(Engine::TriggerVolume& other) override;

    // Standing and disarmed: run once at creation (the figure does not hear new games).
    void OnPrepareNewGame(bool bIsRematch) override;
    // Armed, running, its trail on.
    void OnFirstTouchOccured() override;

  private:
    void OnPlayerLevelChanged(int nPlayerLevel);
    void OnEndReached(double dPercent);
};

}  // namespace Tavrik
