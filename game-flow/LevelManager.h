#pragma once
// Runs the life of a level and owns the level hub (`controller`) and the run data
// (`datas`), through which every other component reaches them. Reached as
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
// reported) and the hub's OnLevelDraw (FinishGame(true) at once) and
// OnLevelEndPodiumReached (one short strong pulse).
//
// Not built yet; these come with the level spawner: preparing and clearing levels (no
// OnPrepareNewGame handler, so a new game builds nothing), the win and fail sequences
// (OnLevelFailed and OnLevelCompleted are not handled, so ending a level that way does
// not finish the game), the fail cut scene and the highscore marker, the upgrade
// handlers and prices, and the scene references with their accessors (tuning data,
// road paths, player, level containers, ground, marker).
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SingleInstance.h"
#include "platform/path/SplinePath.h"

namespace Tavrik {

class GameMotor;
class LevelController;
class LevelData;
class LevelSpawner;
class LevelEndLineController;
class InputHelper;

class LevelManager : public Engine::Component, public Engine::SingleInstance<LevelManager> {
  public:
    LevelManager();

    Engine::Ref<LevelController> controller;  // added at creation
    Engine::Ref<LevelData> datas;             // added at creation
    Engine::Ref<InputHelper> inputHelper;     // set in the scene
    Engine::Ref<LevelSpawner> levelSpawner;   // found or added at creation
    Engine::Ref<Engine::SplinePath> spline;   // the road path; set in the scene
    std::vector<Engine::Ref<Engine::SplinePath>> ascBonusRoadSplines;  // bonus paths 0 and 1
    // The finish lines of the current level; filled by the spawner.
    std::vector<Engine::Ref<LevelEndLineController>> listLevelEndLines;

    LevelSpawner* GetLevelSpawner() const { return levelSpawner.Get(); }

    // The hub and the run data of the current LevelManager, or none.
    static LevelController* Hub();
    static LevelData* Data();

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;

  private:
    void OnFinishGame(bool bWin);
    void OnLevelDraw();
    void OnLevelEndPodiumReached();

    Engine::Ref<GameMotor> subscribedMotor_;
    Engine::Ref<LevelController> subscribedHub_;
};

}  // namespace Tavrik
