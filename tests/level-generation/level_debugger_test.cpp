/*
 * Feeds key presses to a LevelDebugger frame by frame and checks which level-end events reach the
 * hub. The world is stepped once before recording or subscribing, so start-up is over by the time
 * keys go down. Keys stay down across a step, because that is when the component reads them.
 */
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "level-generation/LevelDebugger.h"
#include "support/FlowWorld.h"

using namespace Tavrik;
using namespace Tavrik::Testing;
using Engine::Input;
using Engine::Key;
using Strings = std::vector<std::string>;

TEST_CASE("L fails and W completes the level; the hub lets only the first act") {
    struct Row {
        const char* what;
        std::vector<std::vector<Key>> frames;  // keys pressed in each frame
        Strings events;
    };
    // In the row with both keys W is fed first, yet the failure wins, so feeding order does not
    // decide. Across two frames the earlier key wins.
    const std::vector<Row> rows = {
        {"nothing", {{}, {}}, {}},
        {"L", {{Key::L}}, {"LevelFailed"}},
        {"W", {{Key::W}}, {"LevelCompleted"}},
        {"L and W in one frame", {{Key::W, Key::L}}, {"LevelFailed"}},
        {"W, then L", {{Key::W}, {Key::L}}, {"LevelCompleted"}},
        {"other keys", {{Key::T, Key::F, Key::C}}, {}},
    };
    for (const Row& row : rows) {
        INFO(row.what);
        FlowWorld f;
        f.AddLevelManager();
        f.world.scene().CreateObject("Debug").AddComponent<LevelDebugger>();
        f.step();
        Journal j;
        RecordHub(f.hub(), j);
        for (const std::vector<Key>& keys : row.frames) {
            for (Key k : keys)
                Input::FeedKey(k, true);
            f.step();
            for (Key k : keys)
                Input::FeedKey(k, false);
        }
        Strings events;
        // The journal also holds log entries, marked by the prefix "log "; only hub events are
        // compared.
        for (const std::string& e : j.entries)
            if (e.rfind("log ", 0) != 0) events.push_back(e);
        CHECK(events == row.events);
    }
}

TEST_CASE("a held key acts on the frame it goes down only") {
    FlowWorld f;
    f.AddLevelManager();
    f.world.scene().CreateObject("Debug").AddComponent<LevelDebugger>();
    f.step();
    int fails = 0;
    f.hub().OnLevelFailed.Subscribe(&fails, [&fails] { ++fails; });
    Input::FeedKey(Key::L, true);
    f.step();
    // The guard would hide a repeat, so open it and keep holding.
    f.hub().isLevelEnded = false;
    // Three more frames with L still down would raise the count if holding repeated the action.
    f.step(3);
    CHECK(fails == 1);
}
