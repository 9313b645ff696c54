#pragma once
// The level tuning asset: every number that shapes a generated level and its rewards.
// One shared, read-only instance per game scene, loaded from assets/ by the scene and
// held by the LevelRun (levelMetaData); the spawner keeps a copy of the reference.
// The values below are the constructor defaults, used for anything the file lacks.
#include <memory>
#include <string>

namespace Tavrik {

struct LevelMetaDataSO {
    float fPlayerForwardSpeedInMultipliersStep = 25;
    float fRangeUpgradeLevelPriceStartLevel = 100;
    float fRangeUpgradeLevelPriceMultiplierPerLevel = 1.5f;
    float fStartingLevelUpgradeLevelPriceStartLevel = 100;
    float fStartingLevelUpgradeLevelPriceMultiplierPerLevel = 1.5f;
    float fShieldUpgradeLevelPriceStartLevel = 100;
    float fShieldUpgradeLevelPriceMultiplierPerLevel = 1.5f;
    float fIncomeUpgradeLevelPriceStartLevel = 100;
    float fIncomeUpgradeLevelPriceMultiplierPerLevel = 1.5f;
    float fIncomeUpgradeLevelEarningMultiplier = 1.25f;
    int nMoneyEarningPerLevelEndItem = 50;
    int nMoneyEarningForReachingToPodium = 5000;
    int nRoadFinishPtsBlocksCount = 20;
    int nMaxJumpUpRampsInLevel = 2;
    float fMinJumpUpRampsDistance = 150;
    int nMaxSpeedUpTriggersInLevel = 2;
    float fMinSpeedUpTriggersDistance = 150;
    float fMinObstacleDistanceFromBonusSplineGates = 7;
    int nMovingObstaclesSpawnLevelMin = 2;
    float fMinMovingObstaclesDistance = 5;
    int nMovingObstaclesSpawnCountMin = 6;
    int nMovingObstaclesSpawnCountMax = 10;
    int nBonusRoadPerXLevels = 3;
};

// Reads the asset from a JSON object of field names and values under the asset root.
// A missing or malformed file gives the defaults; a member of the wrong type or out of
// its sound range keeps its default. Either way one log line names the file and what
// was refused. Unknown members are ignored.
std::shared_ptr<const LevelMetaDataSO> LoadLevelMetaData(const std::string& relPath);

}  // namespace Tavrik
