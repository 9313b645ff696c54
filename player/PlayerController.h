#pragma once
// The player's character: its player level (raised by collectibles and beaten
// rivals, lowered by obstacles, never below 0), the size and visible model that
// follow from it, the level label above it, its reactions to the level hub's
// events, the per-frame movement step and its part of the level end (the stop at
// a finish line, the podium jump, the celebration, the death).
//
// Made by the level spawner for each level under the level's player holder and
// reached as PlayerController::Instance(). It has no contacts of its own: the
// objects it meets detect it and raise the hub's events.
//
// Size: scale = fPlayerScaleMin + (fPlayerScaleMax - fPlayerScaleMin) x
// clamp(level / D, 0, 1) with D = 30, or 4 x the starting level above 30.
// Model: level / 10, at most the last model; the first time a higher model is
// reached the model holder spins a full turn and a level-up effect shows.
#include <vector>

#include "game-flow/EffectKeys.h"
#include "game-flow/RunCharacter.h"
#include "level-objects/CharacterLevelBarController.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Sequence.h"
#include "platform/SingleInstance.h"
#include "platform/contacts/Layers.h"
#include "platform/render/Camera.h"
#include "platform/render/Trail.h"

namespace Tavrik {

class PlayerMovementController;
class PlayerInteractionController;
class CollectibleController;
class ObstacleController;
class MovingObstacleController;
class PlatformTriggerController;
class LevelEndLineController;

namespace Engine {
class SplinePath;
}

class PlayerController : public Engine::Component,
                         public Engine::SingleInstance<PlayerController>,
                         public RunCharacter {
  public:
    using Engine::SingleInstance<PlayerController>::Instance;

    enum class CharacterState : int {
        Idle = 0,
        Running = 1,
        BonusRunningJumping = 2,
        Landing = 3,
        Stun = 4,
        Dead = 5
    };

    static constexpr const char* strTagPlayer = "Player";
    static constexpr const char* strLayerCollectible = "Collectible";
    static constexpr const char* strLayerObstacle = "Obstacle";
    static constexpr const char* strLayerStackItem = "StackItem";
    static constexpr const char* strLayerObstacleHit = EffectKeys::kObstacleHit;
    static constexpr const char* strLayerMoneySplash = EffectKeys::kMoneySplash;
    static constexpr const char* strLayerVFXPlayerDestroySplash = EffectKeys::kPlayerDestroySplash;
    static constexpr const char* strLayerVFXPlayerLevelUp = EffectKeys::kPlayerLevelUp;

    PlayerController();

    Engine::Ref<PlayerMovementController> movementController;
    Engine::Ref<PlayerInteractionController> interactionController;
    Engine::Ref<CharacterLevelBarController> levelBarController;  // among the children
    Engine::Ref<Engine::Camera> cameraMain;
    Engine::LayerMask lmObstacle, lmCollectible;
    int nLayerCollectible = -1, nLayerObstacle = -1, nLayerStackItem = -1;
    Engine::Ref<Engine::GameObject> trModelHolder;            // template value
    std::vector<Engine::Ref<Engine::GameObject>> listModels;  // weakest first
    Engine::Ref<Engine::Trail> trSprintFX;                    // may be none
    Engine::Ref<Engine::Component> rb;                        // no behaviour reads it
    bool bIsEnabled = false;
    bool bIsPlayerReachedLevelEndMultipliers = false;
    CharacterState characterState = CharacterState::Idle;
    int nPlayerLevel = 0;
    int nPlayerStartingLevel = 0;
    float fPlayerScaleMin = 0.5f;
    float fPlayerScaleMax = 1.25f;
    int nPlayerLastModelIndex = 0;

    // Whether the per-frame movement runs: a game flag, not the component's switch.
    void SetMoving(bool bEnable) { bIsEnabled = bEnable; }
    bool IsMoving() const { return bIsEnabled; }
    bool IsEnabled() const { return bIsEnabled; }  // the same flag, by the game's older name
    void Initialize(bool bInitialize);
    void SetPlayerLevel(int n, bool bTriggerEvent);
    void IncreasePlayerLevel(int n) { SetPlayerLevel(nPlayerLevel + n, true); }
    int GetPlayerLevel() const override { return nPlayerLevel; }
    PlayerController* AsPlayer() override { return this; }
    float CalculateScaleFactor(int nLevel) const;
    void UpdatePlayerModel(int nLevel);
    void UpdateVisuals();
    void UpdateVisualIndicators(int nLevel);
    void ToggleSprintFX(bool bEnabled);
    void MoveToStartPosition();
    Engine::GameObject* GetModelHolder() const { return trModelHolder.Get(); }
    void LevelCompleteAnimation(bool bIsPodiumReached);

    // Handlers (public so that tests and tools can drive a character directly).
    void OnPrepareNewGame(bool bIsRematch);
    void OnStartGame();
    void OnFinishGame(bool bWin);
    void OnFirstTouchOccured();
    void OnPlayerGrabbedCollectible(PlayerController* player, CollectibleController* collectible);
    void OnPlayerHitObstacle(ObstacleController* obstacle);
    void OnPlayerHitMovingObstacle(MovingObstacleController* obstacle);
    void OnPlayerHitPlatformTrigger(PlatformTriggerController* platformTrigger);
    void OnPlayerLevelChanged(int nLevel);
    void OnPlayerSwitchedSpline(PlayerController* character, Engine::SplinePath* splineFrom,
                                Engine::SplinePath* splineTo);
    void OnPlayerPassedLevelEndLine(LevelEndLineController* levelEndLine, int nDamageLevel);
    void OnPlayerStoppedAtLevelEndLine(LevelEndLineController* levelEndLine, int nDamageLevel);
    void OnLevelEndPodiumReached();
    void OnLevelCompleted();
    void OnLevelFailed();
    void OnStorageStartingLevelChanged(int nStartingLevel);
    void OnRoadEndReached(double dPercent);
    void OnPlayerReachedRoadEnd(double dPercent);
    void OnFollowSpeedUpdate(float fDefaultSpeed, float fCurrentSpeed);

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroyed() override;

  private:
    Engine::Sequence LevelCompleteSequence(bool bIsPodiumReached);
    void HitEffect();
    void ShakeCamera();
    void Die();
    void SetUniformScale(float s);
    void UnsubscribeMovement();

    // The movement's two events, subscribed by Initialize and ended by the next
    // Initialize or when this is disabled.
    Engine::Subscription movementRoadEnd_;
    Engine::Subscription movementSpeed_;
};

}  // namespace Tavrik
