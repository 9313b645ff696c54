/*
 * Loads the level tuning from a JSON object on top of the built-in defaults. Two tables tie each
 * JSON name to a struct field and its allowed range; the loader walks the float table, then the
 * integer table, looks each name up and writes only values that pass. What fails is gathered by
 * name for one log line, and the caller receives the result as read-only. A new tuning field needs
 * a row here before the file can set it.
 */
#include "game-flow/LevelMetaDataSO.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <vector>

#include "platform/DataFolder.h"
#include "platform/Log.h"

namespace Tavrik {

namespace {

struct FloatField {
    const char* name;
    // Pointer to member: it names a field without an object, so one loop can write whichever field
    // the row stands for.
    float LevelMetaDataSO::*field;
    float max;
    float min = 0;
};
struct IntField {
    const char* name;
    int LevelMetaDataSO::*field;
    int max;
    // Rows that give only three values get 0 here. Both ends are allowed:
    // nRoadFinishPtsBlocksCount with max 1000 and min 1 takes 1 to 1000, while 0 is refused and
    // leaves the default 20.
    int min = 0;
};

// Every value is at least 0; the upper bounds only keep a typo from building a level
// of a million objects or a price that is already infinite. What a level needs to end
// is above 0: the speed along the finish stretch (at 0 the character stands at the
// road's end for ever) and the stretch's blocks.
const FloatField kFloats[] = {
    {"fPlayerForwardSpeedInMultipliersStep", &LevelMetaDataSO::fPlayerForwardSpeedInMultipliersStep,
     1000, 0.01f},
    {"fRangeUpgradeLevelPriceStartLevel", &LevelMetaDataSO::fRangeUpgradeLevelPriceStartLevel,
     1e12f},
    {"fRangeUpgradeLevelPriceMultiplierPerLevel",
     &LevelMetaDataSO::fRangeUpgradeLevelPriceMultiplierPerLevel, 1000},
    {"fStartingLevelUpgradeLevelPriceStartLevel",
     &LevelMetaDataSO::fStartingLevelUpgradeLevelPriceStartLevel, 1e12f},
    {"fStartingLevelUpgradeLevelPriceMultiplierPerLevel",
     &LevelMetaDataSO::fStartingLevelUpgradeLevelPriceMultiplierPerLevel, 1000},
    {"fShieldUpgradeLevelPriceStartLevel", &LevelMetaDataSO::fShieldUpgradeLevelPriceStartLevel,
     1e12f},
    {"fShieldUpgradeLevelPriceMultiplierPerLevel",
     &LevelMetaDataSO::fShieldUpgradeLevelPriceMultiplierPerLevel, 1000},
    {"fIncomeUpgradeLevelPriceStartLevel", &LevelMetaDataSO::fIncomeUpgradeLevelPriceStartLevel,
     1e12f},
    {"fIncomeUpgradeLevelPriceMultiplierPerLevel",
     &LevelMetaDataSO::fIncomeUpgradeLevelPriceMultiplierPerLevel, 1000},
    {"fIncomeUpgradeLevelEarningMultiplier", &LevelMetaDataSO::fIncomeUpgradeLevelEarningMultiplier,
     1e6f},
    {"fMinJumpUpRampsDistance", &LevelMetaDataSO::fMinJumpUpRampsDistance, 1e5f},
    {"fMinSpeedUpTriggersDistance", &LevelMetaDataSO::fMinSpeedUpTriggersDistance, 1e5f},
    {"fMinObstacleDistanceFromBonusSplineGates",
     &LevelMetaDataSO::fMinObstacleDistanceFromBonusSplineGates, 1e5f},
    {"fMinMovingObstaclesDistance", &LevelMetaDataSO::fMinMovingObstaclesDistance, 1e5f},
};
const IntField kInts[] = {
    {"nMoneyEarningPerLevelEndItem", &LevelMetaDataSO::nMoneyEarningPerLevelEndItem, 1000000000},
    {"nMoneyEarningForReachingToPodium", &LevelMetaDataSO::nMoneyEarningForReachingToPodium,
     1000000000},
    {"nRoadFinishPtsBlocksCount", &LevelMetaDataSO::nRoadFinishPtsBlocksCount, 1000, 1},
    {"nMaxJumpUpRampsInLevel", &LevelMetaDataSO::nMaxJumpUpRampsInLevel, 1000},
    {"nMaxSpeedUpTriggersInLevel", &LevelMetaDataSO::nMaxSpeedUpTriggersInLevel, 1000},
    {"nMovingObstaclesSpawnLevelMin", &LevelMetaDataSO::nMovingObstaclesSpawnLevelMin, 1000000},
    {"nMovingObstaclesSpawnCountMin", &LevelMetaDataSO::nMovingObstaclesSpawnCountMin, 1000},
    {"nMovingObstaclesSpawnCountMax", &LevelMetaDataSO::nMovingObstaclesSpawnCountMax, 1000},
    {"nBonusRoadPerXLevels", &LevelMetaDataSO::nBonusRoadPerXLevels, 1000000},
};

}  // namespace

std::shared_ptr<const LevelMetaDataSO> LoadLevelMetaData(const std::string& relPath) {
    auto meta = std::make_shared<LevelMetaDataSO>();
    nlohmann::json j;
    if (!Engine::DataFolder::ReadJsonObject(relPath, j, "LevelMetaDataSO",
                                            "using the default tuning"))
        return meta;
    std::vector<std::string> refused;
    for (const FloatField& f : kFloats) {
        auto it = j.find(f.name);
        if (it == j.end()) continue;
        // Anything but a number becomes NAN, which isfinite turns down, so a wrong type and a
        // value out of range end in the same branch. The range is checked on the double, before
        // narrowing to float. A minimum of 0.01f widens to slightly less than 0.01, so 0.01 in the
        // file passes.
        double v = it->is_number() ? it->get<double>() : NAN;
        if (std::isfinite(v) && v >= f.min && v <= f.max)
            (*meta).*f.field = static_cast<float>(v);
        else
            refused.push_back(f.name);
    }
    for (const IntField& f : kInts) {
        auto it = j.find(f.name);
        if (it == j.end()) continue;
        // A number written with a fraction, even 20.0, is not an integer to the parser and is
        // refused. The range is tested as long long, so 3000000000 is refused as too large instead
        // of being changed by the cast to int.
        if (it->is_number_integer() && it->get<long long>() >= f.min &&
            it->get<long long>() <= f.max)
            (*meta).*f.field = static_cast<int>(it->get<long long>());
        else
            refused.push_back(f.name);
    }
    if (!refused.empty()) {
        std::string names;
        // Joined in table order, floats before integers, with no comma ahead of the first name.
        for (const std::string& n : refused)
            names += (names.empty() ? "" : ", ") + n;
        Engine::Log("LevelMetaDataSO: " + relPath + ": kept the default of " + names +
                    " (not a number in range)");
    }
    return meta;
}

}  // namespace Tavrik
