/*
 * Freezes the game clock and shows the pause view while the state is PAUSED. Keys, buttons and app
 * pauses only ask GameMotor for a change; the clock and view follow in OnStateChange. While
 * holding_ is true, savedTimeScale_ is still owed to the clock.
 */
#include "screens/ViewPauseController.h"

#include "game-flow/GameMotor.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/ScreenView.h"

namespace Tavrik {

void ViewPauseController::OnEnable() {
    if (GameMotor* motor = GameMotor::Instance())
        Own(motor->OnStateChange.Subscribe(this, &ViewPauseController::OnStateChange));
}

// Once disabled, the component no longer hears the game leave PAUSED, so without this the clock
// would stay at 0.
void ViewPauseController::OnDisable() {
    if (holding_) {
        Engine::Time::SetTimeScale(savedTimeScale_);
        holding_ = false;
    }
}

void ViewPauseController::OnStateChange(GameState, GameState gsNew) {
    bool paused = gsNew == GameState::PAUSED;
    // The holding_ test keeps a repeated PAUSED from saving the 0 set below as the scale to
    // restore; a run at 0.5 resumes at 0.5.
    if (paused && !holding_) {
        savedTimeScale_ = Engine::Time::TimeScale();
        Engine::Time::SetTimeScale(0);
        holding_ = true;
        if (Engine::ScreenView* v = view.Get()) v->Show();
    } else if (!paused && holding_) {
        Engine::Time::SetTimeScale(savedTimeScale_);
        holding_ = false;
        if (Engine::ScreenView* v = view.Get()) v->Hide();
    }
}

void ViewPauseController::OnFrame() {
    if (!Engine::Input::GetKeyDown(Engine::Key::Escape)) return;
    GameMotor* motor = GameMotor::Instance();
    if (!motor) return;
    if (motor->GetState() == GameState::PAUSED)
        motor->ResumeGame();
    else
        motor->PauseGame();
}

void ViewPauseController::OnAppPause(bool paused) {
    if (paused) OnButtonPauseClick();
}

void ViewPauseController::OnButtonPauseClick() {
    if (GameMotor* motor = GameMotor::Instance()) motor->PauseGame();
}

void ViewPauseController::OnButtonResumeClick() {
    if (GameMotor* motor = GameMotor::Instance()) motor->ResumeGame();
}

void ViewPauseController::OnButtonExitClick() {
    if (GameMotor* motor = GameMotor::Instance()) motor->ExitGame(true);
}

}  // namespace Tavrik
