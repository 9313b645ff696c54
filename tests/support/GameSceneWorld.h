#pragma once
// The real game scene on a headless engine, with the services reset and recorded.
// Nothing has stepped yet: the first step runs the first frames (the game reaches
// PLAYING and waits for the first touch).
#include "support/ServicesFixture.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelData.h"
#include "level-generation/LevelManager.h"
#include "platform/input/Input.h"
#include "scenes/GameScenes.h"
#include "support/TestWorld.h"

namespace Tavrik::Testing {

struct GameSceneWorld {
    TestWorld world;
    ServicesFixture services;

    explicit GameSceneWorld(const Services::AnalyticsSettings& s = ServicesFixture::Configured())
        : services(s) {
        Engine::Input::Reset();
        RegisterGameScenes(world.engine);
        world.engine.LoadScene(kGameSceneName);
    }
    ~GameSceneWorld() { Engine::Input::Reset(); }

    LevelController& hub() { return *LevelManager::Hub(); }
    LevelData& datas() { return *LevelManager::Data(); }
    void step(int frames = 1) { world.step(frames); }
    void MakeOravelReady() {
        Services::Oravel::Initialize();
        step();
    }
};

}  // namespace Tavrik::Testing
