#pragma once
// A headless game scene with the flow's scene-wide components, and a journal that
// records log lines and hub events in one sequence, so a test can pin the exact
// order of what a call writes and raises.
#include <doctest/doctest.h>

#include <string>
#include <string_view>
#include <vector>

#include "game-flow/GameMotor.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelData.h"
#include "level-generation/LevelManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/input/Input.h"
#include "storage/InventoryManager.h"
#include "storage/PlayerStatsManager.h"
#include "storage/StorageEventsManager.h"
#include "support/TestWorld.h"

// Failed comparisons of sequences print the sequences.
namespace doctest {
template <>
struct StringMaker<std::vector<std::string>> {
    static String convert(const std::vector<std::string>& v) {
        std::string out = "{";
        for (size_t i = 0; i < v.size(); ++i)
            out += (i ? ", \"" : "\"") + v[i] + "\"";
        return (out + "}").c_str();
    }
};
}  // namespace doctest

namespace Tavrik::Testing {

struct Journal : Engine::LogSink {
    std::vector<std::string> entries;
    Journal() { Engine::AddLogSink(this); }
    ~Journal() override { Engine::RemoveLogSink(this); }
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    void Write(Engine::LogLevel, std::string_view line) override {
        entries.push_back("log " + std::string(line));
    }
    void Note(std::string s) { entries.push_back(std::move(s)); }
    void Clear() { entries.clear(); }
};

// The entries that do not contain `needle`.
inline std::vector<std::string> Without(const std::vector<std::string>& entries,
                                        const std::string& needle) {
    std::vector<std::string> out;
    for (const std::string& e : entries)
        if (e.find(needle) == std::string::npos) out.push_back(e);
    return out;
}

inline std::string B(bool b) {
    return b ? "true" : "false";
}

// Every GameMotor event, as "StateChange A>B", "PrepareNewGame true", ...
inline void RecordMotor(GameMotor& gm, Journal& j) {
    const void* k = &j;
    gm.OnGameInitialize.Subscribe(k, [&j] { j.Note("GameInitialize"); });
    gm.OnStateChange.Subscribe(k, [&j](GameState a, GameState b) {
        j.Note("StateChange " + GameStateName(a) + ">" + GameStateName(b));
    });
    gm.OnPrepareNewGame.Subscribe(k, [&j](bool r) { j.Note("PrepareNewGame " + B(r)); });
    gm.OnReadyToRun.Subscribe(k, [&j] { j.Note("ReadyToRun"); });
    gm.OnStartGame.Subscribe(k, [&j] { j.Note("StartGame"); });
    gm.OnPauseGame.Subscribe(k, [&j] { j.Note("PauseGame"); });
    gm.OnResumeGame.Subscribe(k, [&j] { j.Note("ResumeGame"); });
    gm.OnReviveGame.Subscribe(k, [&j] { j.Note("ReviveGame"); });
    gm.OnFinishGameWaitUserAction.Subscribe(
        k, [&j](bool w) { j.Note("FinishGameWaitUserAction " + B(w)); });
    gm.OnFinishGame.Subscribe(k, [&j](bool w) { j.Note("FinishGame " + B(w)); });
    gm.OnExitGame.Subscribe(k, [&j] { j.Note("ExitGame"); });
}

// The level-end and first-touch events of the hub.
inline void RecordHub(LevelController& hub, Journal& j) {
    const void* k = &j;
    hub.OnFirstTouchOccured.Subscribe(k, [&j] { j.Note("FirstTouchOccured"); });
    hub.OnLevelFailed.Subscribe(k, [&j] { j.Note("LevelFailed"); });
    hub.OnLevelCompleted.Subscribe(k, [&j] { j.Note("LevelCompleted"); });
    hub.OnLevelDraw.Subscribe(k, [&j] { j.Note("LevelDraw"); });
    hub.OnStageCompleted.Subscribe(k,
                                   [&j](int n) { j.Note("StageCompleted " + std::to_string(n)); });
    hub.OnStageChanged.Subscribe(k, [&j](int n) { j.Note("StageChanged " + std::to_string(n)); });
    hub.OnLevelChanged.Subscribe(k, [&j](int n) { j.Note("LevelChanged " + std::to_string(n)); });
}

// Log lines of the motor, as the journal records them.
inline std::string Op(const std::string& name) {
    return "log <color='cyan'>GameMotor." + name + "</color>";
}
inline std::string Set(const std::string& state) {
    return "log <color='white'>GameMotor.SetState</color>: " + state;
}

// The scene-wide components in the order the game scene creates them: the motor and
// the stores first, the level manager last (it needs them at its creation).
struct FlowWorld {
    TestWorld world;
    GameMotor* motor = nullptr;
    StorageEventsManager* events = nullptr;
    InventoryManager* inventory = nullptr;
    PlayerStatsManager* stats = nullptr;
    LevelManager* manager = nullptr;

    FlowWorld() {
        Engine::Input::Reset();
        Engine::GameObject& core = world.scene().CreateObject("Managers");
        motor = &core.AddComponent<GameMotor>();
        events = &core.AddComponent<StorageEventsManager>();
        inventory = &core.AddComponent<InventoryManager>();
        stats = &core.AddComponent<PlayerStatsManager>();
    }
    ~FlowWorld() { Engine::Input::Reset(); }

    LevelManager& AddLevelManager() {
        manager = &world.scene().CreateObject("LevelManager").AddComponent<LevelManager>();
        return *manager;
    }
    LevelController& hub() { return *manager->controller; }
    LevelData& datas() { return *manager->datas; }
    void step(int frames = 1) { world.step(frames); }
};

}  // namespace Tavrik::Testing
