/*
 * Fills the finish view with a run's result and lets the player go on from it. During the run,
 * event handlers gather the money earned and the road progress; a won or lost level then picks the
 * panel, the title and isRematch, and OnShow plays the win's effects once the view is fully
 * visible. OnStartGame clears both sums, so it has to come before the run's own money and progress
 * events. WriteEarnings writes the earnings label, with counting_ choosing the amount it shows.
 */
#include "screens/ViewFinishController.h"

#include <algorithm>
#include <cmath>

#include "game-flow/GameMotor.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelData.h"
#include "game-flow/LevelRun.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/input/Input.h"
#include "platform/tween/Tween.h"
#include "platform/ui/ScreenView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "screens/ConfettiBurst.h"
#include "storage/InventoryManager.h"
#include "storage/PlayerStatsManager.h"
#include "storage/StorageEventsManager.h"

namespace Tavrik {

namespace {
float Money() {
    InventoryManager* inv = InventoryManager::Instance();
    return inv ? inv->GetMoneyAmount() : 0.0f;
}
}  // namespace

ViewFinishController::ViewFinishController() {
    // The base constructor turns frame calls off; the T key in OnFrame needs them.
    wantsFrame_ = true;
    hasHideReaction_ = false;
}

void ViewFinishController::OnEnable() {
    if (LevelController* hub = LevelRun::Hub()) {
        Own(hub->OnLevelFailed.Subscribe(this, &ViewFinishController::OnLevelFailed));
        Own(hub->OnLevelCompleted.Subscribe(this, &ViewFinishController::OnLevelCompleted));
        Own(hub->OnLevelDraw.Subscribe(this, &ViewFinishController::OnLevelDraw));
        Own(hub->OnLevelProgressValueChanged.Subscribe(
            this, &ViewFinishController::OnLevelProgressValueChanged));
    }
    if (GameMotor* motor = GameMotor::Instance())
        Own(motor->OnStartGame.Subscribe(this, &ViewFinishController::OnStartGame));
    if (StorageEventsManager* s = StorageEventsManager::Instance())
        Own(s->OnStorageMoneyAmountChanged.Subscribe(
            this, &ViewFinishController::OnStorageMoneyAmountChanged));
    // Taking the wallet as the baseline makes the first money event count only its change, not the
    // whole balance.
    lastMoney_ = Money();
}

void ViewFinishController::OnFrame() {
    Engine::ScreenView* v = view.Get();
    bool shown = v && (v->IsVisible() || v->IsShowing());
    if (shown && Engine::Input::GetKeyDown(Engine::Key::T)) OnButtonPlayClick();
}

void ViewFinishController::OnShow() {
    ReportScreenVisit(screenName);
    if (!won_) return;
    if (ConfettiBurst* c = confetti.Get()) c->Burst();
    // The earnings count up from nothing, in whole amounts, to the exact sum.
    Engine::TextLabel* t = textEarnings.Get();
    if (!t) return;
    // A count still running from an earlier show would write to the same label as the new one.
    Engine::Tween::KillAll(*t);
    counting_ = true;
    shownEarnings_ = 0;
    WriteEarnings();
    // The tween is attached to the label, not to this controller, so the callback goes through a
    // Ref and does nothing once the controller is gone.
    Engine::Ref<ViewFinishController> self = this;
    Engine::Tween::Float(*t, 0, 1, kEarningsCountSeconds, [self](float u) {
        ViewFinishController* c = self.Get();
        if (!c) return;
        // The sum is read at each step, so money paid during the count raises the target. With 250
        // earned, u at 0.75 shows 187.
        float total = c->fRunEarnings;
        c->shownEarnings_ = u < 1 ? std::floor(total * u) : total;
        // Cleared before the last write, so that WriteEarnings switches to fRunEarnings itself.
        if (u >= 1) c->counting_ = false;
        c->WriteEarnings();
    }).SetEase(Engine::Ease::OutQuad);
}

std::string ViewFinishController::ProgressText(float fraction) {
    float f = std::clamp(fraction, 0.0f, 1.0f);
    // The small addition makes up for float rounding: a product of 28.99999 reads 29 instead of
    // 28, while 99.9 still reads 99.
    int percent = static_cast<int>(std::floor(f * 100.0f + 1e-4f));
    return std::to_string(percent) + "% OF THE ROAD";
}

std::string ViewFinishController::BestLineText(int highscore) {
    return highscore > 0 ? "BEST LINE " + std::to_string(highscore) : std::string();
}

void ViewFinishController::OnLevelProgressValueChanged(float fMin, float fMax, float fVal) {
    // On a road from 50 to 250, a value of 178 gives 128 / 200 = 0.64. An empty range gives 0
    // instead of a division by zero. The result is not clamped here; WriteLoseDetails and
    // ProgressText do that.
    fRoadProgress = fMax > fMin ? (fVal - fMin) / (fMax - fMin) : 0;
}

void ViewFinishController::WriteLoseDetails() {
    if (Engine::TextLabel* t = textLoseProgress.Get()) t->SetText(ProgressText(fRoadProgress));
    if (Engine::Slider* s = sliderLoseProgress.Get())
        s->SetValue(std::clamp(fRoadProgress, 0.0f, 1.0f));
    if (Engine::TextLabel* t = textLoseBest.Get()) {
        PlayerStatsManager* stats = PlayerStatsManager::Instance();
        t->SetText(BestLineText(stats ? stats->GetHighscore() : 0));
    }
    if (Engine::TextLabel* t = textLoseTip.Get(); t && !listTips.empty()) {
        // A tip by level, so a retry of the same level shows the next one.
        LevelData* d = LevelRun::Data();
        // With five tips and the turn at 0, failing level 7 shows index 2 and failing it again
        // shows index 3. The turn is not reset between runs.
        int n = (d ? d->nLevelNumber : 0) + tipTurn_++;
        t->SetText(listTips[static_cast<size_t>(n) % listTips.size()]);
    }
}

void ViewFinishController::OnButtonPlayClick() {
    if (GameMotor* motor = GameMotor::Instance()) motor->StartGameInstantly(isRematch);
}

void ViewFinishController::OnLevelFailed() {
    isRematch = true;
    if (Engine::GameObject* win = winPanelScreen.Get()) win->SetActive(false);
    if (Engine::GameObject* lose = losePanelScreen.Get()) lose->SetActive(true);
    screenName = AnalyticsManager::ScreenName::Lose;
    if (Engine::TextLabel* title = textHeaderTitle.Get(); title && !listQuotes.empty()) {
        int i = Engine::Random::RandomInt(0, static_cast<int>(listQuotes.size()));
        title->SetText(listQuotes[static_cast<size_t>(i)]);
    }
    won_ = false;
    // Reads the progress and the high score as they stand now; later changes do not reach the lose
    // panel.
    WriteLoseDetails();
}

void ViewFinishController::OnLevelCompleted() {
    isRematch = false;
    if (Engine::GameObject* lose = losePanelScreen.Get()) lose->SetActive(false);
    if (Engine::GameObject* win = winPanelScreen.Get()) win->SetActive(true);
    screenName = AnalyticsManager::ScreenName::Win;
    if (Engine::TextLabel* t = textWinTitle.Get())
        if (LevelData* d = LevelRun::Data()) t->SetText("LEVEL " + std::to_string(d->nLevelNumber));
    won_ = true;
    // OnStartGame clears the sum without writing the label, so a win that earned nothing would
    // otherwise keep the previous run's amount until OnShow.
    WriteEarnings();
}

void ViewFinishController::OnLevelDraw() {
    screenName = AnalyticsManager::ScreenName::Lose;
}

void ViewFinishController::OnStartGame() {
    fRunEarnings = 0;
    fRoadProgress = 0;
    counting_ = false;
    // A count left running would go on writing the label during the new run.
    if (Engine::TextLabel* t = textEarnings.Get()) Engine::Tween::KillAll(*t);
    lastMoney_ = Money();
}

void ViewFinishController::OnStorageMoneyAmountChanged(float f) {
    // Spending (upgrades) is not earning; the podium may still pay after the result.
    if (f > lastMoney_) fRunEarnings += f - lastMoney_;
    // The baseline follows spending too: a wallet going from 100 to 80 and then to 95 has earned
    // 15.
    lastMoney_ = f;
    WriteEarnings();
}

void ViewFinishController::WriteEarnings() {
    // While the count runs it shows its own step; it ends on the exact sum.
    if (Engine::TextLabel* t = textEarnings.Get())
        t->SetText("+" + LevelRun::GetPriceWithTags(counting_ ? shownEarnings_ : fRunEarnings));
}

}  // namespace Tavrik
