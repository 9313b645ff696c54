#pragma once
// One slot of a leaderboard: where a plate sits and the rank offset it gives to the
// rival plate that settles in it. Plain data set in the scene.
#include "platform/Math.h"

namespace Tavrik {

struct NamePlate {
    int index = 0;           // no behaviour
    int namePlateIndex = 0;  // rank offset from the player's number
    Engine::Vec2 startPos;   // anchored position in the board
    bool isTaken = false;    // claimed since the board was enabled
    bool isPlayer = false;   // no behaviour
};

}  // namespace Tavrik
