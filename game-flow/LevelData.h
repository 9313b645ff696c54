#pragma once
// The data of the level being played: its number, the run's flags, score and
// counters, the finish-line levels, the per-run extras and object counts the spawner
// fills, and the road geometry constants. Added by LevelManager right after the hub
// and reached as LevelRun::Data(); its fields start from the values
// below and are never set in a scene.
//
// Creation: ResetValues(true), so the first level is the stored maximum finished
// level + 1. Enabled: subscribes to GameMotor's OnPrepareNewGame (reset; a rematch
// keeps the level number), OnStartGame and OnFinishGame (statistics). GameMotor and
// the storage managers have to exist before it is added.
// It also listens to the hub's OnPlayerReachedRoadEnd: nPlayerFinishLevel becomes the
// character's player level there, the level the finish lines are paid from.
//
// Each frame: while the game is playing it adds the frame time to fRunDuration, and
// until the level's first touch it looks for one (see OnFrame in the source for how
// each build target reads it).
#include "platform/Component.h"
#include "storage/SaturatingAdd.h"

namespace Tavrik {

class LevelData : public Engine::Component {
  public:
    LevelData();

    int nLevelNumber = 1;  // replaced at creation
    int nStageNumber = 1;
    int nStagesCount = 3;
    int nLevelSize = 1;
    int nThemeNumber = 1;
    int nGamePrepareCount = 0;
    bool bIsFirstTouchOccured = false;
    bool bIsLevelFinished = false;
    int nScore = 0;
    int playerScoreNumber = 0;
    float fRunDuration = 0;
    int nReviveCount = 0;
    int nCoins = 0;
    int nGems = 0;
    int nMagicBoxes = 0;
    int nPlayerShieldLevel = 0;
    int nPlayerFinishLevel = 0;
    float fRoadChunksWidth = 10;
    float fRoadChunksLength = 20;
    float fRoadStartChunkLength = 10;
    float fRoadFinishChunkLength = 3;
    float fRoadFinishPtsBlockLength = 20;
    float fFirstChunkForwardOffset = 15;
    int nRoadChunksCount = 10;
    float fRoadChunksScaleFactor = 2;
    float fRoadChunksVertOffset = 0.001f;
    float fPlayerForwardSpeed = 8;
    float fZFightDumpeningFactor = 0.02f;
    float fHoverPlatHeightAboveGround = 5;
    float fHoverPlatIdealJumpDistanceFromSpring = 7.25f;
    int nExtraStartingLevel = 0;
    int nExtraRange = 0;
    int nExtraShield = 0;
    int nJumpUpRampsCountInLevel = 0;
    int nSpeedUpTriggersCountInLevel = 0;
    int nMovingObstaclesCountInLevel = 0;

    // Clears the run (score, flags, stage, duration, extras, object counts), refills
    // the shield charges from the stored shield level and, if bIncreaseLevel, sets the
    // level number to the stored maximum finished level + 1. Coins, gems, magic boxes,
    // revives, the leaderboard number and the finish level are left as they are.
    void ResetValues(bool bIncreaseLevel);

    void SetCurrentLevel(int nVal) { nLevelNumber = nVal; }
    int GetCurrentLevel() const { return nLevelNumber; }

    void IncreaseExtraFireRate(int n) {
        nExtraStartingLevel = SaturatingAdd(nExtraStartingLevel, n);
    }
    void IncreaseExtraRange(int n) { nExtraRange = SaturatingAdd(nExtraRange, n); }
    void IncreaseExtraPower(int n) { nExtraShield = SaturatingAdd(nExtraShield, n); }

    // The increase operations add their argument, which may be negative; sums stop at
    // the ends of the int range rather than overflow.
    int GetScore() const { return nScore; }
    void SetScore(int nValue) { nScore = nValue; }
    void IncreaseScore(int nIncOrDec) { nScore = SaturatingAdd(nScore, nIncOrDec); }
    int GetCoins() const { return nCoins; }
    void SetCoins(int nValue) { nCoins = nValue; }
    void IncreaseCoins(int nIncOrDec) { nCoins = SaturatingAdd(nCoins, nIncOrDec); }
    int GetMagicBoxes() const { return nMagicBoxes; }
    void SetMagicBoxes(int nValue) { nMagicBoxes = nValue; }
    void IncreaseMagicBoxes(int nIncOrDec) { nMagicBoxes = SaturatingAdd(nMagicBoxes, nIncOrDec); }
    int GetGems() const { return nGems; }
    void SetGems(int nValue) { nGems = nValue; }
    void IncreaseGems(int nIncOrDec) { nGems = SaturatingAdd(nGems, nIncOrDec); }
    int GetReviveCount() const { return nReviveCount; }
    void SetReviveCount(int nValue) { nReviveCount = nValue; }
    void IncreaseReviveCount(int nIncOrDec) {
        nReviveCount = SaturatingAdd(nReviveCount, nIncOrDec);
    }

    // nScore is at least the stored highscore.
    bool IsHighscore() const;

    // A won game: stores the level as last and maximum finished level, advances the
    // level number and offers the score as highscore.
    void UpdatePlayerStats();
    // A completed level: adds the run's coins and gems to the wallet (both are
    // rewritten and announced even when they add 0).
    void SaveEarningsOfCurrentInstance();
    // Marks the level touched and raises the hub's OnFirstTouchOccured.
    void OnFirstTouchOccured();

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

  private:
    void OnPrepareNewGame(bool bIsRematch);
    void OnStartGame() {}
    void OnFinishGame(bool bWin);
    void OnPlayerReachedRoadEnd(double dPercent);
    void DetectFirstTouch();
};

}  // namespace Tavrik
