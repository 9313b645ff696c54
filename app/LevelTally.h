#pragma once
// `runner --levels N`: watches the game scene for finished levels (won or lost),
// prints one line per level and asks the engine to quit after the N-th:
//   level 3: won, player level 23, finish line 12, money 340, 31.2 s
// The finish line is the damage level of the line the character stopped at, "podium"
// when it got through every line, "-" when it never reached the finish stretch. The
// money is what the level paid into the wallet (purchases not taken off); the seconds are game time
// from the level's first touch to its end.
//
// With a CSV file it also writes one row per level for balance tools, after a header:
//   level,model,seed,result,seconds,road_seconds,finish_seconds,road_end_level,player_level,
//   finish_line,money_earned,money_held,starting_level,shield_level,income_level,next_price,
//   loss_cause
// (the same level, result, player level, finish line, money and seconds as the line; the
// player level when the road ended, 0 if it never did; the wallet and the three upgrade levels
// at the end; the cheapest next upgrade; what took the last level of a lost run: an obstacle's
// name or "rival level N", empty for a won run).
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
    // Rows go to `csv` (left open; null: none), the model and seed written in each.
    void WriteRows(std::FILE* csv, const std::string& model, uint64_t seed);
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
    void OnRoadEnd();
    void OnHit(std::string cause);
    void OnFailed();
    void WriteRow(bool bWin, int playerLevel, float money, double seconds);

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
    std::FILE* csv_ = nullptr;
    std::string model_;
    uint64_t seed_ = 0;
    double roadEndTime_ = -1;
    int roadEndLevel_ = 0;
    std::string cause_;
    uint64_t failFrame_ = 0;
    bool failed_ = false;
};

}  // namespace Tavrik::App
