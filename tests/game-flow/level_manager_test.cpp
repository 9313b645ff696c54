#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "FlowWorld.h"
#include "level-generation/LevelSpawner.h"
#include "platform/Scene.h"

using namespace Tavrik;
using namespace Tavrik::Testing;
using Strings = std::vector<std::string>;

TEST_CASE("creation adds the hub, then the run data, then takes or adds the spawner") {
    SUBCASE("no spawner on the object: one is added") {
        FlowWorld f;
        LevelManager& lm = f.AddLevelManager();
        const auto& comps = lm.GetGameObject().Components();
        REQUIRE(comps.size() == 4);
        CHECK(comps[1].get() == lm.controller.Get());
        CHECK(comps[2].get() == lm.datas.Get());
        CHECK(comps[3].get() == lm.levelSpawner.Get());
        CHECK(lm.GetLevelSpawner() != nullptr);
        CHECK(LevelManager::Hub() == lm.controller.Get());
        CHECK(LevelManager::Data() == lm.datas.Get());
        CHECK(lm.listLevelEndLines.empty());
    }
    SUBCASE("the object already has a spawner: it is taken, not doubled") {
        FlowWorld f;
        Engine::GameObject& go = f.world.scene().CreateObject("LevelManager");
        go.SetActive(false);  // components are created when the object becomes active
        LevelSpawner& existing = go.AddComponent<LevelSpawner>();
        LevelManager& lm = go.AddComponent<LevelManager>();
        go.SetActive(true);
        CHECK(lm.levelSpawner.Get() == &existing);
        CHECK(go.GetComponents<LevelSpawner>().size() == 1);
    }
}

TEST_CASE("the hub and the run data hear a new game before anyone subscribed after them") {
    FlowWorld f;
    f.AddLevelManager();
    f.step();  // first frame: the game is prepared and playing
    f.hub().FailLevel();
    f.datas().nScore = 9;
    bool guardOpen = false;
    int scoreSeen = -1;
    f.motor->OnPrepareNewGame.Subscribe(&f, [&](bool) {
        guardOpen = !f.hub().isLevelEnded;
        scoreSeen = f.datas().nScore;
    });
    f.motor->FinishGame(false);
    f.motor->StartGameInstantly(true);
    CHECK(guardOpen);
    CHECK(scoreSeen == 0);
}

TEST_CASE("the first frame initialises the game and starts the first level without a menu") {
    FlowWorld f;
    f.AddLevelManager();
    CHECK(f.motor->GetState() == GameState::NONE);  // nothing happens before the first frame
    Journal j;
    RecordMotor(*f.motor, j);
    f.step();
    Strings lines;
    for (const std::string& e : j.entries)
        if (e.rfind("log ", 0) == 0) lines.push_back(e);
    CHECK(lines == Strings{Set("INITIALIZED"), Op("StartGameInstantly"), Op("PrepareNewGame"),
                           Set("PREPARING_NEW_GAME"), Set("READY_TO_RUN"), Op("StartGame"),
                           Set("STARTING_TO_RUN"), Set("PLAYING")});
    CHECK(f.motor->GetState() == GameState::PLAYING);
    f.step(3);
    CHECK(f.motor->GetState() == GameState::PLAYING);  // once only
}

TEST_CASE("a level manager without a motor does nothing on its first frame") {
    Engine::Input::Reset();
    TestWorld w;
    LevelManager& lm = w.scene().CreateObject("LevelManager").AddComponent<LevelManager>();
    w.step(2);
    CHECK(lm.controller.Get() != nullptr);
    CHECK(lm.datas->nLevelNumber == 1);
}
