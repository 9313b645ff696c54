#pragma once
// Pause: Escape, the play view's pause button and the app losing the foreground
// pause a run (GameMotor.PauseGame, which acts only while playing). While the game is
// PAUSED the game clock stands still (time scale 0: movement, scaled tweens and timed
// sequences wait) and this controller's view offers Resume and Exit; the music
// manager plays its pause track meanwhile. Regaining the foreground does not resume:
// the player does, with Resume or Escape. Leaving PAUSED by any way gives the clock
// back the scale it had.
#include "platform/Component.h"
#include "platform/Ref.h"

#include "game-flow/GameState.h"

namespace Tavrik {

namespace Engine {
class ScreenView;
}

class ViewPauseController : public Engine::Component {
  public:
    Engine::Ref<Engine::ScreenView> view;

    ViewPauseController() { wantsAfterFrame_ = false; }

    void OnButtonPauseClick();   // GameMotor.PauseGame
    void OnButtonResumeClick();  // GameMotor.ResumeGame
    void OnButtonExitClick();    // GameMotor.ExitGame(true)

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;  // Escape
    void OnAppPause(bool paused) override;

  private:
    void OnStateChange(GameState gsOld, GameState gsNew);

    float savedTimeScale_ = 1;
    bool holding_ = false;
};

}  // namespace Tavrik
