/*
 * Implements the hub's logged operations: each writes its log line and then raises its event with
 * the same number, if it has one. The three level endings share isLevelEnded, so whichever comes
 * first shuts out the other two until GameMotor prepares a new game.
 */
#include "game-flow/LevelController.h"

#include <string>

#include "game-flow/GameMotor.h"
#include "platform/Log.h"

namespace Tavrik {

LevelController::LevelController() {
    wantsFrame_ = false;
    wantsAfterFrame_ = false;
}

void LevelController::OnEnable() {
    // Without a motor at this moment nothing is subscribed, and the flag stays set after the first
    // ending.
    if (GameMotor* motor = GameMotor::Instance())
        Own(motor->OnPrepareNewGame.Subscribe(this, &LevelController::OnPrepareNewGame));
}

// The rematch flag is ignored because a replayed level needs its ending reopened just as a new one
// does.
void LevelController::OnPrepareNewGame(bool /*bIsRematch*/) {
    isLevelEnded = false;
}

void LevelController::FailLevel() {
    if (isLevelEnded) return;
    isLevelEnded = true;
    Engine::Log("<color='purple'>LevelEventsManager OnLevelFailed</color>");
    OnLevelFailed.Raise();
}

void LevelController::CompleteLevel() {
    if (isLevelEnded) return;
    isLevelEnded = true;
    Engine::Log("<color='purple'>LevelEventsManager OnLevelCompleted</color>");
    OnLevelCompleted.Raise();
}

void LevelController::DrawLevel() {
    if (isLevelEnded) return;
    isLevelEnded = true;
    Engine::Log("<color='purple'>LevelEventsManager OnLevelDraw</color>");
    OnLevelDraw.Raise();
}

// Leaves isLevelEnded unread, so a stage can still be announced after the level has ended.
void LevelController::CompleteStage(int nStage) {
    Engine::Log("<color='purple'>LevelEventsManager OnStageCompleted: </color>" +
                std::to_string(nStage));
    OnStageCompleted.Raise(nStage);
}

void LevelController::ChangeStage(int nStage) {
    Engine::Log("<color='purple'>LevelEventsManager OnStageChanged: </color>" +
                std::to_string(nStage));
    OnStageChanged.Raise(nStage);
}

void LevelController::ChangeLevel(int nLevel) {
    Engine::Log("<color='purple'>LevelEventsManager OnLevelChanged: </color>" +
                std::to_string(nLevel));
    OnLevelChanged.Raise(nLevel);
}

}  // namespace Tavrik
