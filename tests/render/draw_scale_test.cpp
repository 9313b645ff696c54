// The scene's drawing scale chosen from frame times: down in steps when frames run
// long, up again with headroom, never above the device's ratio nor below 1; the
// buffer itself (the UI's text) only goes down in motion.
#include <doctest/doctest.h>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "platform/render/DrawScale.h"

using Tavrik::Engine::DrawScale;

namespace {

struct Level {
    float buffer, scene;
    bool operator<(const Level& o) const {
        return buffer != o.buffer ? buffer < o.buffer : scene < o.scene;
    }
    bool operator==(const Level& o) const { return buffer == o.buffer && scene == o.scene; }
};

Level At(const DrawScale& s) {
    return {s.BufferRatio(), s.Ratio()};
}

// Runs `frames` frames whose time depends on the level drawn at (a device whose cost
// grows with the pixels drawn), and counts the frames spent at each level.
std::map<Level, int> Run(DrawScale& s, int frames, const std::function<double(Level)>& cost) {
    std::map<Level, int> at;
    for (int i = 0; i < frames; ++i) {
        Level l = At(s);
        ++at[l];
        CHECK(l.scene >= 1.0f);
        CHECK(l.scene <= l.buffer);
        CHECK(s.Fraction() == doctest::Approx(l.scene / l.buffer));
        s.Frame(cost(l));
    }
    return at;
}

// The scene's pixels, and a pass over the whole buffer when the scene is smaller.
std::function<double(Level)> Device(double base, double composite) {
    return [=](Level l) {
        return base + 4.0 * l.scene * l.scene +
               (l.scene < l.buffer ? composite * l.buffer * l.buffer : 0.0);
    };
}

}  // namespace

TEST_CASE(
    "at rest only the scene gets coarser, under a full-size UI; in motion the buffer too, to 1") {
    const std::vector<Level> three = {{3, 3},    {3, 2.5f}, {3, 2},    {3, 1.5f}, {3, 1},
                                      {2.5f, 1}, {2, 1},    {1.5f, 1}, {1, 1}};
    const std::vector<Level> odd = {{2.75f, 2.75f}, {2.75f, 2.25f}, {2.75f, 1.75f},
                                    {2.75f, 1.25f}, {2.75f, 1},     {2.25f, 1},
                                    {1.75f, 1},     {1.25f, 1},     {1, 1}};
    struct Case {
        float device;
        bool motion;
        std::vector<Level> want;
    };
    const std::vector<Case> cases = {
        {3.0f, false, {three.begin(), three.begin() + 5}},
        {3.0f, true, three},
        {2.75f, false, {odd.begin(), odd.begin() + 5}},
        {2.75f, true, odd},
        {1.25f, false, {{1.25f, 1.25f}, {1.25f, 1}}},
        {1.25f, true, {{1.25f, 1.25f}, {1.25f, 1}, {1, 1}}},
        {1.0f, true, {{1, 1}}},
        {0.5f, true, {{1, 1}}},
        {NAN, true, {{1, 1}}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.device);
        CAPTURE(c.motion);
        DrawScale s(c.device);
        s.SetTargetFrameRate(60);
        CHECK_FALSE(s.SetMotion(c.motion));  // nothing learned yet: the same level
        std::vector<Level> seen = {At(s)};
        // Slow whatever is drawn, but not twice the limit: one step down per window.
        for (int i = 0; i < 600; ++i)
            if (s.Frame(21)) seen.push_back(At(s));
        CHECK(seen == c.want);
    }
}

TEST_CASE("frames far over the budget go down a level for each doubling over the limit, up to 3") {
    // 60 frames per second: the limit is 20 ms (1.2 times the budget).
    const std::vector<std::pair<double, int>> cases = {{19, 0}, {21, 1}, {39, 1}, {41, 2},
                                                       {79, 2}, {81, 3}, {500, 3}};
    for (const auto& c : cases) {
        const double ms = c.first;
        const int levels = c.second;
        CAPTURE(ms);
        DrawScale s(3.0f);
        s.SetTargetFrameRate(60);
        s.SetMotion(true);
        int frames = 0;
        while (!s.Frame(ms) && ++frames < 100) {
        }
        const std::vector<Level> ladder = {{3, 3}, {3, 2.5f}, {3, 2}, {3, 1.5f}};
        CHECK(At(s) == ladder[static_cast<size_t>(levels)]);
    }
}

