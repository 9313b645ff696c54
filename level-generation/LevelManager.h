#pragma once
// Runs the life of a level: it is the scene's LevelRun (the hub `controller`, the run
// data `datas`, the tuning, the roads; see game-flow/LevelRun.h), and it owns the
// containers of a level's objects, prepares each level through the spawner and plays
// the win and fail sequences. Reached as LevelManager::Instance() from the layers that
// build levels (level-generation, scenes, tools); every other game folder reaches
// the level as LevelRun.
//
// Creation, in this order: adds the LevelController, then the LevelData to its own
// object (both subscribe to GameMotor as they are added, so their OnPrepareNewGame
// handlers run before anything LevelManager subscribes later), then takes the
// object's LevelSpawner or adds one. GameMotor and the storage managers must exist
// before LevelManager is added.
// First frame: GameMotor.SetState(INITIALIZED), then StartGameInstantly(false), so the
// game is PLAYING at the end of the first frame and waits for the first touch.
//
// While enabled it handles GameMotor's OnFinishGame (the score is shown again, an ad
// offer is reported when the run earned coins, and the win or lose screen visit is
// reported), the hub's OnLevelDraw (FinishGame(true) at once),
// OnLevelEndPodiumReached (one short strong pulse) and the six upgrade events.
//
// A new game (GameMotor's OnPrepareNewGame) stops the fail cut scene, hides the
// highscore marker and prepares the level: the finish lines and the spawner's ramp and
// pad lists are emptied, every pooled effect is handed back, the four holders lose
// every child (inactive ones too; destruction takes effect at the end of the frame),
// and the spawner builds the level from the run data's level number.
// A failed level zeroes the score, pulses, and finishes the game as lost in the same
// frame (inside the hub's raise), with the fail cut scene tilting the camera; a
// completed level pulses twice, saves the run's earnings and finishes the game as won
// 1.5 seconds later. Both report to analytics.
//
// Upgrades: it handles the three purchase events and their upgraded events, whose
// rules are in game-flow/Upgrades.h.
#include <memory>
#include <string>
#include <vector>

#include "game-flow/LevelRun.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Sequence.h"
#include "platform/SingleInstance.h"

namespace Tavrik {

class LevelSpawner;
class LevelEndLineController;
class InputHelper;
class PlayerController;

class LevelManager : public LevelRun, public Engine::SingleInstance<LevelManager> {
  public:
    using Engine::SingleInstance<LevelManager>::Instance;

    LevelManager();

    Engine::Ref<InputHelper> inputHelper;    // set in the scene
    Engine::Ref<LevelSpawner> levelSpawner;  // found or added at creation
    Engine::Ref<PlayerController> player;    // the character, stored by the spawner
    // Containers of a level's objects (set in the scene), emptied on every new game.
    Engine::Ref<Engine::GameObject> trLevelPlayerHolder;
    Engine::Ref<Engine::GameObject> trLevelEnvironmentHolder;
    Engine::Ref<Engine::GameObject> trLevelPlatformHolder;
    Engine::Ref<Engine::GameObject> trLevelDestructiblesHolder;
    Engine::Ref<Engine::GameObject> trGround;  // set in the scene
    // The finish lines of the current level; filled by the spawner.
    std::vector<Engine::Ref<LevelEndLineController>> listLevelEndLines;
    Engine::SequenceHandle crFailCutScene;  // the fail cut scene while it runs

    void SetPlayer(Engine::Ref<PlayerController> p) { player = std::move(p); }
    PlayerController* GetPlayer() const { return player.Get(); }
    LevelSpawner* GetLevelSpawner() const { return levelSpawner.Get(); }
    // Stops the running fail cut scene, and with bEnable starts a new one.
    void ToggleFailCutScene(bool bEnable);
    void PrepareLevel();
    void ResetLevelData();
    void ClearPreviousLevelObjects();
    // Destroys every direct child of trParent, inactive ones included.
    void DestroyChildObjects(Engine::GameObject* trParent);
    void ClearPreviousLevel() {
        ResetLevelData();
        ClearPreviousLevelObjects();
    }
    void CreateLevelObjects();

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnFirstFrame() override;

  private:
    void OnGameInitialize() {}
    void OnStartGame() {}
    void OnPauseGame() {}
    void OnResumeGame() {}
    void OnReviveGame() {}
    void OnFinishGameWaitUserAction(bool) {}
    void OnPrepareNewGame(bool bIsRematch);
    void OnFinishGame(bool bWin);
    void OnExitGame() {}
    void OnLevelFailed();
    void OnLevelCompleted();
    Engine::Sequence FailSequence();
    Engine::Sequence WinSequence();
    Engine::Sequence FailCutScene();
    void OnLevelDraw();
    void OnStageCompleted(int) {}
    void OnStageChanged(int) {}
    void OnLevelChanged(int) {}
    void OnLevelProgressValueChanged(float, float, float) {}
    void OnScoreValueChanged() {}
    void OnStartingLevelUpgrade(int nNewLevel);
    void OnShieldLevelUpgrade(int nNewLevel);
    void OnIncomeLevelUpgrade(int nNewLevel);
    void OnStartingLevelUpgraded(int nNewLevel, float fCost);
    void OnShieldLevelUpgraded(int nNewLevel, float fCost);
    void OnIncomeLevelUpgraded(int nNewLevel, float fCost);
    void OnLevelEndPodiumReached();
};

}  // namespace Tavrik
