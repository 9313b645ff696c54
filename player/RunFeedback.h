#pragma once
// What the player sees of the character's strength changing, on the character:
//
// - A number that rises from the character when its level changes in a run: "+N"
//   for a collectible or a weaker rival taken, "-N" for an obstacle or a stronger
//   rival, the change the level really made (never below 0). Short-lived: it rises
//   and fades in 0.8 s.
// - On the finish stretch, a counter over the character with the strength left (the
//   run data's nPlayerFinishLevel), lowered as each line is paid, with the line's
//   "-N" over the broken block; a shield that clears a line shows "SHIELD" there. At
//   the stop the counter shows the strength against the line that stopped it,
//   "11 < 13", in red.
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

class GameMotor;
class LevelController;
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

    // Every pop-up as it is shown (its text and world position), for those who
    // want to follow them.
    Engine::Event<void(const std::string& text, Engine::Vec3 where)> OnPopupShown;

    Engine::TextLabel* Counter() const { return counter_.Get(); }
    bool CounterShown() const;

    // Handlers (public so tests can drive them).
    void OnPrepareNewGame(bool bIsRematch);
    void OnPlayerLevelChanged(int nLevel);
    void OnPlayerReachedRoadEnd(double dPercent);
    void OnPlayerStoppedAtLevelEndLine(LevelEndLineController* line, int nDamageLevel);

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
    void OnAfterFrame() override;

  private:
    struct Popup {
        Engine::Ref<Engine::TextLabel> label;
        float age = -1;       // seconds; below 0 when free
        bool follows = true;  // rides with the character, else stays where it was shown
        bool quick = false;   // a finish line's: shorter and lower, the lines come fast
        Engine::Vec3 at;      // offset from the character, or the world spot
    };
    void Show(const std::string& text, Engine::Color color, bool follows, Engine::Vec3 at);
    void SetCounter(const std::string& text, Engine::Color color);
    void Place(Engine::TextLabel& label, Engine::Vec3 world, float size, Engine::Camera* cam);
    Engine::Vec3 BlockAhead() const;
    static bool LiveNow();

    std::vector<Popup> popups_;
    Engine::Ref<Engine::TextLabel> counter_;
    mutable int blockTurn_ = 0;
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
    Engine::Ref<GameMotor> subscribedMotor_;
    Engine::Ref<LevelController> subscribedHub_;
};

}  // namespace Tavrik
