#pragma once
// The level in play as every game folder sees it: its hub (`controller`), its run
// data (`datas`), the tuning asset, the road paths, the highscore marker and the
// upgrade prices. LevelManager (level-generation/), which builds and runs levels, is
// the one LevelRun of a scene; level objects, the player, the views, feedback and
// the leaderboard reach the level through this class and never through the manager.
//
// Reached as LevelRun::Hub(), LevelRun::Data() or LevelRun::Instance(); absent reads
// as none.
#include <memory>
#include <string>
#include <vector>

#include "game-flow/Upgrades.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/SingleInstance.h"
#include "platform/path/SplinePath.h"

namespace Tavrik {

namespace Engine {
class GameObject;
}  // namespace Engine

class LevelController;
class LevelData;
struct LevelMetaDataSO;

class LevelRun : public Engine::Component, public Engine::SingleInstance<LevelRun> {
  public:
    static constexpr const char* strPricePrefix = "$";

    Engine::Ref<LevelController> controller;  // added at creation
    Engine::Ref<LevelData> datas;             // added at creation
    // The shared, read-only tuning asset; set in the scene (none reads as the defaults
    // where a price is asked for).
    std::shared_ptr<const LevelMetaDataSO> levelMetaData;
    Engine::Ref<Engine::SplinePath> spline;                            // the main road; scene
    std::vector<Engine::Ref<Engine::SplinePath>> ascBonusRoadSplines;  // left, right; scene
    Engine::Ref<Engine::GameObject> trHighscoreIndicator;  // set in the scene; may be none

    const LevelMetaDataSO* GetLevelMeta() const { return levelMetaData.get(); }

    // The hub, the run data and the tuning of the current LevelRun, or none.
    static LevelController* Hub();
    static LevelData* Data();
    static const LevelMetaDataSO* Meta();
    // The main road, or a bonus road by index (0 left, 1 right); none when absent.
    static Engine::SplinePath* Road();
    static Engine::SplinePath* BonusRoad(size_t index);

    // Shows the highscore marker and tweens it to v3Target (1 s, "OutBack"), or hides it.
    // Nothing without a marker.
    void ToggleHighscoreIndicator(bool bEnable, Engine::Vec3 v3Target);

    // --- upgrades and prices (the rules live in Upgrades.h) -------------------------
    float CalculateCostForNextStartingLevelUpgrade(bool bCalculateForPreviousLevel) const {
        return Upgrades::PriceOfNext(Upgrade::StartingLevel, bCalculateForPreviousLevel,
                                     GetLevelMeta());
    }
    float CalculateCostForNextShieldUpgrade(bool bCalculateForPreviousLevel) const {
        return Upgrades::PriceOfNext(Upgrade::Shield, bCalculateForPreviousLevel, GetLevelMeta());
    }
    float CalculateCostForNextIncomeUpgrade(bool bCalculateForPreviousLevel) const {
        return Upgrades::PriceOfNext(Upgrade::Income, bCalculateForPreviousLevel, GetLevelMeta());
    }
    // Stored level plus the run's extra, at least 1.
    int GetCummulativeFireRateLevel() const;
    int GetCummulativeShieldLevel() const;
    static std::string GetPriceWithTags(float fPrice) { return Upgrades::PriceText(fPrice); }
    static const std::string& PriceSuffix(int index) { return Upgrades::PriceSuffix(index); }

  protected:
    LevelRun() = default;
};

}  // namespace Tavrik
