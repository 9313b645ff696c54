#pragma once
// Runs the life of a level and owns the level hub (`controller`) and the run data
// (`datas`), through which every other component reaches them, together with the
// tuning asset, the road paths and the containers of a level's objects. Also carries
// out upgrade purchases and writes money amounts for display. Reached as
// LevelManager::Instance().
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
// Upgrades. A purchase event (OnStartingLevelUpgrade and its two siblings) prices the
// next level from the stored level; with enough money it stores the new level (which
// announces it), then raises the matching upgraded event, whose handler takes the
// money. So the level is stored before the money is taken, both inside the raise.
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Sequence.h"
#include "platform/SingleInstance.h"
#include "platform/path/SplinePath.h"

namespace Tavrik {

namespace Engine {
class GameObject;
class SplinePath;
}  // namespace Engine

class GameMotor;
class LevelController;
class LevelData;
class LevelSpawner;
class LevelEndLineController;
class InputHelper;
class PlayerController;
struct LevelMetaDataSO;

class LevelManager : public Engine::Component, public Engine::SingleInstance<LevelManager> {
  public:
    static constexpr const char* strPricePrefix = "$";

    LevelManager();

    Engine::Ref<LevelController> controller;  // added at creation
    Engine::Ref<LevelData> datas;             // added at creation
    Engine::Ref<InputHelper> inputHelper;     // set in the scene
    Engine::Ref<LevelSpawner> levelSpawner;   // found or added at creation
    // The shared, read-only tuning asset; set in the scene (none reads as the defaults
    // where a price is asked for).
    std::shared_ptr<const LevelMetaDataSO> levelMetaData;
    Engine::Ref<Engine::SplinePath> spline;                            // the main road; scene
    std::vector<Engine::Ref<Engine::SplinePath>> ascBonusRoadSplines;  // left, right; scene
    Engine::Ref<PlayerController> player;  // the character, stored by the spawner
    // Containers of a level's objects (set in the scene), emptied on every new game.
    Engine::Ref<Engine::GameObject> trLevelPlayerHolder;
    Engine::Ref<Engine::GameObject> trLevelEnvironmentHolder;
    Engine::Ref<Engine::GameObject> trLevelPlatformHolder;
    Engine::Ref<Engine::GameObject> trLevelDestructiblesHolder;
    Engine::Ref<Engine::GameObject> trGround;              // set in the scene
    Engine::Ref<Engine::GameObject> trHighscoreIndicator;  // set in the scene; may be none
    // The finish lines of the current level; filled by the spawner.
    std::vector<Engine::Ref<LevelEndLineController>> listLevelEndLines;
    Engine::SequenceHandle crFailCutScene;  // the fail cut scene while it runs

    void SetPlayer(Engine::Ref<PlayerController> p) { player = std::move(p); }
    PlayerController* GetPlayer() const { return player.Get(); }
    LevelSpawner* GetLevelSpawner() const { return levelSpawner.Get(); }
    const LevelMetaDataSO* GetLevelMeta() const { return levelMetaData.get(); }

    // Shows the highscore marker and tweens it to v3Target (1 s, "OutBack"), or hides it.
    // Nothing without a marker.
    void ToggleHighscoreIndicator(bool bEnable, Engine::Vec3 v3Target);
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

    // The hub and the run data of the current LevelManager, or none.
    static LevelController* Hub();
    static LevelData* Data();

    // --- upgrades and prices ------------------------------------------------------
    // Price of the next level of an upgrade: its start price times 2 to the power
    // (stored level - 1), or (stored level - 2) for the previous level. The power of two
    // is exact and the product a 32-bit float: 100, 200, 400, ... with the defaults.
    float CalculateCostForNextStartingLevelUpgrade(bool bCalculateForPreviousLevel) const;
    float CalculateCostForNextShieldUpgrade(bool bCalculateForPreviousLevel) const;
    float CalculateCostForNextIncomeUpgrade(bool bCalculateForPreviousLevel) const;
    // Stored level plus the run's extra, at least 1.
    int GetCummulativeFireRateLevel() const;
    int GetCummulativeShieldLevel() const;
    // "$" then the amount with a thousands suffix, in 32-bit float arithmetic: while
    // the amount is at least 900 it is divided by 1000 keeping one truncated decimal;
    // a fractional amount shows two decimals, a whole one none ("$0.90K", "$1K",
    // "$1.20K", "$899"). A negative zero is "$0".
    static std::string GetPriceWithTags(float fPrice);
    // The 57 suffixes: "", "K", "M", "B", "T", "aa" ... "az", "ba" ... "bz".
    static const std::string& PriceSuffix(int index);

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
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

    Engine::Ref<GameMotor> subscribedMotor_;
    Engine::Ref<LevelController> subscribedHub_;
};

}  // namespace Tavrik
