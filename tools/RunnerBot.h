#pragma once
// A player made of code, for tests, balance runs and soak runs. It plays through the
// same input a person uses: it presses on the play field to start a level, keeps the
// finger down and drags sideways towards the best lane ahead (collectibles it can
// take, away from obstacles and from rivals stronger than it), and on the finish view
// presses T (the view's play key) to go on, so a lost level is retried as the game
// does. It reads the scene as it is (the character, the objects on the road), never
// the level generator.
//
// It plays as one of three players (SetSkill): the planner above (perfect); a human-like
// player who reacts a quarter second late, looks less far ahead and aims roughly, from a
// seed so that a run replays (human); one who touches once and never steers (idle).
//
// Feed() runs once per frame in the engine's input stage (Engine::AddInputSource).
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Random.h"
#include "platform/Ref.h"
#include "platform/path/SplinePath.h"

namespace Tavrik {

class MetaButtonController;
class PlayerController;

class RunnerBot {
  public:
    // How far ahead the bot looks, in metres along the road, and how fast its finger may
    // move, in screen points per second.
    float fLookAhead = 28;
    float fMaxFingerSpeed = 2400;
    // Seconds the bot waits on a new level before its first touch, as a person would
    // (the level's objects are laid one frame after it starts).
    float fStartDelay = 0.75f;
    // Upgrades bought before a level's first touch, at most (while affordable).
    int nMaxPurchasesPerLevel = 3;

    enum class Skill { Perfect, Human, Idle };
    // "perfect", "human" or "idle"; anything else is Perfect.
    static Skill SkillFromName(const std::string& name);
    // Chooses the player and seeds its choices (seed 1 is the perfect bot's own stream).
    // Human also sets its look-ahead and finger speed to a person's.
    void SetSkill(Skill skill, uint64_t seed = 1);
    Skill GetSkill() const { return skill_; }

    // The human-like player: seconds between seeing a change of plan and acting on it,
    // and the most its aim misses the lane it means, in metres (drawn anew with each
    // new plan).
    float fReactionDelay = 0.25f;
    float fAimError = 0.6f;
    float fHumanLookAhead = 16;
    float fHumanFingerSpeed = 1400;

    void Feed();

    // The lane the bot steers to now (metres from the road's centre) and the levels it
    // has started (for tests).
    float TargetOffset() const { return target_; }
    int LevelsStarted() const { return started_; }

    // The lane to steer to now for a character of `playerLevel` given what lies ahead:
    // exposed so the choice can be tested on its own. The bot plans a path through the
    // next `lookAhead` metres, one lane per two metres at most (about as fast as a
    // finger moves it), so it can dodge one thing now and take or dodge the next one
    // later, instead of settling for the lane that is least bad over the whole stretch.
    struct Seen {
        float lateral;  // metres right of the road's centre
        float ahead;    // metres ahead of the character
        int kind;       // 0 collectible, 1 obstacle, 2 rival, 3 bonus road side
        int level;      // collectible's or rival's level, obstacle's damage
        // Half its width across the road (0: a lane's worth, 1.6 m with the character).
        float halfWidth = 0;
        // How much further the character runs before it meets the thing than `ahead`:
        // 1 for what stands still; a rival running ahead at speed v meets a character
        // at speed V after ahead * V / (V - v); 0 for one it never catches.
        float closing = 1;
        bool pushesBack = false;  // an obstacle that throws the character back
    };
    // The memory a plan is made in, kept from plan to plan so planning allocates
    // nothing once it has grown to the look-ahead.
    struct PlanScratch {
        std::vector<std::array<float, 3>> worth, best;
        std::vector<float> lanes;
    };
    static float BestLane(const std::vector<Seen>& seen, int playerLevel, float current,
                          float lookAhead, float playerHalfWidth = 0.45f);
    static float BestLane(const std::vector<Seen>& seen, int playerLevel, float current,
                          float lookAhead, float playerHalfWidth, PlanScratch& scratch);
    // The whole plan: the lane for each kPlanCell metres of road ahead (BestLane is
    // its first entry).
    static constexpr float kPlanCell = 2.0f;
    static std::vector<float> PlanLanes(const std::vector<Seen>& seen, int playerLevel,
                                        float current, float lookAhead,
                                        float playerHalfWidth = 0.45f);
    // The same, made in `scratch`; the plan is scratch.lanes.
    static const std::vector<float>& PlanLanes(const std::vector<Seen>& seen, int playerLevel,
                                               float current, float lookAhead,
                                               float playerHalfWidth, PlanScratch& scratch);

  private:
    // What the bot knows of the level's objects, gathered once per level.
    struct Known {
        Engine::Ref<Engine::Component> object;  // the object's controller
        int kind = 0;
        bool blocked = false;  // a bonus road with a barrier on it: not worth taking
        Engine::Ref<Engine::Component> anchor;  // where it is pinned to a path, if it is
        Engine::Ref<Engine::Component> volume;  // its trigger volume, if it has one
        float halfWidth = 0, shift = 0;         // of that volume across the road
        bool pushesBack = false;                // an obstacle that throws the character back
        // Where its anchor held it when gathered: things pinned to the road stay put,
        // so what is far behind or ahead is passed over without reaching into it.
        const Engine::SplinePath* anchorPath = nullptr;
        double anchorPercent = 0;
    };
    void Gather();
    void Steer(PlayerController& player);
    float PlayerHalfWidth() const;
    std::vector<Seen> Look(PlayerController& player) const;
    void PressPlayField();
    void FindUpgradeButtons();
    void BuyUpgrade();
    void Release();

    bool down_ = false;
    Engine::Vec2 finger_;  // pixels
    float target_ = 0;
    int started_ = 0;
    uint64_t finishedSince_ = 0;
    double playingSince_ = -1;
    Engine::Ref<PlayerController> player_;
    std::vector<Known> known_;
    PlanScratch plan_;
    Engine::Ref<Engine::Component> playerVolume_;
    bool gathered_ = false;
    bool tapping_ = false;
    int purchases_ = 0;
    // The upgrade buttons in buying order, looked up once per level.
    std::vector<Engine::Ref<MetaButtonController>> upgrades_;
    bool upgradesFound_ = false;
    float lookScale_ = 1;
    static constexpr int kSeedBase = 0xb07;
    Engine::RandomStream random_{kSeedBase};
    Skill skill_ = Skill::Perfect;
    // The human-like player's plans, in the order it made them, not yet acted on.
    struct Intent {
        double time;
        float target;
    };
    std::deque<Intent> intents_;
    float intended_ = 0;  // the lane of its latest plan, before aim
    bool touchedOnce_ = false;
};

}  // namespace Tavrik
