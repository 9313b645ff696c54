#pragma once
// Switches the game's screens in answer to the game state machine: the loading view
// while a level is prepared, the play view alone while a run is on, the finish view
// alone once it has ended, the main view alone after the player left a run. Pausing,
// resuming, reviving and the finish-wait state change nothing here. The settings view
// is held but never switched by the manager. Reached as UIManager::Instance().
//
// Subscribes to GameMotor when enabled (GameMotor must exist by then), unsubscribes
// when disabled. Unset views are skipped.
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SingleInstance.h"

namespace Tavrik {

namespace Engine {
class ScreenView;
}

class UIManager : public Engine::Component, public Engine::SingleInstance<UIManager> {
  public:
    Engine::Ref<Engine::ScreenView> viewLoading;
    Engine::Ref<Engine::ScreenView> viewMain;
    Engine::Ref<Engine::ScreenView> viewPlay;
    Engine::Ref<Engine::ScreenView> viewFinish;
    Engine::Ref<Engine::ScreenView> viewSettings;

    UIManager();

    // Instantly when bInstantAction or the view's animation is off, else animated.
    void ShowView(Engine::ScreenView* uiview, bool bInstantAction = false);
    // Only a view whose component is active and enabled.
    void HideView(Engine::ScreenView* uiview, bool bInstantAction = false);
    void HideVisibleViews(bool bInstantAction = false);
    // Walks a copy of the visible list; unlike HideView it does not test activity.
    void HideVisibleViewsExcept(Engine::ScreenView* uiviewExcept, bool bInstantAction = false);
    void ShowSolo(Engine::ScreenView* uiview, bool bInstantAction = false);

  protected:
    void OnEnable() override;

  private:
    void OnPrepareNewGame(bool bIsRematch);
    void OnReadyToRun();
    void OnStartGame();
    void OnFinishGame(bool bWin);
    void OnExitGame();
};

}  // namespace Tavrik
