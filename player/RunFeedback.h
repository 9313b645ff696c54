#pragma once
// What the player sees of the character's strength changing, on the character:
//
// - A number that rises from beside the character's level label when its level
//   changes in a run: "+N" for a collectible or a weaker rival taken, "-N" for an
//   obstacle or a stronger rival, the change the level really made (never below 0).
//   Short-lived: it rises and fades in 0.8 s, on the side of the label towards the
//   middle of the screen.
// - On the finish stretch, a counter just above the label with the strength left
//   (the run data's nPlayerFinishLevel), lowered as each line is paid, with the
//   line's "-N" beside it, on alternate sides; a shield that clears a line shows
//   "SHIELD" there. At the stop the counter shows the strength against the line
//   that stopped it, "11 < 13", in red.
//
// The numbers keep a least size on screen whatever the window, face the camera, and
// never overlap: a pop-up that would touch a newer one, the label, the counter or a
// rival's label on screen is lifted clear of it (and stays lifted), and none leaves
// the screen's sides.
//
// It only reads: it never raises the hub's events or changes the run. On the
// character's template; its labels are children of the character, kept at their
// own size whatever the character's scale.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace Tavrik {

namespace Engine {
class TextLabel;
class Camera;
}  // namespace Engine

class CharacterLevelBarController;
class LevelEndLineController;

class RunFeedback : public Engine::Component {
  public:
    RunFeedback();

    // The pop-up for a change of level: "+5", "-3"; empty for none.
    static std::string ChangeText(int delta);
    // The counter at the stop: the strength left against the line's level.
    static std::string StopText(int strength, int lineLevel);

    Engine::Color colGain{0.45f, 1.0f, 0.45f, 1};
    Engine::Color colLoss{1.0f, 0.32f, 0.3f, 1};
    Engine::Color colCounter{1.0f, 0.84f, 0.25f, 1};
    Engine::Color colShield{0.55f, 0.8f, 1.0f, 1};
    float fPopupLife = 0.8f;  // seconds
    // Least heights of the capitals on screen, in points.
    float fPopupMinCapPoints = 22;
    float fCounterMinCapPoints = 26;

    // Every pop-up as it is shown (its text and the label that shows it), for those
    // who want to follow them.
    Engine::Event<void(const std::string& text, Engine::TextLabel& label)> OnPopupShown;

    Engine::TextLabel* Counter() const { return counter_.Get(); }
    bool CounterShown() const;

    // Handlers (public so tests can drive them).
    void OnPrepareNewGame(bool bIsRematch);
    void OnFinishGame(bool bWin);
    void OnPlayerLevelChanged(int nLevel);
    void OnPlayerReachedRoadEnd(double dPercent);
    void OnPlayerStoppedAtLevelEndLine(LevelEndLineController* line, int nDamageLevel);

    // A thing's box on screen: its centre and half sizes in points, in the plane
    // facing the camera (x right, y up from the view's axis).
    struct ScreenBox {
        float x = 0, y = 0, hw = 0, hh = 0;
    };

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;
    void OnAfterFrame() override;

  private:
    // Where a pop-up rides: beside the level label or beside the finish counter.
    enum class Beside { Label, Counter };
    struct Popup {
        Engine::Ref<Engine::TextLabel> label;
        float age = -1;      // seconds; below 0 when free
        bool quick = false;  // a finish line's: shorter and lower, the lines come fast
        Beside beside = Beside::Label;
        int side = 1;              // +1 right of what it rides beside, -1 left
        float lift = 0;            // metres it was lifted to clear the others
        Engine::Vec2 block{0, 0};  // the text's width and height for a size of 1
    };
    void Show(const std::string& text, Engine::Color color, Beside beside, int side);
    void SetCounter(const std::string& text, Engine::Color color);
    bool Showing() const;  // the counter or a pop-up is up
    void ClearShown();     // the counter and every pop-up gone
    CharacterLevelBarController* Bar() const;
    int SideTowardsMiddle() const;
    static Engine::Vec2 BlockOf(const std::string& text);
    static bool LiveNow();
    // The other characters' level labels (rivals'), found again for each new pop-up.
    struct OtherLabel {
        Engine::Ref<CharacterLevelBarController> bar;
        std::string text;  // its text and its size at a size of 1, measured when it changes
        Engine::Vec2 block{0, 0};
    };
    void FindOtherLabels();

    std::vector<Popup> popups_;
    Engine::Ref<Engine::TextLabel> counter_;
    Engine::Vec2 counterBlock_{0, 0};
    mutable Engine::Ref<CharacterLevelBarController> bar_;
    std::string labelText_;  // the level label's text and its width at a size of 1
    float labelWidth_ = 0;
    std::vector<OtherLabel> others_;
    std::vector<ScreenBox> otherBoxes_;  // this frame's, kept to spare an allocation a frame
    bool othersStale_ = true;
    int finishTurn_ = 0;  // the finish lines' numbers take turns left and right
    int lastLevel_ = -1;
    int shownIndex_ = -1;  // the pop-up Show used last
    int recent_ = -1;      // the level change's pop-up that later ones may join
    int recentDelta_ = 0;
    bool live_ = false;  // in a run as of this frame's start
    bool onFinish_ = false;
    bool stopped_ = false;
    int lastStrength_ = 0;
    int lastShield_ = 0;
    float counterPunch_ = -1;
};

}  // namespace Tavrik
