#pragma once
// Tells the publisher's SDK when a level starts (at the first touch), completes or
// fails, with the run data's level number. Only while the SDK reports ready: an
// event that arrives before is dropped, never queued. Subscribes to the level hub
// (LevelRun::Hub()) while enabled, so the LevelManager has to exist first.
#include "platform/Component.h"
#include "platform/SingleInstance.h"

namespace Tavrik {

class AnalyticsOravel : public Engine::Component, public Engine::SingleInstance<AnalyticsOravel> {
  public:
    AnalyticsOravel();

    // Nothing to initialise: the boot scene has brought the SDK up.
    void InitAndActivate() {}
    // The same report as a first touch (not subscribed; for callers).
    void OnStartGame();
    void OnFinishGame() {}

  protected:
    void OnEnable() override;

  private:
    void OnFirstTouchOccured();
    void OnLevelFailed();
    void OnLevelCompleted();
};

}  // namespace Tavrik
