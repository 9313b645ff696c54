#pragma once
// `runner --levels N`: watches the game scene for finished levels (won or lost),
// prints one line per level and asks the engine to quit after the N-th:
//   level 3: won, player level 23, finish line 12, money 340, 31.2 s
// The finish line is the damage level of the line the character stopped at, "podium"
// when it got through every line, "-" when it never reached the finish stretch. The
// money is what the level paid into the wallet (purchases not taken off); the seconds are game time
// from the level's first touch to its end.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/Ref.h"

namespace Tavrik {
class GameMotor;
class LevelController;
class LevelEndLineController;
class StorageEventsManager;
namespace Engine {
class Engine;
}
}  // namespace Tavrik

namespace Tavrik::App {

class LevelTally {
  public:
    LevelTally(Engine::Engine& engine, int64_t levels, std::FILE* out);
    ~LevelTally();
    LevelTally(const LevelTally&) = delete;
    LevelTally& operator=(const LevelTally&) = delete;

    int64_t Finished() const { return finished_; }
    double GameSeconds() const { return gameSeconds_; }

  private:
    bool Pump();
    void OnStartGame();
    void OnFinishGame(bool bWin);
    void OnFirstTouch();
    void OnStopped(LevelEndLineController* line, int nDamageLevel);
    void OnPodium();
    void OnLevelEnded();
    void OnMoneyChanged(float amount);

    Engine::Engine& engine_;
    int64_t levels_;
    std::FILE* out_;
    int64_t finished_ = 0;
    double gameSeconds_ = 0;
    Engine::Ref<GameMotor> motor_;
    Engine::Ref<LevelController> hub_;
    int level_ = 0;
    float lastMoney_ = 0, earned_ = 0;
    Engine::Ref<StorageEventsManager> storage_;
    double touchTime_ = -1, endTime_ = -1;
    std::string finishLine_ = "-";
    bool counting_ = false;
};

}  // namespace Tavrik::App
