#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "player/RunnerBot.h"

using namespace Tavrik;
using Seen = RunnerBot::Seen;

TEST_CASE("the bot's lane: what it can take, away from what would hurt or end the run") {
    struct Row {
        const char* name;
        std::vector<Seen> seen;
        int level;
        float current, lane;
    };
    const Row rows[] = {
        {"nothing ahead: stays", {}, 10, 2.75f, 2.75f},
        {"a collectible on the right", {{2.75f, 12, 0, 3}}, 10, 0, 2.75f},
        {"too far ahead to matter yet", {{2.75f, 40, 0, 3}}, 10, 0, 0},
        {"behind it: gone", {{2.75f, -3, 0, 3}}, 10, 0, 0},
        {"an obstacle in its lane", {{0, 10, 1, 2}}, 10, 0, -2.75f},
        {"an obstacle worth passing through for a lot",
         {{0, 10, 1, 2}, {0, 12, 0, 3}, {0, 14, 0, 3}, {0, 16, 0, 3}, {0, 18, 0, 3}},
         10,
         0,
         0},
        {"an obstacle that would end the run, whatever lies behind it",
         {{0, 10, 1, 12}, {0, 12, 0, 30}, {2.75f, 8, 1, 3}, {-2.75f, 8, 1, 4}},
         10,
         0,
         2.75f},
        {"a weaker rival is taken", {{-2.75f, 15, 2, 8}}, 10, 0, -2.75f},
        {"an equal rival is taken", {{-2.75f, 15, 2, 10}}, 10, 0, -2.75f},
        {"a stronger rival is avoided", {{0, 15, 2, 14}, {2.75f, 20, 0, 1}}, 10, 0, 2.75f},
        {"a side barrier blocks the outer lane", {{4.25f, 9, 1, 3}}, 10, 2.75f, 0},
    };
    for (const Row& r : rows) {
        CAPTURE(std::string(r.name));
        CHECK(RunnerBot::BestLane(r.seen, r.level, r.current, 28) == r.lane);
    }
}