TEST_CASE("back at rest the UI is sharp at once; the next run starts where the last one settled") {
    DrawScale s(3.0f);
    s.SetTargetFrameRate(60);
    Run(s, 600, [](Level) { return 40.0; });
    CHECK(At(s) == Level{3, 1});  // at rest, however slow
    CHECK_FALSE(s.SetMotion(true));
    Run(s, 600, [](Level) { return 40.0; });
    CHECK(At(s) == Level{1, 1});
    CHECK(s.SetMotion(false));
    CHECK(At(s) == Level{3, 1});
    CHECK(s.SetMotion(true));
    CHECK(At(s) == Level{1, 1});
    CHECK_FALSE(s.SetMotion(true));
}

TEST_CASE("frames on time keep the device's full ratio; stalls and lone hitches judge nothing") {
    DrawScale s(3.0f);
    s.SetTargetFrameRate(60);
    for (int i = 0; i < 2000; ++i) {
        // A hidden page now and then, and a hitch (a level being built) now and then.
        CHECK_FALSE(s.Frame(i % 97 == 50 ? 4000.0 : i % 41 == 7 ? 120.0 : 16.7));
    }
    CHECK(At(s) == Level{3, 3});
}

TEST_CASE("slow frames step down to the finest level that keeps the budget, which holds") {
    DrawScale s(3.0f);
    s.SetTargetFrameRate(60);
    // A minute at 60 frames per second, on a device that keeps 60 with the scene at 1.5
    // under a full-size UI: (3, 2) takes 21.5 ms, (3, 1.5) 14.5.
    auto device = Device(4, 0.5 / 9 * 3);
    std::map<Level, int> at = Run(s, 3600, device);
    CHECK(at[{3, 3}] <= DrawScale::kWindow);  // one window at the full ratio
    CHECK(at[{3, 1.5f}] > 3000);
    CHECK(at.count({3, 1}) == 0);  // never lower than needed
    // Steps up are tried less and less often, and a try that runs long is undone
    // after its first few frames (and the few skipped after a change): the last 20 s
    // see at most one.
    at = Run(s, 1200, device);
    CHECK(at[{3, 2}] <= 5 + DrawScale::kFewest);
    CHECK(at[{3, 1.5f}] >= 1200 - 5 - DrawScale::kFewest);
}

TEST_CASE("in motion, when the full-size pass alone is too slow, the buffer itself goes down") {
    DrawScale s(3.0f);
    s.SetTargetFrameRate(60);
    s.SetMotion(true);
    // (3, 1) takes 27.8 ms, (2, 1) 20.4 and (1.5, 1) 17.6.
    std::map<Level, int> at = Run(s, 3600, Device(10, 1.6));
    CHECK(At(s) == Level{1.5f, 1});
    CHECK(at[{1.5f, 1}] > 3000);
    CHECK(at.count({1, 1}) == 0);
}

TEST_CASE("when the load goes, the ratio climbs back to the device's, and no higher") {
    DrawScale s(3.0f);
    s.SetTargetFrameRate(60);
    s.SetMotion(true);
    Run(s, 900, [](Level) { return 40.0; });  // busy: down to 1 for both
    CHECK(At(s) == Level{1, 1});
    std::map<Level, int> at = Run(s, 3600, [](Level) { return 16.6; });
    CHECK(At(s) == Level{3, 3});
    CHECK(at.rbegin()->first == Level{3, 3});
}

TEST_CASE("the budget is the game's frame time, 60 frames per second when it sets none") {
    DrawScale s(2.0f);
    CHECK(s.BudgetMs() == doctest::Approx(1000.0 / 60));
    s.SetTargetFrameRate(30);
    CHECK(s.BudgetMs() == doctest::Approx(1000.0 / 30));
    // At 30 frames per second, 30 ms frames are on time.
    Run(s, 1000, [](Level) { return 30.0; });
    CHECK(At(s) == Level{2, 2});
}
