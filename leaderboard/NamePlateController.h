#pragma once
// A name plate of the leaderboard: a name label and a rank number ("#" and the
// number), in a rectangle of the board. The board's flow moves the plates through
// idle -> accelerating (canGoDown, until the board's move time has passed) ->
// slowing (canSlowDown, until the speed turns negative) -> stopped (OnFlowStop) ->
// idle. The plates hear the board only through the level hub's events.
//
// Both kinds remember their name and number in the preference store under keys made
// of a prefix and the plate's namePlateIndex at creation. Disabling a plate puts it
// back in its place and re-reads what is stored.
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace Tavrik {

namespace Engine {
class RectTransform;
class TextLabel;
}  // namespace Engine

class LeaderBoardController;

class NamePlateController : public Engine::Component {
  public:
    // The stored number under `key` (or `fallback` when there is none), brought into the
    // range a board counts in, 1 .. kMaxStoredNumber, with one line when it was not (an
    // edited or damaged store must not overflow the board's arithmetic).
    static constexpr int kMaxStoredNumber = 1000000000;
    static int ReadStoredNumber(const std::string& key, int fallback);

    static constexpr const char* strYou = "You";
    static constexpr const char* strSharp = "#";
    static constexpr const char* strEnemy = "Enemy";
    static constexpr const char* strPlayer = "Player";
    static constexpr const char* strName = "Name";
    static constexpr const char* strNumber = "Number";
    static constexpr float speedModifierMultiplier = 2000.0f;  // units per second squared
    static constexpr float speedModifierLimit = 3000.0f;       // acceleration stops above

    // Set in the scene.
    Engine::Ref<LeaderBoardController> leaderBoardController;
    Engine::Ref<Engine::TextLabel> numberText;
    Engine::Ref<Engine::TextLabel> nameText;
    int namePlateIndex = 0;

    int playerPrefIndexKey = 0;
    std::string name;
    int number = 0;
    int startIndex = 0;  // no behaviour
    std::string numberPrefKey;
    std::string namePrefKey;
    bool isInitializedBefore = false;
    bool canGoDown = false;
    bool canSlowDown = false;
    bool isProgressionStateTriggered = false;
    float speedModifier = 0;
    Engine::Vec2 endGoalPos{0, -410};
    Engine::Vec2 startGoalPos{0, 400};
    Engine::Vec2 startPos;
    Engine::Ref<Engine::RectTransform> rectTransform;
    float _moveTimer = 0;

    NamePlateController();

    const std::string& GetNumberPrefKey() const { return numberPrefKey; }

    virtual void OnFlowStop() = 0;
    virtual void OnLeaderBoardFlowStarted();
    void OnSkipButtonTriggered();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;  // the flow's speed

    // Takes the stored name and number when present.
    void GetPreviousValues();
    void SetTexts();
    void ResetPlate();
    // The count of the number label from one number to another.
    void CountNumber(int from, int to, float duration);
    // Frame time and the board's move time, for the motion.
    float MoveTime() const;
    void SetValues();

  private:
    void GetPreviousName();
    void GetPreviousNumber();
    void IncreaseSpeedModifier();
    void DecreaseSpeedModifier();
    void StopPreviousMovement();
};

// The player rank the run data holds for the rivals (LevelData.playerScoreNumber).
int LeaderBoardPlayerScoreNumber();

}  // namespace Tavrik
