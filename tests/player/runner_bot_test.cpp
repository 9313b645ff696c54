#include <doctest/doctest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game-flow/GameMotor.h"
#include "platform/Time.h"
#include "support/GameSceneWorld.h"
#include "tools/RunnerBot.h"

using namespace Tavrik;
using Seen = RunnerBot::Seen;

namespace {
constexpr float kNone = 99;  // no check of the plan further on

Seen Rival(float lateral, float ahead, int level, float closing, float halfWidth = 0) {
    Seen s{lateral, ahead, 2, level};
    s.closing = closing;
    s.halfWidth = halfWidth;
    return s;
}
Seen Pusher(float lateral, float ahead, int damage, float halfWidth = 0) {
    Seen s{lateral, ahead, 1, damage};
    s.pushesBack = true;
    s.halfWidth = halfWidth;
    return s;
}
}  // namespace

TEST_CASE("the bot's lane: what it can take, away from what would hurt or end the run") {
    struct Row {
        const char* name;
        std::vector<Seen> seen;
        int level;
        float current, lane;
        // Optionally, where the plan has the character `at` metres on: in `laneAt`, or
        // anywhere but `notAt`.
        float at = 0, laneAt = kNone, notAt = kNone;
    };
    const Row rows[] = {
        {"nothing ahead: stays", {}, 10, 2.75f, 2.75f},
        {"a collectible on the right, taken early", {{2.75f, 12, 0, 3}}, 10, 0, 2.75f, 12, 2.75f},
        {"too far ahead to matter yet", {{2.75f, 40, 0, 3}}, 10, 0, 0},
        {"behind it: gone", {{2.75f, -3, 0, 3}}, 10, 0, 0},
        {"an obstacle in its lane", {{0, 10, 1, 2}}, 10, 0, -2.75f, 10, kNone, 0},
        {"dodges an obstacle and comes back for what lies behind it",
         {{0, 10, 1, 2}, {0, 14, 0, 3}, {0, 16, 0, 3}, {0, 18, 0, 3}},
         10,
         0,
         -2.75f,
         16,
         0},
        {"an obstacle worth running through for what lies around it",
         {{0, 10, 1, 2}, {0, 8.2f, 0, 6}, {0, 9, 0, 6}, {0, 10, 0, 6}, {0, 11, 0, 6}},
         10,
         0,
         0,
         10,
         0},
        {"an obstacle that would end the run is never run into",
         {{0, 10, 1, 12}, {0, 13, 0, 30}, {2.75f, 8, 1, 3}, {-2.75f, 8, 1, 4}},
         10,
         0,
         0,
         10,
         kNone,
         0},
        {"a weaker rival is taken", {{-2.75f, 15, 2, 8}}, 10, 0, -2.75f},
        {"an equal rival is taken", {{-2.75f, 15, 2, 10}}, 10, 0, -2.75f},
        {"a stronger rival is avoided", {{0, 15, 2, 14}, {2.75f, 20, 0, 1}}, 10, 0, 2.75f},
        {"a side barrier blocks the outer lane", {{4.25f, 9, 1, 3}}, 10, 2.75f, 0},
        // Seen on a long level: a crusher ahead on the right, a bar further on the
        // left, and between them a much stronger rival that the character is about
        // to overtake. Left now, past the rival, then the centre before the bar.
        {"one thing now and the next later, not the least bad lane for both",
         {Pusher(4.25f, 6, 3, 1.15f), Pusher(-2.75f, 16, 4, 1.35f),
          Rival(0, 3.8f, 49, 1.5f, 0.67f)},
         12,
         -2.75f,
         -2.75f,
         16,
         0},
        // A rival met later than it stands: it runs ahead of the character.
        {"a stronger rival running ahead is met further on than it stands",
         {Rival(0, 8, 30, 1.5f), {0, 8.5f, 0, 3}},
         10,
         0,
         0,
         12,
         kNone,
         0},
        // Wide things reach further across: a big rival in the centre blocks a
        // character on the lane beside it only if it is that wide.
        {"a rival's own width counts", {Rival(1.375f, 10, 40, 1, 0.6f)}, 10, 2.75f, 2.75f},
        {"a wider rival's width counts, two lanes away in time",
         {Rival(1.375f, 10, 40, 1, 1.2f)},
         10,
         2.75f,
         0,
         10,
         -2.75f},
    };
    for (const Row& r : rows) {
        CAPTURE(std::string(r.name));
        CHECK(RunnerBot::BestLane(r.seen, r.level, r.current, 28) == r.lane);
        std::vector<float> plan = RunnerBot::PlanLanes(r.seen, r.level, r.current, 28);
        REQUIRE(plan.size() == 14);
        float there = plan[static_cast<size_t>(r.at / RunnerBot::kPlanCell)];
        if (r.laneAt != kNone) CHECK(there == r.laneAt);
        if (r.notAt != kNone) CHECK(there != r.notAt);
    }
}

TEST_CASE("on the finish view the bot presses its play key after a second, at any frame time") {
    for (float dt : {1.0f / 60.0f, 0.1f, 1.0f / 30.0f}) {
        CAPTURE(dt);
        Testing::GameSceneWorld g;
        g.world.dt = dt;
        RunnerBot bot;
        g.step();
        g.hub().FailLevel();
        REQUIRE(GameMotor::Instance()->GetState() == GameState::FINISHED);
        double finishedAt = Engine::Time::TimeSinceStart();
        double restartedAt = -1;
        for (int i = 0; i < static_cast<int>(10 / dt) && restartedAt < 0; ++i) {
            bot.Feed();
            g.step();
            if (GameMotor::Instance()->GetState() != GameState::FINISHED)
                restartedAt = Engine::Time::TimeSinceStart();
        }
        REQUIRE(restartedAt > 0);
        CHECK(restartedAt - finishedAt >= 0.9);
        CHECK(restartedAt - finishedAt <= 1.3);
    }
}
