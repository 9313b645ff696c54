/*
 * Drives the game through its states. A request usually checks the current state, moves on through
 * SetState and raises its own event; starting, resuming and reviving raise it in a passing state
 * and then settle in PLAYING. A request that does not fit the state is logged and otherwise
 * ignored.
 */
#include "game-flow/GameMotor.h"

#include "platform/Engine.h"
#include "platform/Log.h"

namespace Tavrik {

GameMotor::GameMotor() {
    wantsFrame_ = false;
    wantsAfterFrame_ = false;
}

void GameMotor::OnCreate() {
    // A window honours these; the headless loop ignores them.
    if (Engine::Engine* engine = Engine::Engine::Current()) {
        engine->SetTargetFrameRate(60);
        engine->SetSleepTimeout(-1);
    }
}

void GameMotor::SetState(GameState gs) {
    Engine::Log("<color='white'>GameMotor.SetState</color>: " + GameStateName(gs));
    GameState gsOld = gameState;
    // Stored before the event is raised, so a listener that reads the state finds the new one.
    // Equal states are not filtered: ExitGame in NONE raises NONE to NONE.
    gameState = gs;
    OnStateChange.Raise(gsOld, gs);
}

void GameMotor::PrepareNewGame(bool bIsRematch) {
    Engine::Log("<color='cyan'>GameMotor.PrepareNewGame</color>");
    // A game already prepared is not prepared twice. Other states, PLAYING included, are accepted.
    if (gameState == GameState::READY_TO_RUN) return;
    SetState(GameState::PREPARING_NEW_GAME);
    OnPrepareNewGame.Raise(bIsRematch);
    SetState(GameState::READY_TO_RUN);
    OnReadyToRun.Raise();
}

void GameMotor::StartGame() {
    Engine::Log("<color='cyan'>GameMotor.StartGame</color>");
    if (gameState != GameState::READY_TO_RUN) return;
    SetState(GameState::STARTING_TO_RUN);
    OnStartGame.Raise();
    SetState(GameState::PLAYING);
}

void GameMotor::StartGameInstantly(bool bIsRematch) {
    Engine::Log("<color='cyan'>GameMotor.StartGameInstantly</color>");
    // In READY_TO_RUN this returns early, so bIsRematch goes unused, and StartGame still runs.
    PrepareNewGame(bIsRematch);
    StartGame();
}

void GameMotor::PauseGame() {
    Engine::Log("<color='cyan'>GameMotor.PauseGame</color>");
    if (!IsPlaying()) return;
    SetState(GameState::PAUSED);
    OnPauseGame.Raise();
}

void GameMotor::ResumeGame() {
    Engine::Log("<color='cyan'>GameMotor.ResumeGame</color>");
    if (gameState != GameState::PAUSED) return;
    SetState(GameState::RESUMING);
    OnResumeGame.Raise();
    SetState(GameState::PLAYING);
}

void GameMotor::ReviveGame() {
    Engine::Log("<color='cyan'>GameMotor.ReviveGame</color>");
    if (gameState != GameState::FINISHED_WAITING_USER_ACTION) return;
    SetState(GameState::REVIVEING);
    OnReviveGame.Raise();
    SetState(GameState::PLAYING);
}

void GameMotor::FinishGameWaitUserAction(bool bWin) {
    Engine::Log("<color='cyan'>GameMotor.FinishGameWaitUserAction</color>");
    if (gameState == GameState::FINISHED_WAITING_USER_ACTION) return;
    SetState(GameState::FINISHED_WAITING_USER_ACTION);
    OnFinishGameWaitUserAction.Raise(bWin);
}

void GameMotor::FinishGame(bool bWin) {
    Engine::Log("<color='cyan'>GameMotor.FinishGame</color>");
    // Only a repeat is refused, so a game can finish straight from PLAYING without waiting for the
    // user first.
    if (gameState == GameState::FINISHED) return;
    SetState(GameState::FINISHED);
    OnFinishGame.Raise(bWin);
}

void GameMotor::ExitGame(bool bPrepareNewGame) {
    Engine::Log("<color='cyan'>GameMotor.ExitGame</color>");
    // No state check: leaving works from everywhere. With bPrepareNewGame the states run NONE,
    // PREPARING_NEW_GAME, READY_TO_RUN.
    SetState(GameState::NONE);
    OnExitGame.Raise();
    if (bPrepareNewGame) PrepareNewGame(false);
}

}  // namespace Tavrik
