#pragma once
// A headless scene with the managers a leaderboard reaches (the level hub through a
// disabled LevelManager, the run data, the stores) and a small board built by hand:
// a player plate at (0, 0) and rival plates at given slots. The board starts
// inactive, as it is on the finish view, and Show() activates it.
#include <doctest/doctest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game-flow/GameMotor.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelData.h"
#include "leaderboard/EnemyNamePlateController.h"
#include "leaderboard/LeaderBoardController.h"
#include "leaderboard/PlayerNamePlateController.h"
#include "level-generation/LevelManager.h"
#include "platform/DataFolder.h"
#include "platform/GameObject.h"
#include "platform/PreferenceStore.h"
#include "platform/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "storage/InventoryManager.h"
#include "storage/PlayerStatsManager.h"
#include "storage/StorageEventsManager.h"
#include "support/ServicesFixture.h"
#include "support/TestWorld.h"

namespace Tavrik::Testing {

// A scratch data folder holding only what a test writes; the real one comes back after.
struct ScratchData {
    std::string saved = Engine::DataFolder::AssetRoot();
    std::filesystem::path dir;
    ScratchData() {
        dir = std::filesystem::temp_directory_path() /
              ("tavrik_names_" + std::to_string(std::rand()) + std::to_string(std::rand()));
        std::filesystem::create_directories(dir);
        Engine::DataFolder::SetAssetRoot(dir.string());
    }
    ~ScratchData() {
        Engine::DataFolder::SetAssetRoot(saved);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(dir / rel) << text;
    }
};

struct Slot {
    int offset;
    float y;
};

struct Board {
    Engine::GameObject* root = nullptr;
    LeaderBoardController* board = nullptr;
    PlayerNamePlateController* player = nullptr;
    std::vector<EnemyNamePlateController*> rivals;
};

// Managers first (the hub and the run data subscribe to them), then a canvas.
inline void BuildBoardManagers(Engine::Scene& scene) {
    Engine::GameObject& m = scene.CreateObject("Managers");
    m.AddComponent<GameMotor>();
    m.AddComponent<StorageEventsManager>();
    m.AddComponent<InventoryManager>();
    m.AddComponent<PlayerStatsManager>();
    scene.CreateObject("LevelManager").AddComponent<LevelManager>().SetEnabled(false);
    scene.CreateObject("Canvas").AddComponent<Engine::Canvas>();
}

inline Engine::TextLabel& Label(Engine::Scene& scene, const char* n, Engine::Transform* parent) {
    return Engine::CreateUiObject(scene, n, parent).AddComponent<Engine::TextLabel>();
}

// Rival plates at their slot records (same order); `plateIndex` overrides a rival's
// own starting index (default: its slot's offset).
inline Board BuildBoard(Engine::Scene& scene, const std::vector<Slot>& slots,
                        std::vector<int> plateIndex = {}) {
    using namespace Engine;
    Board b;
    Transform* canvas = &scene.Find("Canvas")->GetTransform();
    b.root = &CreateUiObject(scene, "LeaderBoard", canvas);
    b.root->SetActive(false);
    b.board = &b.root->AddComponent<LeaderBoardController>();
    for (size_t i = 0; i < slots.size(); ++i) {
        NamePlate rec;
        rec.index = static_cast<int>(i);
        rec.namePlateIndex = slots[i].offset;
        rec.startPos = {0, slots[i].y};
        b.board->_namePlateList.push_back(rec);
        GameObject& plate = CreateUiObject(scene, "Rival", &b.root->GetTransform());
        plate.GetComponent<RectTransform>()->anchoredPosition = rec.startPos;
        auto& c = plate.AddComponent<EnemyNamePlateController>();
        c.leaderBoardController = b.board;
        c.namePlateIndex = i < plateIndex.size() ? plateIndex[i] : slots[i].offset;
        c.nameText = &Label(scene, "Name", &plate.GetTransform());
        c.numberText = &Label(scene, "Number", &plate.GetTransform());
        b.rivals.push_back(&c);
    }
    GameObject& you = CreateUiObject(scene, "You", &b.root->GetTransform());
    b.player = &you.AddComponent<PlayerNamePlateController>();
    b.player->leaderBoardController = b.board;
    b.player->nameText = &Label(scene, "Name", &you.GetTransform());
    b.player->numberText = &Label(scene, "Number", &you.GetTransform());
    b.board->playerController = b.player;
    return b;
}

inline const std::vector<Slot>& SixSlots() {
    static const std::vector<Slot> s = {{-3, 300}, {-2, 200}, {-1, 100},
                                        {1, -100}, {2, -200}, {3, -300}};
    return s;
}

}  // namespace Tavrik::Testing
