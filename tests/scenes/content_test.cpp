// The game scene's shipped content: templates, themes and the effect pool.
#include <doctest/doctest.h>

#include <algorithm>
#include <set>
#include <string>

#include "game-flow/EffectKeys.h"
#include "level-generation/LevelSpawner.h"
#include "level-generation/PoolingManager.h"
#include "level-objects/CollectibleController.h"
#include "level-objects/ObstacleController.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "support/GameSceneWorld.h"

using namespace Tavrik;
using namespace Tavrik::Testing;

// Makes one copy of each collectible and obstacle template in the running scene and reads the
// components on the copies. A template without its controller stops the test at once, because the
// lines after it read through that pointer.
TEST_CASE(
    "the spawner's templates: three collectibles, the low obstacle first, a bar, a side one") {
    GameSceneWorld g;
    g.step(3);
    LevelSpawner* sp = LevelManager::Instance()->GetLevelSpawner();
    REQUIRE(sp);
    Engine::Scene& s = g.world.scene();
    REQUIRE(sp->atrCollectibles.size() >= 3);
    std::set<int> levels;
    for (const Engine::Template& t : sp->atrCollectibles) {
        Engine::GameObject& o = s.Instantiate(t);
        CollectibleController* c = o.GetComponent<CollectibleController>();
        REQUIRE(c);
        levels.insert(c->nCollectibleLevel);
    }
    // The set drops equal levels, so the sizes match only when no two templates share one: levels
    // 1, 2, 2 would leave two entries against three templates and fail.
    CHECK(levels.size() == sp->atrCollectibles.size());  // each template is worth its own
    REQUIRE(sp->atrObstacles.size() >= 3);
    using T = ObstacleController::ObstacleType;
    std::vector<T> types;
    for (const Engine::Template& t : sp->atrObstacles) {
        ObstacleController* oc = s.Instantiate(t).GetComponent<ObstacleController>();
        REQUIRE(oc);
        CHECK(oc->nDamageFactor >= 1);
        CHECK(oc->nDamageFactor <= 5);  // obstacles matter without ending a run at once
        types.push_back(oc->obstacleType);
    }
    // The types were pushed in template order, so entry 0 is the first template; the other two
    // kinds may stand anywhere in the list.
    CHECK(types[0] == T::GroundLevel);
    CHECK(std::count(types.begin(), types.end(), T::UpperLevel) >= 1);
    CHECK(std::count(types.begin(), types.end(), T::Side) >= 1);
    CHECK(sp->aLevelThemes.size() >= 4);
    for (const auto& theme : sp->aLevelThemes) {
        REQUIRE(theme);
        CHECK(!theme->acolGroundColors.empty());
        CHECK(!theme->acolSkyboxColors.empty());
        CHECK(!theme->acolCollectibleMainColors.empty());
        CHECK(!theme->acolLevelEndMultiplierColors.empty());
    }
}

TEST_CASE(
    "every effect key the game asks for has copies, and asking more than the stock grows it") {
    GameSceneWorld g;
    g.step(3);
    PoolingManager* pool = PoolingManager::Instance();
    REQUIRE(pool);
    for (const char* key : EffectKeys::kAll) {
        CAPTURE(key);
        // Time stands still during these requests, so no copy switched on below can end its short
        // life and go back before all forty of its key have been asked for.
        for (int i = 0; i < 40; ++i) {
            Engine::GameObject* fx = pool->GetPooledObject(key, "");
            REQUIRE(fx);
            CHECK(fx->Layer() == key);
            CHECK(fx->GetComponentInChildren<Engine::MeshRenderer>(true) != nullptr);
            fx->SetActive(true);
        }
    }
    // Each copy goes back by itself after its short life.
    g.world.advance(1.2);
    for (const auto& ref : pool->listPooledObjects)
        CHECK(!ref->ActiveSelf());
}

namespace {

// The roadside props in use: name, place and size of each active one, in laying order.
std::vector<std::string> Scenery(Engine::Scene& s) {
    // Each prop becomes one string, so two layings compare as plain vectors, order included.
    // Numbers keep the six decimals of std::to_string, and the mesh is represented by its vertex
    // count alone.
    std::vector<std::string> out;
    Engine::GameObject* root = s.Find("RoadsideScenery");
    REQUIRE(root);
    for (Engine::Transform* t : root->GetTransform().Children()) {
        Engine::GameObject& o = t->GetGameObject();
        // Props that a shorter level does not need stay children of the root, merely switched off;
        // listing them would make level 1 after level 30 differ from level 1 alone.
        if (!o.ActiveSelf()) continue;
        Engine::MeshFilter* f = o.GetComponent<Engine::MeshFilter>();
        REQUIRE(f);
        Engine::Vec3 p = t->Position(), k = t->LocalScale();
        out.push_back(o.Name() + " " + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
                      std::to_string(p.z) + " " + std::to_string(k.y) + " " +
                      std::to_string(f->Mesh()->positions.size()));
    }
    return out;
}

// Builds the listed levels one after another in a world of its own and returns the props of the
// last: {30, 1} gives level 1 as laid over what level 30 left behind.
std::vector<std::string> SceneryOfLevels(std::initializer_list<int> levels) {
    GameSceneWorld g;
    g.step(3);
    for (int level : levels) {
        g.datas().nLevelNumber = level;
        g.datas().ResetValues(false);
        LevelManager::Instance()->PrepareLevel();
        g.step(2);
    }
    return Scenery(g.world.scene());
}

}  // namespace

TEST_CASE("the roadside props a level is laid with do not depend on the levels before it") {
    // Level 30's long road needs more props than level 1's short one: after it, level 1
    // reuses some and switches the rest off; level 30 after level 1 takes them back.
    std::vector<std::string> one = SceneryOfLevels({1}), thirty = SceneryOfLevels({30});
    REQUIRE(!one.empty());
    // If level 30 did not need more props, the sequences below would not have to switch any off
    // and take them back, and their equality would show little.
    REQUIRE(thirty.size() > one.size());
    CHECK(SceneryOfLevels({30, 1}) == one);
    CHECK(SceneryOfLevels({1, 30}) == thirty);
    CHECK(SceneryOfLevels({30, 1, 30}) == thirty);
}

TEST_CASE("the spawner's list of rivals holds the level's own, not every level's so far") {
    GameSceneWorld g;
    g.step(3);
    LevelSpawner* spawner = g.world.scene().FindObjectOfType<LevelSpawner>();
    REQUIRE(spawner);
    // All three levels are built in one world. With 6 rivals on level 12 and 7 on level 13, a list
    // that is not emptied would hold 13 against the 7 placed.
    for (int level : {12, 13, 14}) {
        CAPTURE(level);
        g.datas().nLevelNumber = level;
        g.datas().ResetValues(false);
        LevelManager::Instance()->PrepareLevel();
        g.step(2);
        size_t rivals = 0;
        for (const auto& placed : spawner->listPlacedObjects)
            rivals += placed.strKind == "rival";
        // Keeps the next check from passing on zero against zero.
        CHECK(rivals > 0);
        CHECK(spawner->listMovingObstacles.size() == rivals);
    }
}
