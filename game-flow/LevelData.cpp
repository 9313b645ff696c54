#include "game-flow/LevelData.h"

#include <string>

#include "game-flow/GameMotor.h"
#include "game-flow/InputHelper.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelRun.h"
#include "game-flow/RunCharacter.h"
#include "platform/Engine.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "storage/InventoryManager.h"
#include "storage/PlayerStatsManager.h"
#include "storage/SaturatingAdd.h"

namespace Tavrik {

LevelData::LevelData() {
    wantsAfterFrame_ = false;
}

void LevelData::OnCreate() {
    ResetValues(true);
}

void LevelData::OnEnable() {
    if (LevelController* hub = LevelRun::Hub())
        Own(hub->OnPlayerReachedRoadEnd.Subscribe(this, &LevelData::OnPlayerReachedRoadEnd));
    if (GameMotor* motor = GameMotor::Instance()) {
        Own(motor->OnPrepareNewGame.Subscribe(this, &LevelData::OnPrepareNewGame));
        Own(motor->OnStartGame.Subscribe(this, &LevelData::OnStartGame));
        Own(motor->OnFinishGame.Subscribe(this, &LevelData::OnFinishGame));
    }
}

void LevelData::OnDisable() {
    if (Engine::Engine* engine = Engine::Engine::Current()) engine->SetInMotion(false);
}

void LevelData::OnPlayerReachedRoadEnd(double) {
    if (RunCharacter* character = RunCharacter::Instance())
        nPlayerFinishLevel = character->GetPlayerLevel();
}

void LevelData::ResetValues(bool bIncreaseLevel) {
    nScore = 0;
    bIsFirstTouchOccured = false;
    bIsLevelFinished = false;
    nStageNumber = 1;
    fRunDuration = 0;

    if (bIncreaseLevel) {
        if (PlayerStatsManager* stats = PlayerStatsManager::Instance()) {
            int maxFinished = stats->GetMaxFinishedLevel();
            if (maxFinished < 0) {
                // A corrupt save must not produce level numbers below 1.
                Engine::Log("GameInstanceData: stored Stats_MaxFinishedLevel " +
                            std::to_string(maxFinished) + " is not a level; starting at 1");
                maxFinished = 0;
            }
            nLevelNumber = SaturatingAdd(maxFinished, 1);
        }
    }

    nExtraStartingLevel = 0;
    nExtraRange = 0;
    nExtraShield = 0;
    nJumpUpRampsCountInLevel = 0;
    nSpeedUpTriggersCountInLevel = 0;
    nMovingObstaclesCountInLevel = 0;

    if (InventoryManager* inventory = InventoryManager::Instance())
        nPlayerShieldLevel = inventory->GetShieldLevel();
}

bool LevelData::IsHighscore() const {
    PlayerStatsManager* stats = PlayerStatsManager::Instance();
    return stats && stats->IsHighscore(nScore);
}

void LevelData::UpdatePlayerStats() {
    Engine::Log("GameInstanceData: UpdatePlayerStats");
    PlayerStatsManager* stats = PlayerStatsManager::Instance();
    if (stats) {
        stats->SetLastFinishedLevel(nLevelNumber);
        stats->SetMaxFinishedLevel(nLevelNumber);
    }
    nLevelNumber = SaturatingAdd(nLevelNumber, 1);
    if (stats) stats->UpdateIfHighscore(nScore);
}

void LevelData::SaveEarningsOfCurrentInstance() {
    Engine::Log("GameInstanceData: SaveEarningsOfCurrentInstance");
    if (InventoryManager* inventory = InventoryManager::Instance()) {
        inventory->IncreaseCoinsCount(nCoins);
        inventory->IncreaseGemsCount(nGems);
    }
}

void LevelData::OnFirstTouchOccured() {
    bIsFirstTouchOccured = true;
    if (LevelRun* manager = LevelRun::Instance())
        if (LevelController* hub = manager->controller.Get()) hub->FirstTouchOccured();
}

void LevelData::OnPrepareNewGame(bool bIsRematch) {
    ResetValues(!bIsRematch);
}

void LevelData::OnFinishGame(bool bWin) {
    if (bWin) {
        Engine::Log("UpdatePlayerStats level:" + std::to_string(nLevelNumber));
        UpdatePlayerStats();
    }
    PlayerStatsManager* stats = PlayerStatsManager::Instance();
    if (!stats) return;
    stats->IncreasePlayedGamesCount();
    Engine::Log("Total Play Duration: " + Engine::FormatFloat(stats->GetTotalPlayDuration()));
    stats->IncreaseTotalPlayDuration(fRunDuration);
}

void LevelData::OnFrame() {
    // Play time counts while the game is playing: not while paused, finished or
    // between levels.
    GameMotor* motor = GameMotor::Instance();
    bool playing = motor && motor->IsPlaying();
    if (playing) fRunDuration += Engine::Time::DeltaTime();
    DetectFirstTouch();
    // A run going on: the page may draw the whole picture, text included, with fewer
    // pixels to keep its frame rate; the views at rest keep their text sharp.
    if (Engine::Engine* engine = Engine::Engine::Current())
        engine->SetInMotion(playing && bIsFirstTouchOccured);
}

void LevelData::DetectFirstTouch() {
    if (bIsFirstTouchOccured) return;
    if (!InputHelper::IsMouseOrTouchExists()) return;
    if (Engine::Input::TouchScreen()) {
        // A touch screen (a phone's browser; a desktop browser's mouse reaches us as a
        // finger too): the first finger in its began phase.
        if (Engine::Input::TouchCount() > 0 &&
            Engine::Input::GetTouch(0).phase == Engine::TouchPhase::Began)
            OnFirstTouchOccured();
        return;
    }
    // A mouse (desktop window, headless runs): the primary button pressed this frame
    // (the mouse also feeds the finger that the touch-presence test reads). A script
    // or test that wants a first touch here presses the mouse button.
    if ((Engine::Input::GetMouseButton(0) || Engine::Input::GetMouseButtonUp(0)) &&
        Engine::Input::GetMouseButtonDown(0))
        OnFirstTouchOccured();
}

}  // namespace Tavrik
