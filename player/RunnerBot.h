#pragma once
// A player made of code, for tests, balance runs and soak runs. It plays through the
// same input a person uses: it presses on the play field to start a level, keeps the
// finger down and drags sideways towards the best lane ahead (collectibles it can
// take, away from obstacles and from rivals stronger than it), and on the finish view
// presses T (the view's play key) to go on, so a lost level is retried as the game
// does. It reads the scene as it is (the character, the objects on the road), never
// the level generator.
//
// Feed() runs once per frame in the engine's input stage (Engine::AddInputSource).
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Random.h"
#include "platform/Ref.h"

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

    void Feed();

    // The lane the bot steers to now (metres from the road's centre) and the levels it
    // has started (for tests).
    float TargetOffset() const { return target_; }
    int LevelsStarted() const { return started_; }

    // Lane scores for a character of `playerLevel` given what lies ahead: exposed so the
    // choice can be tested on its own. Each entry is a lateral offset and a value.
    struct Seen {
        float lateral;  // metres right of the road's centre
        float ahead;    // metres ahead of the character
        int kind;       // 0 collectible, 1 obstacle, 2 rival, 3 bonus road side
        int level;      // collectible's or rival's level, obstacle's damage
    };
    static float BestLane(const std::vector<Seen>& seen, int playerLevel, float current,
                          float lookAhead);

  private:
    // What the bot knows of the level's objects, gathered once per level.
    struct Known {
        Engine::Ref<Engine::Component> object;  // the object's controller
        int kind;
        bool blocked = false;  // a bonus road with a barrier on it: not worth taking
        Engine::Ref<Engine::Component> anchor;  // where it is pinned to a path, if it is
    };
    void Gather();
    void Steer(PlayerController& player);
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
    bool gathered_ = false;
    bool tapping_ = false;
    int purchases_ = 0;
    // The upgrade buttons in buying order, looked up once per level.
    std::vector<Engine::Ref<MetaButtonController>> upgrades_;
    bool upgradesFound_ = false;
    float lookScale_ = 1;
    Engine::RandomStream random_{0xb07};
};

}  // namespace Tavrik
