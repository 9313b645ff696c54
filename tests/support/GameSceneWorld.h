#pragma once
// The real game scene on a headless engine, with the services reset and recorded.
// Nothing has stepped yet: the first step runs the first frames (the game reaches
// PLAYING and waits for the first touch).
#include <doctest/doctest.h>

#include "game-flow/LevelController.h"
#include "game-flow/LevelData.h"
#include "level-generation/LevelManager.h"
#include "platform/PreferenceStore.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "scenes/GameScenes.h"
#include "support/ServicesFixture.h"
#include "support/TestWorld.h"

namespace Tavrik::Testing {

// Where a player stands when the game starts: the next level to play and the two
// upgrades that shape a level (1 is a fresh store's value for each).
struct GameAt {
    int level = 1;
    int startingLevel = 1;
    int shieldLevel = 1;
};

struct GameSceneWorld {
    TestWorld world;
    ServicesFixture services;

    explicit GameSceneWorld(const Services::AnalyticsSettings& s = ServicesFixture::Configured())
        : GameSceneWorld(GameAt{}, s) {}
    // The game as a player who finished at.level - 1 levels, with those upgrades, finds
    // it: the first run is at.level.
    explicit GameSceneWorld(GameAt at,
                            const Services::AnalyticsSettings& s = ServicesFixture::Configured())
        : services(s) {
        Engine::Input::Reset();
        Engine::PreferenceStore& p = Engine::Preferences();
        if (at.level > 1) p.SetInt("Stats_MaxFinishedLevel", at.level - 1);
        if (at.startingLevel != 1) p.SetInt("StartingLevel", at.startingLevel);
        if (at.shieldLevel != 1) p.SetInt("ShieldLevel", at.shieldLevel);
        RegisterGameScenes(world.engine);
        world.engine.LoadScene(kGameSceneName);
    }
    ~GameSceneWorld() { Engine::Input::Reset(); }

    LevelController& hub() { return *LevelManager::Hub(); }
    LevelData& datas() { return *LevelManager::Data(); }
    void step(int frames = 1) { world.step(frames); }
    // A finger pressed on the middle of the active object `name` for a frame and
    // lifted, through the same input and UI walk as a player's tap.
    void Press(const char* name) {
        Engine::GameObject* o = world.scene().Find(name);
        REQUIRE_MESSAGE(o, name);
        Engine::RectTransform* rt = o->GetComponent<Engine::RectTransform>();
        REQUIRE_MESSAGE(rt, name);
        Engine::Vec2 at = rt->ScreenRect().Center();
        Engine::Input::FeedTouch(7, at, true);
        step();
        Engine::Input::FeedTouch(7, at, false);
        step();
    }
    void MakeOravelReady() {
        Services::Oravel::Initialize();
        step();
    }
};

}  // namespace Tavrik::Testing
