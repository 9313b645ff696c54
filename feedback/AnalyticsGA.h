#pragma once
// Reports level progression (start at the first touch, complete, fail) to the
// GameAnalytics service, with the run data's level number as the progression name.
// Creation and every app resume initialise the service. Subscribes to the level hub
// (LevelRun::Hub()) while enabled, so the LevelManager has to exist first.
#include "platform/Component.h"
#include "platform/SingleInstance.h"

namespace Tavrik {

class AnalyticsGA : public Engine::Component, public Engine::SingleInstance<AnalyticsGA> {
  public:
    AnalyticsGA();

    // Initialises the service (the game does not call it; creation and resume do).
    void InitAndActivate();
    // Not subscribed to anything; kept for callers.
    void OnStartGame() {}
    void OnFinishGame() {}

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnAppPause(bool pauseStatus) override;

  private:
    void OnFirstTouchOccured();
    void OnLevelFailed();
    void OnLevelCompleted();
};

}  // namespace Tavrik
