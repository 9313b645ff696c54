/*
 * Writes small JSON files to a temporary asset folder, loads them as tuning data or level themes,
 * and checks both the values and the number of log lines. Bad input is expected to yield usable
 * defaults or empty slots, not a failed load. Doctest repeats the set-up for each subcase, so
 * folder and log start fresh every time.
 */
#include <doctest/doctest.h>

#include <fstream>
#include <string>

#include "game-flow/LevelMetaDataSO.h"
#include "level-generation/LevelTheme.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/TempDir.h"

using namespace Tavrik;
using namespace Tavrik::Testing;

namespace {

// Points the asset root at a temp folder for the test and back afterwards.
struct AssetDir {
    TempDir dir;
    // Read while the members are initialised, before the constructor body changes the root;
    // otherwise the old path would be lost.
    std::string old = Engine::DataFolder::AssetRoot();
    AssetDir() { Engine::DataFolder::SetAssetRoot(dir.Path()); }
    // A destructor body runs before the members are destroyed, so the root is switched back while
    // dir still exists.
    ~AssetDir() { Engine::DataFolder::SetAssetRoot(old); }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before a loader opens the file.
        std::ofstream(dir / name) << text;
    }
};

}  // namespace

TEST_CASE("the tuning asset falls back to its defaults with one log line") {
    AssetDir assets;
    Engine::RecordingLogSink log;
    SUBCASE("missing file") {
        auto meta = LoadLevelMetaData("tuning.json");
        CHECK(meta->nBonusRoadPerXLevels == 3);
        CHECK(meta->fIncomeUpgradeLevelEarningMultiplier == 1.25f);
        CHECK(log.Lines().size() == 1);
        CHECK(log.Contains("tuning.json is missing"));
    }
    SUBCASE("not JSON") {
        assets.Write("tuning.json", "{ nope");
        auto meta = LoadLevelMetaData("tuning.json");
        CHECK(meta->nRoadFinishPtsBlocksCount == 20);
        CHECK(log.Lines().size() == 1);
    }
    SUBCASE("malformed values keep their defaults, good ones are taken") {
        // Three ways to go wrong: a string for a number, a value below its range and one above it.
        // The unknown key is ignored.
        assets.Write("tuning.json",
                     R"({"nBonusRoadPerXLevels": 4, "nRoadFinishPtsBlocksCount": "many",
                         "fMinJumpUpRampsDistance": -5, "nMovingObstaclesSpawnCountMax": 1e9,
                         "fShieldUpgradeLevelPriceStartLevel": 250.5, "unknown": 1})");
        auto meta = LoadLevelMetaData("tuning.json");
        CHECK(meta->nBonusRoadPerXLevels == 4);
        CHECK(meta->fShieldUpgradeLevelPriceStartLevel == 250.5f);
        CHECK(meta->nRoadFinishPtsBlocksCount == 20);
        CHECK(meta->fMinJumpUpRampsDistance == 150);
        CHECK(meta->nMovingObstaclesSpawnCountMax == 10);
        // Rejected values are gathered into a single line, not logged one by one.
        REQUIRE(log.Lines().size() == 1);
        CHECK(log.Contains("nRoadFinishPtsBlocksCount"));
        CHECK(log.Contains("fMinJumpUpRampsDistance"));
        CHECK(log.Contains("nMovingObstaclesSpawnCountMax"));
    }
    SUBCASE("what a level needs to end is above 0") {
        // Zero is refused for the first two values but accepted for the distance, so the bounds
        // differ by field.
        assets.Write("tuning.json",
                     R"({"fPlayerForwardSpeedInMultipliersStep": 0, "nRoadFinishPtsBlocksCount": 0,
                         "fMinJumpUpRampsDistance": 0})");
        auto meta = LoadLevelMetaData("tuning.json");
        CHECK(meta->fPlayerForwardSpeedInMultipliersStep == 25);
        CHECK(meta->nRoadFinishPtsBlocksCount == 20);
        CHECK(meta->fMinJumpUpRampsDistance == 0);  // a distance may be 0
        REQUIRE(log.Lines().size() == 1);
        CHECK(
            log.Contains("kept the default of fPlayerForwardSpeedInMultipliersStep, "
                         "nRoadFinishPtsBlocksCount (not a number in range)"));
    }
}

TEST_CASE("themes: 8-bit colours, empty slots for bad themes, a built-in first theme") {
    AssetDir assets;
    Engine::RecordingLogSink log;
    SUBCASE("good, null and bad slots") {
        // Theme B fails because 300 does not fit in 8 bits, and C because it has no ground
        // colours.
        assets.Write("themes.json", R"({"themes": [
            {"name": "A", "acolGroundColors": [[255, 0, 51]], "acolSkyboxColors": [[0, 0, 255, 128]],
             "acolLevelEndMultiplierColors": [[1, 2, 3], [4, 5, 6]]},
            null,
            {"name": "B", "acolGroundColors": [[300, 0, 0]], "acolSkyboxColors": [[0, 0, 0]]},
            {"name": "C", "acolSkyboxColors": [[0, 0, 0]]}]})");
        LevelThemeList list = LoadLevelThemes("themes.json");
        // Bad and null themes keep their place as empty slots, so the index of a later theme does
        // not shift.
        REQUIRE(list.size() == 4);
        REQUIRE(list[0]);
        CHECK(list[0]->strName == "A");
        // Channels are divided by 255, so 51 becomes 0.2. Three numbers imply full alpha; a fourth
        // sets it, as with 128 below.
        CHECK(list[0]->acolGroundColors[0].ToColor() == Engine::Color(1, 0, 0.2f, 1));
        CHECK(list[0]->acolSkyboxColors[0].a == 128);
        CHECK(list[0]->acolLevelEndMultiplierColors.size() == 2);
        CHECK(!list[1]);
        CHECK(!list[2]);
        CHECK(!list[3]);
        CHECK(log.Lines().size() == 2);  // B's bad colour, C's missing ground
    }
    SUBCASE("missing file or an unusable first theme gives the built-in one") {
        CHECK(LoadLevelThemes("none.json").size() == 1);
        assets.Write("themes.json", R"({"themes": [null, {"acolGroundColors": [[1,1,1]],
                                        "acolSkyboxColors": [[2,2,2]]}]})");
        LevelThemeList list = LoadLevelThemes("themes.json");
        // The built-in theme takes over the null first slot instead of being inserted, so the
        // second theme stays at index 1.
        REQUIRE(list.size() == 2);
        CHECK(list[0]->strName == "BuiltIn");
        CHECK(list[1]->acolGroundColors[0] == Color32{1, 1, 1, 255});
        // The log is not cleared between the two loads, so this total covers both.
        CHECK(log.Lines().size() == 2);
    }
}
