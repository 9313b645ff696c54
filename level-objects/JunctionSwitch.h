#pragma once
// The game's data on a junction node between the road and a bonus road: which
// pairs of the node's connections the character may cross between, and in which
// direction of travel. The movement reads it when its follower passes the node;
// a bridge that switched the character is turned off for the rest of the level.
// Sits on the junction node's scene object (or in the node's data slot).
#include <vector>

#include "platform/Component.h"

namespace Tavrik {

class JunctionSwitch : public Engine::Component {
  public:
    struct Bridge {
        // Values equal those of the path follower's directions.
        enum class Direction : int { Forward = 1, Backward = -1, None = 0 };

        bool active = true;                         // may still be used
        int a = 0;                                  // one connection of the node
        Direction aDirection = Direction::Forward;  // travel that leads onto a
        int b = 0;                                  // the other connection
        Direction bDirection = Direction::Forward;  // travel that leads onto b
    };

    JunctionSwitch() { wantsFrame_ = wantsAfterFrame_ = false; }

    std::vector<Bridge> bridges;

    // Keeps every bridge's a and b inside 0 .. connectionCount - 1 (negative ones
    // become 0), as the level editor does when a node changes.
    void ClampBridges(int connectionCount) {
        int last = connectionCount > 0 ? connectionCount - 1 : 0;
        for (Bridge& br : bridges) {
            br.a = br.a < 0 ? 0 : (br.a > last ? last : br.a);
            br.b = br.b < 0 ? 0 : (br.b > last ? last : br.b);
        }
    }
};

}  // namespace Tavrik
