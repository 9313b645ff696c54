#pragma once
// A headless level around the character: the flow's managers, a straight road path
// along z, the follow camera and the character copied from the game's own template
// (its three models, contact volume, movement and label). After Start() the game is
// PLAYING and waits for the first touch.
#include <doctest/doctest.h>

#include <vector>

#include "level-objects/CharacterLevelBarController.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/path/PathFollower.h"
#include "platform/path/SplinePath.h"
#include "platform/render/Camera.h"
#include "platform/ui/TextLabel.h"
#include "player/CameraController.h"
#include "player/PlayerController.h"
#include "player/PlayerMovementController.h"
#include "scenes/GameContent.h"
#include "support/FlowWorld.h"

namespace Tavrik::Testing {

struct PlayerWorld : FlowWorld {
    Engine::SplinePath* road = nullptr;
    CameraController* camera = nullptr;
    PlayerController* player = nullptr;
    Engine::GameObject* holder = nullptr;
    CharacterLevelBarController* levelBar = nullptr;
    Engine::TextLabel* label = nullptr;
    std::vector<Engine::GameObject*> models;

    explicit PlayerWorld(float roadLength = 400) {
        Engine::Scene& s = world.scene();
        AddLevelManager();
        // The road and the character are made by hand here: no spawner reshapes them.
        manager->levelSpawner.Reset();
        Engine::GameObject& roadObject = s.CreateObject("Road");
        road = &roadObject.AddComponent<Engine::SplinePath>();
        std::vector<Engine::PathPoint> pts;
        for (int i = 0; i <= 8; ++i) {
            Engine::PathPoint p;
            p.position = {0, 0, roadLength * static_cast<float>(i) / 8.0f};
            pts.push_back(p);
        }
        road->SetPoints(pts);
        manager->spline = road;

        Engine::GameObject& cam = s.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.GetTransform().SetPosition({0, 9, -11});
        cam.GetTransform().SetEulerAngles({38.5f, 0, 0});
        cam.AddComponent<Engine::Camera>();
        camera = &cam.AddComponent<CameraController>();

        // The character from the game's own template and template numbers.
        static const TemplateNumbers numbers =
            LoadTemplateNumbers("levels/templates.json", "levels/pool.json");
        Engine::GameObject& go = s.Instantiate(CharacterTemplate(numbers));
        player = go.GetComponent<PlayerController>();
        holder = player->trModelHolder.Get();
        levelBar = go.GetComponentInChildren<CharacterLevelBarController>(true);
        label = go.GetComponentInChildren<Engine::TextLabel>(true);
        for (auto& m : player->listModels)
            models.push_back(m.Get());
        camera->SetPlayer(&go, true);
    }

    void advance(double seconds) { world.advance(seconds); }
    PlayerMovementController* movement() const { return player->movementController.Get(); }
    Engine::PathFollower* follower() const {
        return player->GetGameObject().GetComponent<Engine::PathFollower>();
    }

    // Runs the first frame: the level manager starts the game.
    void Start() {
        step(1);
        REQUIRE(motor->IsPlaying());
        REQUIRE(movement() != nullptr);
    }
    // The level's first touch: the primary button pressed over the play field.
    void FirstTouch() {
        Engine::Input::FeedMousePosition({270, 300});
        Engine::Input::FeedMouseButton(0, true);
        step(1);
        Engine::Input::FeedMouseButton(0, false);
        step(1);
        REQUIRE(datas().bIsFirstTouchOccured);
    }
    int ActiveModel() const {
        int active = -1;
        for (size_t i = 0; i < models.size(); ++i)
            if (models[i]->ActiveSelf()) {
                if (active != -1) return -2;  // more than one
                active = static_cast<int>(i);
            }
        return active;
    }
};

}  // namespace Tavrik::Testing
