#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "game-flow/GameMotor.h"
#include "platform/Engine.h"
#include "platform/PreferenceStore.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputScriptFile.h"
#include "scenes/GameScenes.h"
#include "storage/StorageKeys.h"

using namespace Tavrik;

namespace {

// Level 1 of the real game scene on a fresh store, fed by `script`; a recorder
// writes what it saw. Returns the frames run until the finish view (or the limit).
int PlayLevelOne(const std::string& script, std::string* recording) {
    Engine::SetPreferences(nullptr);
    Engine::InputScript input;
    std::string error;
    REQUIRE_MESSAGE(Engine::ParseInputScript(script, input, error), error);
    Engine::Engine engine;
    RegisterGameScenes(engine);
    REQUIRE(engine.LoadScene(kGameSceneName));
    engine.AddInputSource([&input] { input.Feed(); });
    Engine::InputRecorder recorder;
    recorder.Attach(engine);
    int frames = 0;
    for (; frames < 60 * 90; ++frames) {
        engine.Step(1.0f / 60.0f);
        GameMotor* motor = GameMotor::Instance();
        if (motor && motor->GetState() == GameState::FINISHED) break;
    }
    if (recording) *recording = recorder.ToJson();
    return frames;
}

std::vector<std::string> StoredProgress() {
    using namespace StorageKeys;
    Engine::PreferenceStore& p = Engine::Preferences();
    std::vector<std::string> out;
    for (const char* k : {kCoinsCount, kGemsCount, kStartingLevel, kShieldLevel, kIncomeLevel,
                          kPlayerLevel, kHighscore, kMaxFinishedLevel, kLastFinishedLevel,
                          kPlayedGamesCount, kMaxUnlockedMilestone})
        out.push_back(std::string(k) + "=" + std::to_string(p.GetInt(k, -1)));
    for (const char* k : {kMoneyAmount, kTotalPlayDuration})
        out.push_back(std::string(k) + "=" + std::to_string(p.GetFloat(k, -1)));
    return out;
}

}  // namespace

TEST_CASE("level 1 from an input script: a press, the finger held on the centre lane, won") {
    // One press on the play field after a second, held (the character stays on the
    // centre lane it starts on) until the level ends.
    const std::string script = R"([
        {"time": 1.0, "action": "mouse-move", "x": 270, "y": 400},
        {"time": 1.0, "action": "mouse-down", "button": 0},
        {"time": 80, "action": "mouse-up", "button": 0}
    ])";
    std::string recording;
    int frames = PlayLevelOne(script, &recording);
    CHECK(frames < 60 * 90);  // the finish view came
    std::vector<std::string> first = StoredProgress();
    Engine::PreferenceStore& p = Engine::Preferences();
    CHECK(p.GetInt(StorageKeys::kMaxFinishedLevel, 0) == 1);
    CHECK(p.GetFloat(StorageKeys::kMoneyAmount, 0) > 0);
    CHECK(p.GetInt(StorageKeys::kPlayedGamesCount, 0) == 1);

    // The recording, played on a fresh store, ends with the same store.
    REQUIRE(recording.find("mouse-down") != std::string::npos);
    int again = PlayLevelOne(recording, nullptr);
    CHECK(again == frames);
    CHECK(StoredProgress() == first);
    Engine::SetPreferences(nullptr);
}
