#pragma once
// Initialises the Facebook-style SDK and reports app activation: on the first frame
// and every time the app comes back to the foreground.
#include "platform/Component.h"
#include "platform/SingleInstance.h"
#include "platform/services/FacebookSdk.h"

namespace Tavrik {

class AnalyticsFacebook : public Engine::Component,
                          public Engine::SingleInstance<AnalyticsFacebook> {
  public:
    AnalyticsFacebook();

    // Activation now when the SDK is up; otherwise initialise it with a callback that
    // reports activation once it is (the one callback, made on first need and reused).
    void InitAndActivate();

  protected:
    void OnFirstFrame() override;
    void OnAppPause(bool pauseStatus) override;

  private:
    Services::FacebookSdk::InitDelegate onInitComplete_;
};

}  // namespace Tavrik
