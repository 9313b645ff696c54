#include "screens/ViewFinishController.h"

#include "game-flow/GameMotor.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelData.h"
#include "game-flow/LevelRun.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/input/Input.h"
#include "platform/ui/ScreenView.h"
#include "platform/ui/TextLabel.h"
#include "storage/InventoryManager.h"
#include "storage/StorageEventsManager.h"

namespace Tavrik {

namespace {
float Money() {
    InventoryManager* inv = InventoryManager::Instance();
    return inv ? inv->GetMoneyAmount() : 0.0f;
}
}  // namespace

ViewFinishController::ViewFinishController() {
    wantsFrame_ = true;
    hasHideReaction_ = false;
}

void ViewFinishController::OnEnable() {
    if (LevelController* hub = LevelRun::Hub()) {
        hub->OnLevelFailed.Subscribe(this, &ViewFinishController::OnLevelFailed);
        hub->OnLevelCompleted.Subscribe(this, &ViewFinishController::OnLevelCompleted);
        hub->OnLevelDraw.Subscribe(this, &ViewFinishController::OnLevelDraw);
        subscribedHub_ = hub;
    }
    if (GameMotor* motor = GameMotor::Instance()) {
        motor->OnStartGame.Subscribe(this, &ViewFinishController::OnStartGame);
        subscribedMotor_ = motor;
    }
    if (StorageEventsManager* s = StorageEventsManager::Instance()) {
        s->OnStorageMoneyAmountChanged.Subscribe(
            this, &ViewFinishController::OnStorageMoneyAmountChanged);
        subscribedStorage_ = s;
    }
    lastMoney_ = Money();
}

void ViewFinishController::OnDisable() {
    if (LevelController* hub = subscribedHub_.Get()) {
        hub->OnLevelFailed.Unsubscribe(this, &ViewFinishController::OnLevelFailed);
        hub->OnLevelCompleted.Unsubscribe(this, &ViewFinishController::OnLevelCompleted);
        hub->OnLevelDraw.Unsubscribe(this, &ViewFinishController::OnLevelDraw);
    }
    if (GameMotor* motor = subscribedMotor_.Get())
        motor->OnStartGame.Unsubscribe(this, &ViewFinishController::OnStartGame);
    if (StorageEventsManager* s = subscribedStorage_.Get())
        s->OnStorageMoneyAmountChanged.Unsubscribe(
            this, &ViewFinishController::OnStorageMoneyAmountChanged);
    subscribedHub_.Reset();
    subscribedMotor_.Reset();
    subscribedStorage_.Reset();
}

void ViewFinishController::OnFrame() {
    Engine::ScreenView* v = view.Get();
    bool shown = v && (v->IsVisible() || v->IsShowing());
    if (shown && Engine::Input::GetKeyDown(Engine::Key::T)) OnButtonPlayClick();
}

void ViewFinishController::OnShow() {
    ReportScreenVisit(screenName);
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
}

void ViewFinishController::OnLevelCompleted() {
    isRematch = false;
    if (Engine::GameObject* lose = losePanelScreen.Get()) lose->SetActive(false);
    if (Engine::GameObject* win = winPanelScreen.Get()) win->SetActive(true);
    screenName = AnalyticsManager::ScreenName::Win;
    if (Engine::TextLabel* t = textWinTitle.Get())
        if (LevelData* d = LevelRun::Data()) t->SetText("LEVEL " + std::to_string(d->nLevelNumber));
    WriteEarnings();
}

void ViewFinishController::OnLevelDraw() {
    screenName = AnalyticsManager::ScreenName::Lose;
}

void ViewFinishController::OnStartGame() {
    fRunEarnings = 0;
    lastMoney_ = Money();
}

void ViewFinishController::OnStorageMoneyAmountChanged(float f) {
    // Spending (upgrades) is not earning; the podium may still pay after the result.
    if (f > lastMoney_) fRunEarnings += f - lastMoney_;
    lastMoney_ = f;
    WriteEarnings();
}

void ViewFinishController::WriteEarnings() {
    if (Engine::TextLabel* t = textEarnings.Get())
        t->SetText("+" + LevelRun::GetPriceWithTags(fRunEarnings));
}

}  // namespace Tavrik
