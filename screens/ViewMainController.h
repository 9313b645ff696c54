#pragma once
// The main menu: shown alone after the player leaves a run. Its Play button starts
// the level that has been prepared meanwhile.
#include "feedback/AnalyticsManager.h"
#include "screens/ViewController.h"

namespace Tavrik {

class ViewMainController : public ViewController {
  public:
    AnalyticsManager::ScreenName screenName = AnalyticsManager::ScreenName::MainMenu;

    void OnShow() override;
    void OnHide() override;
    void OnButtonPlayClick();      // GameMotor.StartGame (acts only when READY_TO_RUN)
    void OnButtonSettingsClick();  // nothing: the scene's gear opens the settings view
};

// The settings view: reports its visit when shown; its buttons' behaviour is the
// settings toggles' (SettingsToggle.h).
class ViewSettingsController : public ViewController {
  public:
    AnalyticsManager::ScreenName screenName = AnalyticsManager::ScreenName::Settings;

    ViewSettingsController() { hasHideReaction_ = false; }
    void OnShow() override;
    void OnButtonSettingsClick() {}
    void OnButtonSFXClick() {}
    void OnButtonHapticsClick() {}
    void OnButtonInfoClick() {}
};

class ViewLoadingController : public ViewController {
  public:
    void OnShow() override;
    void OnHide() override;
};

}  // namespace Tavrik
