#pragma once
// The finish view: shown alone when a run has ended. The level result, which
// arrives before the finish event or in the same frame, picks its content: after a
// completed level the win content (the level's title, the money the run earned, the
// leaderboard, a Play button for the next level), after a failed one the lose content
// (an encouraging title picked from listQuotes, a Retry button that replays the
// level). A draw only reports itself as a loss.
//
// It stays enabled while its view is hidden, so that it hears the result. T on the
// keyboard acts as the Play button while the view is shown or showing.
#include <string>
#include <vector>

#include "feedback/AnalyticsManager.h"
#include "screens/ViewController.h"

namespace Tavrik {

namespace Engine {
class GameObject;
class TextLabel;
}  // namespace Engine

class LevelController;
class GameMotor;
class StorageEventsManager;

class ViewFinishController : public ViewController {
  public:
    AnalyticsManager::ScreenName screenName = AnalyticsManager::ScreenName::None;
    Engine::Ref<Engine::GameObject> winPanelScreen;
    Engine::Ref<Engine::GameObject> losePanelScreen;
    Engine::Ref<Engine::TextLabel> diamondText;  // declared; no behaviour
    bool isRematch = false;
    Engine::Ref<Engine::TextLabel> textHeaderTitle;  // lose title; may be unset
    std::vector<std::string> listQuotes;

    // Win content written by the game; each may be unset.
    Engine::Ref<Engine::TextLabel> textWinTitle;  // "LEVEL 7" of the level just won
    Engine::Ref<Engine::TextLabel> textEarnings;  // "+$1.20K": the money this run earned
    float fRunEarnings = 0;                       // credits to the wallet since the run started

    ViewFinishController();

    void OnShow() override;
    void OnButtonPlayClick();  // GameMotor.StartGameInstantly(isRematch)

    void OnLevelFailed();
    void OnLevelCompleted();
    void OnLevelDraw();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

  private:
    void OnStartGame();
    void OnStorageMoneyAmountChanged(float f);
    void WriteEarnings();

    float lastMoney_ = 0;
    Engine::Ref<LevelController> subscribedHub_;
    Engine::Ref<GameMotor> subscribedMotor_;
    Engine::Ref<StorageEventsManager> subscribedStorage_;
};

}  // namespace Tavrik
