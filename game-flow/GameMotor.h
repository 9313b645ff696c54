#pragma once
// The game state machine: owns the game state, the only place it changes, and
// announces every flow step through its events. Reached as GameMotor::Instance().
//
// Every transition writes its own log line first, then checks its guard; a refused
// transition changes nothing and raises nothing. Events run synchronously inside the
// call, with the new state already stored, so a handler may start another transition
// and it runs to completion inside that handler (nothing is queued).
//
// Lifecycle: at creation it asks the engine for 60 frames per second and a screen
// that never sleeps. It has no per-frame work.
#include "game-flow/GameState.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/SingleInstance.h"

namespace Tavrik {

class GameMotor : public Engine::Component, public Engine::SingleInstance<GameMotor> {
  public:
    using OnGameInitializeDelegate = void();
    using OnStateChangeDelegate = void(GameState gsOld, GameState gsNew);
    using OnPrepareNewGameDelegate = void(bool bIsRematch);
    using OnReadyToRunDelegate = void();
    using OnStartGameDelegate = void();
    using OnPauseGameDelegate = void();
    using OnResumeGameDelegate = void();
    using OnReviveGameDelegate = void();
    using OnFinishGameWaitUserActionDelegate = void(bool bWin);
    using OnFinishGameDelegate = void(bool bWin);
    using OnExitGameDelegate = void();

    GameMotor();

    GameState gameState = GameState::NONE;

    Engine::Event<OnGameInitializeDelegate> OnGameInitialize;  // nothing raises it
    Engine::Event<OnStateChangeDelegate> OnStateChange;        // once per SetState
    Engine::Event<OnPrepareNewGameDelegate> OnPrepareNewGame;
    Engine::Event<OnReadyToRunDelegate> OnReadyToRun;
    Engine::Event<OnStartGameDelegate> OnStartGame;
    Engine::Event<OnPauseGameDelegate> OnPauseGame;
    Engine::Event<OnResumeGameDelegate> OnResumeGame;
    Engine::Event<OnReviveGameDelegate> OnReviveGame;
    Engine::Event<OnFinishGameWaitUserActionDelegate> OnFinishGameWaitUserAction;
    Engine::Event<OnFinishGameDelegate> OnFinishGame;
    Engine::Event<OnExitGameDelegate> OnExitGame;

    GameState GetState() const { return gameState; }
    // No guard: setting the current state again still logs and raises OnStateChange.
    void SetState(GameState gs);
    // PLAYING or PLAYING_TUTORIAL; false in every transient state and in PAUSED.
    bool IsPlaying() const { return IsPlayingState(gameState); }
    static bool IsPlayingState(GameState gs) {
        return gs == GameState::PLAYING || gs == GameState::PLAYING_TUTORIAL;
    }

    // Transitions. Guards: see each.
    void PrepareNewGame(bool bIsRematch);      // refused while READY_TO_RUN
    void StartGame();                          // only from READY_TO_RUN
    void StartGameInstantly(bool bIsRematch);  // PrepareNewGame, then StartGame
    void PauseGame();                          // only while playing
    void ResumeGame();                         // only from PAUSED; ends in PLAYING
    void ReviveGame();                         // only from FINISHED_WAITING_USER_ACTION
    void FinishGameWaitUserAction(bool bWin);  // refused while already there
    void FinishGame(bool bWin);                // refused while FINISHED
    void ExitGame(bool bPrepareNewGame);       // always; then PrepareNewGame(false) if asked

  protected:
    void OnCreate() override;
};

}  // namespace Tavrik
