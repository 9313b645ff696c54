/*
 * Turns GameMotor's events into views shown and hidden. Preparing a game shows the loading view
 * without hiding what is already there, and readiness takes away that view alone. Start, finish
 * and exit go through ShowSolo, which hides the other visible views first and then shows the
 * wanted one.
 */
#include "screens/UIManager.h"

#include "game-flow/GameMotor.h"
#include "platform/ui/ScreenView.h"

namespace Tavrik {

using Engine::ScreenView;

UIManager::UIManager() {
    wantsFrame_ = false;
    wantsAfterFrame_ = false;
}

void UIManager::OnEnable() {
    GameMotor* motor = GameMotor::Instance();
    if (!motor) return;
    Own(motor->OnPrepareNewGame.Subscribe(this, &UIManager::OnPrepareNewGame));
    Own(motor->OnReadyToRun.Subscribe(this, &UIManager::OnReadyToRun));
    Own(motor->OnStartGame.Subscribe(this, &UIManager::OnStartGame));
    Own(motor->OnFinishGame.Subscribe(this, &UIManager::OnFinishGame));
    Own(motor->OnExitGame.Subscribe(this, &UIManager::OnExitGame));
}

void UIManager::ShowView(ScreenView* uiview, bool bInstantAction) {
    if (!uiview) return;
    uiview->Show(bInstantAction || !uiview->IsShowAnimationEnabled());
}

void UIManager::HideView(ScreenView* uiview, bool bInstantAction) {
    if (!uiview || !uiview->IsActiveAndEnabled()) return;
    uiview->Hide(bInstantAction || !uiview->IsHideAnimationEnabled());
}

void UIManager::HideVisibleViews(bool bInstantAction) {
    for (ScreenView* v : ScreenView::VisibleViews())
        v->Hide(bInstantAction || !v->IsHideAnimationEnabled());
}

void UIManager::HideVisibleViewsExcept(ScreenView* uiviewExcept, bool bInstantAction) {
    // VisibleViews() is a copy: hiding takes a view off the service's own list.
    for (ScreenView* v : ScreenView::VisibleViews())
        if (v != uiviewExcept) v->Hide(bInstantAction || !v->IsHideAnimationEnabled());
}

// The wanted view is left out of the hiding, so one that is already visible is not hidden and
// shown again. A null view returns before anything is hidden, so an unset view leaves the screen
// as it was instead of empty.
void UIManager::ShowSolo(ScreenView* uiview, bool bInstantAction) {
    if (!uiview) return;
    HideVisibleViewsExcept(uiview, bInstantAction);
    ShowView(uiview, bInstantAction);
}

void UIManager::OnPrepareNewGame(bool) {
    ShowView(viewLoading.Get(), false);
}

void UIManager::OnReadyToRun() {
    HideView(viewLoading.Get(), false);
}

void UIManager::OnStartGame() {
    ShowSolo(viewPlay.Get(), false);
}

// The win flag is ignored here because ViewFinishController picks the content from the level
// result.
void UIManager::OnFinishGame(bool) {
    ShowSolo(viewFinish.Get(), false);
}

void UIManager::OnExitGame() {
    ShowSolo(viewMain.Get(), false);
}

}  // namespace Tavrik
