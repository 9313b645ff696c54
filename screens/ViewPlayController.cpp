/*
 * Turns game events into what the player sees. OnEnable subscribes to the motor, the level hub and
 * the storage events; each handler then reads the current data and writes it into labels, slider
 * and panels. OnShow builds the same picture from the present state, so the screen does not depend
 * on events raised before it was shown. Money goes through ShowMoney, which writes at once or
 * starts a count, with shownMoney_ as the shared record of what the label says. Widgets are
 * fetched with Get() and tested first, so a missing one only skips its own part.
 */
#include "screens/ViewPlayController.h"

#include <algorithm>
#include <cmath>

#include "game-flow/GameMotor.h"
#include "game-flow/HapticsHelper.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelData.h"
#include "game-flow/LevelRun.h"
#include "game-flow/ReducedMotion.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "storage/InventoryManager.h"
#include "storage/StorageEventsManager.h"

namespace Tavrik {

namespace {
// With no inventory the wallet counts as 0, so OnShow still has an amount to write.
float Money() {
    InventoryManager* inv = InventoryManager::Instance();
    return inv ? inv->GetMoneyAmount() : 0.0f;
}
// Takes null so that callers can pass the result of Get() straight in.
void SetActive(Engine::RectTransform* t, bool on) {
    if (t) t->GetGameObject().SetActive(on);
}
}  // namespace

// A source that does not exist at this moment is skipped and not tried again here, so the motor,
// the hub and the storage events have to be up before the view is enabled for their handlers to
// run.
void ViewPlayController::OnEnable() {
    if (GameMotor* motor = GameMotor::Instance()) {
        Own(motor->OnPrepareNewGame.Subscribe(this, &ViewPlayController::OnPrepareNewGame));
        Own(motor->OnStartGame.Subscribe(this, &ViewPlayController::OnStartGame));
    }
    if (LevelController* hub = LevelRun::Hub()) {
        Own(hub->OnLevelProgressValueChanged.Subscribe(
            this, &ViewPlayController::OnLevelProgressValueChanged));
        Own(hub->OnScoreValueUpdated.Subscribe(this, &ViewPlayController::OnScoreValueChanged));
        Own(hub->OnFirstTouchOccured.Subscribe(this, &ViewPlayController::OnFirstTouchOccured));
    }
    if (StorageEventsManager* s = StorageEventsManager::Instance())
        Own(s->OnStorageMoneyAmountChanged.Subscribe(
            this, &ViewPlayController::OnStorageMoneyAmountChanged));
}

// Stops a punch still running on the icon. The count on the money label is not stopped here; its
// callback checks its own references at each step.
void ViewPlayController::OnDisable() {
    if (Engine::RectTransform* icon = trMoneyIcon.Get())
        Engine::Tween::KillAll(icon->GetTransform());
}

void ViewPlayController::OnShow() {
    Engine::Log("<color='green'>ViewPlayController OnShow</color>");
    ReportScreenVisit(screenName);
    // The meta panel is the start's: a first touch taken while the view was still
    // coming in (a player tapping through the splash) has started the run already,
    // and its cards must not come back over it.
    LevelData* d = LevelRun::Data();
    // No level data counts as not running, which gives the start layout.
    bool running = d && d->bIsFirstTouchOccured;
    // Set both ways, not only hidden, so a view shown again for a new game gets its cards back
    // after OnFirstTouchOccured hid them.
    SetActive(trMetaPanelLevelStart.Get(), !running);
    PlaceProgress(running);
    UpdateMetaPanel();
    shownMoney_ = -1;  // at once
    ShowMoney(Money());
}

void ViewPlayController::OnHide() {
    Engine::Log("<color='yellow'>ViewPlayController OnHide</color>");
}

void ViewPlayController::OnButtonPauseClick() {
    if (GameMotor* motor = GameMotor::Instance()) motor->PauseGame();
}

void ViewPlayController::OnButtonExitClick() {
    if (GameMotor* motor = GameMotor::Instance()) motor->ExitGame(true);
}

// The result holds pointers to members, not widgets, so it needs no instance; RefreshButton
// applies them with this->*.
ViewPlayController::UpgradeButtonFields ViewPlayController::FieldsOf(Upgrade u) {
    using V = ViewPlayController;
    switch (u) {
        case Upgrade::StartingLevel:
            return {&V::btnStartingLevel, &V::textBtnStartingLevelLevel,
                    &V::textBtnStartingLevelPrice};
        case Upgrade::Shield:
            return {&V::btnShield, &V::textBtnShieldLevel, &V::textBtnShieldPrice};
        case Upgrade::Income:
            return {&V::btnIncome, &V::textBtnIncomeLevel, &V::textBtnIncomePrice};
    }
    // Reached only by a value outside the enum; every path has to return a row.
    return {&V::btnStartingLevel, &V::textBtnStartingLevelLevel, &V::textBtnStartingLevelPrice};
}

void ViewPlayController::RefreshButton(Upgrade u, float price) {
    UpgradeButtonFields f = FieldsOf(u);
    // An exact fit is enough: a wallet of 100 can pay a price of 100. OnBtnUpgradeClick uses the
    // same comparison, and the two must stay alike or a button would look usable and do nothing.
    bool affordable = Money() >= price;
    if (MetaButtonController* button = (this->*f.button).Get()) {
        button->ToggleButton(affordable);
        button->SetSprite(affordable ? spMetaButtonActive : spMetaButtonDeactive);
    }
    // The label shows the level owned while the price beside it is for the one after: with level 3
    // stored it reads "LV.3" over the price of level 4.
    if (Engine::TextLabel* t = (this->*f.level).Get())
        t->SetText(strMetaBtnLevelPrefix + std::to_string(Upgrades::StoredLevel(u)));
    if (Engine::TextLabel* t = (this->*f.price).Get())
        t->SetText(LevelRun::GetPriceWithTags(price));
}

// Without an inventory Money() would answer 0 and make priced upgrades look out of reach, so the
// panel is left as it stands instead.
void ViewPlayController::UpdateMetaPanel() {
    LevelRun* lm = LevelRun::Instance();
    if (!InventoryManager::Instance() || !lm) return;
    // Starting level, income, shield: the order the panel has always refreshed them in.
    for (Upgrade u : {Upgrade::StartingLevel, Upgrade::Income, Upgrade::Shield})
        RefreshButton(u, Upgrades::PriceOfNext(u, false, lm->GetLevelMeta()));
}

// The pulse comes before the checks, so a click is felt even when nothing is bought.
void ViewPlayController::OnBtnUpgradeClick(Upgrade u) {
    HapticsHelper::ShortStrongPulse();
    InventoryManager* inv = InventoryManager::Instance();
    LevelRun* lm = LevelRun::Instance();
    LevelController* hub = LevelRun::Hub();
    if (!inv || !lm || !hub) return;
    // The price is worked out again at the click, not taken from the button's look. With level 2
    // stored and the price covered, level 3 is requested.
    if (Upgrades::PriceOfNext(u, false, lm->GetLevelMeta()) <= inv->GetMoneyAmount())
        Upgrades::Request(u, Upgrades::StoredLevel(u) + 1, hub);
}

void ViewPlayController::ShowMoney(float f) {
    Engine::TextLabel* t = textMoney.Get();
    if (!t) return;
    // An earlier count would go on writing over the new text. shownMoney_ keeps the amount it had
    // reached, so a count from 100 to 160 stopped at 130 goes on from 130 when 200 comes in.
    Engine::Tween::KillAll(*t);
    // Money earned in a run counts up to the new amount, each step the price text of
    // an amount in between; a purchase or a new game shows the amount at once.
    GameMotor* motor = GameMotor::Instance();
    LevelData* data = LevelRun::Data();
    bool inRun = motor && motor->IsPlaying() && data && data->bIsFirstTouchOccured;
    // Covers a falling or equal amount too: with 120 shown, a new amount of 80 is written without
    // a count.
    if (!inRun || f <= shownMoney_) {
        shownMoney_ = f;
        t->SetText(LevelRun::GetPriceWithTags(f));
        return;
    }
    // The callback runs on later steps, when the view or label may be gone, so it holds references
    // and asks them each time instead of using this or t.
    Engine::Ref<ViewPlayController> self = this;
    Engine::Ref<Engine::TextLabel> label = t;
    // Whole amounts on the way (no flicker of cents), the exact one at the end; the
    // text is written when the amount shown changes, not each step.
    bool written = false;
    // The flag is needed because 0 is also a real amount: a count starting at 0 shows 0 first,
    // which equals writtenAmount, and would be skipped without it.
    float writtenAmount = 0;
    // When shownMoney_ is -1 the tween climbs from -1, but this lower bound of 0 keeps the steps
    // on the way from showing a negative amount.
    const float from = shownMoney_ < 0 ? 0.0f : shownMoney_;
    Engine::Tween::Float(*t, shownMoney_, f, kMoneyCountSeconds,
                         [self, label, from, f, written, writtenAmount](float v) mutable {
                             float shown = CountStep(from, f, v);
                             if (ViewPlayController* c = self.Get()) c->shownMoney_ = shown;
                             if (written && shown == writtenAmount) return;
                             written = true;
                             writtenAmount = shown;
                             if (Engine::TextLabel* l = label.Get())
                                 l->SetText(LevelRun::GetPriceWithTags(shown));
                         })
        .SetEase(Engine::Ease::OutQuad);
}

float ViewPlayController::CountStep(float from, float to, float v) {
    if (v >= to) return to;
    // Never below where it started (a start with cents stays put until the next
    // whole amount above it).
    return std::max(from, std::floor(v));
}

void ViewPlayController::OnStorageMoneyAmountChanged(float f) {
    ShowMoney(f);
    if (Engine::RectTransform* icon = trMoneyIcon.Get()) {
        // Finishes a punch still running before another begins, so quick changes do not pile up on
        // the icon's scale. This also happens with reduced motion on.
        Engine::Tween::CompleteAll(icon->GetTransform(), false);
        if (!ReducedMotion::IsOn())
            Engine::Tween::PunchScale(icon->GetTransform(), {0.1f, 0.1f, 0.1f}, 0.25f, 10, 1);
    }
    // The buttons read the stored levels at this moment, so a purchase has to store its level
    // before the money change is announced for the new level and next price to appear here.
    UpdateMetaPanel();
}

// At level 4 the two labels read "LEVEL 4" and "5"; only the first carries the prefix.
void ViewPlayController::UpdateLevelLabels() {
    LevelData* d = LevelRun::Data();
    if (!d) return;
    int n = d->nLevelNumber;
    if (Engine::TextLabel* t = textLevelFrom.Get()) t->SetText(strLevelPrefix + std::to_string(n));
    if (Engine::TextLabel* t = textLevelTo.Get()) t->SetText(std::to_string(n + 1));
}

// A rematch is treated like any new game. The level number is read right here, so it must be set
// before the event is raised.
void ViewPlayController::OnPrepareNewGame(bool) {
    UpdateLevelLabels();
    PlaceProgress(false);
}

void ViewPlayController::PlaceProgress(bool running) {
    Engine::RectTransform* row = trProgress.Get();
    Engine::RectTransform* place = (running ? trProgressRunPlace : trProgressStartPlace).Get();
    // A row already in its place is left alone, so callers may ask for the same place repeatedly.
    if (!row || !place || row->GetTransform().Parent() == &place->GetTransform()) return;
    row->GetTransform().SetParent(&place->GetTransform(), false);
    // Comes after the move, because it is the new parent that the row has to fill.
    row->Stretch();
}

void ViewPlayController::OnStartGame() {
    // ShowControlsHelpers is a coroutine, so its result is handed to StartSequence to be run.
    StartSequence(ShowControlsHelpers(true));
}

void ViewPlayController::OnScoreValueChanged() {
    LevelData* d = LevelRun::Data();
    if (Engine::TextLabel* t = textScore.Get(); t && d) t->SetText(std::to_string(d->nScore));
    // Only 0 hides the panel; a negative score would show it. Label and panel are tested apart, so
    // either works without the other.
    if (Engine::GameObject* panel = goScorePanel.Get(); panel && d)
        panel->SetActive(d->nScore != 0);
}

void ViewPlayController::OnLevelProgressValueChanged(float fMin, float fMax, float fVal) {
    Engine::Slider* s = sliderLevelProgress.Get();
    if (!s) return;
    // The range goes in before the value, so SetValue meets the new bounds and not those of the
    // previous report.
    s->SetMinValue(fMin);
    s->SetMaxValue(fMax);
    s->SetValue(fVal);
}

// Leaves the panel and the row as OnShow does when the run has already started; a change to one
// belongs in the other.
void ViewPlayController::OnFirstTouchOccured() {
    SetActive(trMetaPanelLevelStart.Get(), false);
    PlaceProgress(true);
    StartSequence(ShowControlsHelpers(false));
}

// Nothing is awaited, so once started it runs to its end in one go.
Engine::Sequence ViewPlayController::ShowControlsHelpers(bool bShow) {
    Engine::GameObject* overlay = goControlsHelpers.Get();
    if (!overlay) co_return;
    if (!bShow) {
        overlay->SetActive(false);
        co_return;
    }
    // Until the first touch hides it: a player who opens the settings first still
    // finds it when they come back.
    overlay->SetActive(true);
}

}  // namespace Tavrik
