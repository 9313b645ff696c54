#pragma once
// The in-game screen. Until the run's first touch it shows the meta panel: the three
// upgrade buttons (starting level, shield, income) with the level owned and the
// price of the next step, each usable exactly while the wallet can pay that price.
// During the run it shows the level labels, the score, the progress bar and the
// money (whose icon punches on every change); from the start until the first touch,
// the controls helper. The progress row stands over the upgrade cards until the
// first touch and over the bottom edge after it. It carries the pause and exit
// buttons.
//
// It never changes game data: an upgrade click is a request on the level hub; the
// money change that follows the purchase refreshes the buttons.
#include <string>

#include "feedback/AnalyticsManager.h"
#include "game-flow/Upgrades.h"
#include "platform/Ref.h"
#include "screens/MetaButtonController.h"
#include "screens/ViewController.h"

namespace Tavrik {

namespace Engine {
class GameObject;
class Slider;
class TextLabel;
class RectTransform;
}  // namespace Engine

class ViewPlayController : public ViewController {
  public:
    static constexpr const char* strLevelPrefix = "LEVEL ";
    static constexpr const char* strMetaBtnLevelPrefix = "LV.";

    AnalyticsManager::ScreenName screenName = AnalyticsManager::ScreenName::None;
    Engine::Ref<Engine::Slider> sliderLevelProgress;
    Engine::Ref<Engine::TextLabel> textLevelFrom;
    Engine::Ref<Engine::TextLabel> textLevelTo;
    Engine::Ref<Engine::TextLabel> textScore;
    // The score's backdrop: shown only while there is a score to show, so a run
    // that scores nothing carries no "0" over the road.
    Engine::Ref<Engine::GameObject> goScorePanel;
    Engine::Ref<Engine::GameObject> goControlsHelpers;
    // The row of the level labels and the bar, and the two places it stands in (it
    // fills the one it is in): before the first touch and during the run. The places
    // are laid out by the scene, for each orientation.
    Engine::Ref<Engine::RectTransform> trProgress;
    Engine::Ref<Engine::RectTransform> trProgressStartPlace;
    Engine::Ref<Engine::RectTransform> trProgressRunPlace;
    Engine::Ref<Engine::TextLabel> textMoney;
    Engine::Ref<Engine::RectTransform> trMoneyIcon;  // punched on every money change
    Engine::Ref<Engine::RectTransform> trMetaPanelLevelStart;
    Engine::Ref<Engine::RectTransform> trMetaPanelLevelFinish;  // declared; no behaviour
    Engine::Ref<MetaButtonController> btnStartingLevel;
    Engine::Ref<Engine::TextLabel> textBtnStartingLevelPrice;
    Engine::Ref<Engine::TextLabel> textBtnStartingLevelLevel;
    Engine::Ref<MetaButtonController> btnShield;
    Engine::Ref<Engine::TextLabel> textBtnShieldPrice;
    Engine::Ref<Engine::TextLabel> textBtnShieldLevel;
    Engine::Ref<MetaButtonController> btnIncome;
    Engine::Ref<Engine::TextLabel> textBtnIncomePrice;
    Engine::Ref<Engine::TextLabel> textBtnIncomeLevel;
    ButtonFace spMetaButtonDeactive;
    ButtonFace spMetaButtonActive;

    void OnShow() override;
    void OnHide() override;
    void OnButtonPauseClick();
    void OnButtonExitClick();
    // A click on an upgrade's button: a pulse, then, while the wallet can pay the next
    // level, the request for it on the hub. The three named ones are this for theirs.
    void OnBtnUpgradeClick(Upgrade u);
    void OnBtnUpgradeStartingLevelClick() { OnBtnUpgradeClick(Upgrade::StartingLevel); }
    void OnBtnUpgradeShieldClick() { OnBtnUpgradeClick(Upgrade::Shield); }
    void OnBtnUpgradeIncomeClick() { OnBtnUpgradeClick(Upgrade::Income); }
    // Which of the fields above hold an upgrade's button and its level and price labels:
    // one row per upgrade, for the view and for the scene that fills them.
    struct UpgradeButtonFields {
        Engine::Ref<MetaButtonController> ViewPlayController::*button;
        Engine::Ref<Engine::TextLabel> ViewPlayController::*level;
        Engine::Ref<Engine::TextLabel> ViewPlayController::*price;
    };
    static UpgradeButtonFields FieldsOf(Upgrade u);
    void UpdateLevelLabels();
    void UpdateMetaPanel();

    Engine::Sequence ShowControlsHelpers(bool bShow);

    // Seconds the wallet takes to count up to money earned in a run.
    static constexpr float kMoneyCountSeconds = 0.6f;
    float ShownMoney() const { return shownMoney_; }
    // The amount the wallet shows at `v` on its way from `from` up to `to`: whole
    // amounts on the way, the exact one at the end.
    static float CountStep(float from, float to, float v);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnPrepareNewGame(bool bIsRematch);
    void OnStartGame();
    void OnLevelProgressValueChanged(float fMin, float fMax, float fVal);
    void OnScoreValueChanged();
    void OnFirstTouchOccured();
    void OnStorageMoneyAmountChanged(float f);
    void ShowMoney(float f);
    void PlaceProgress(bool running);
    void RefreshButton(Upgrade u, float price);

    float shownMoney_ = -1;  // the amount the wallet shows; below 0 before the first
};

}  // namespace Tavrik
