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
class Slider;
}  // namespace Engine

class ConfettiBurst;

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
    // Counts the earnings up when the win shows; may be none.
    Engine::Ref<ConfettiBurst> confetti;  // bursts when the win shows (not with reduced motion)
    static constexpr float kEarningsCountSeconds = 1.0f;

    // Lose content written by the game; each may be unset.
    Engine::Ref<Engine::TextLabel> textLoseProgress;  // "64% OF THE ROAD"
    Engine::Ref<Engine::Slider> sliderLoseProgress;   // the same as a bar
    Engine::Ref<Engine::TextLabel> textLoseBest;      // "BEST LINE 13"
    Engine::Ref<Engine::TextLabel> textLoseTip;       // one short tip
    std::vector<std::string> listTips;
    float fRoadProgress = 0;  // how far along the road the run got, 0..1

    // "64% OF THE ROAD" for 0.64; the fraction is clamped to 0..1 and rounded down, so
    // a run that fell short of the end never reads 100%.
    static std::string ProgressText(float fraction);
    // "BEST LINE 13", or "" before any finish line was reached.
    static std::string BestLineText(int highscore);

    ViewFinishController();

    void OnShow() override;
    void OnButtonPlayClick();  // GameMotor.StartGameInstantly(isRematch)

    void OnLevelFailed();
    void OnLevelCompleted();
    void OnLevelDraw();

  protected:
    void OnEnable() override;
    void OnFrame() override;

  private:
    void OnStartGame();
    void OnStorageMoneyAmountChanged(float f);
    void OnLevelProgressValueChanged(float fMin, float fMax, float fVal);
    void WriteEarnings();
    void WriteLoseDetails();

    bool won_ = false;
    int tipTurn_ = 0;
    bool counting_ = false;  // the win's earnings are counting up
    float shownEarnings_ = 0;

    float lastMoney_ = 0;
};

}  // namespace Tavrik
