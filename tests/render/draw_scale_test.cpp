// The scene's drawing scale chosen from frame times: down in steps when frames run
// long, up again with headroom, never above the device's ratio nor below 1.
#include <doctest/doctest.h>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "platform/render/DrawScale.h"

using Tavrik::Engine::DrawScale;

namespace {

// Runs `frames` frames whose time depends on the ratio drawn at (a device whose
// cost grows with the pixels drawn), and counts the frames spent at each ratio.
std::map<float, int> Run(DrawScale& s, int frames, const std::function<double(float)>& cost) {
    std::map<float, int> at;
    for (int i = 0; i < frames; ++i) {
        ++at[s.Ratio()];
        s.Frame(cost(s.Ratio()));
        CHECK(s.Ratio() >= 1.0f);
    }
    return at;
}

double Pixels(float ratio) {
    return 6.0 + 4.0 * ratio * ratio;  // 1: 10 ms, 1.5: 15, 2: 22, 2.5: 31, 3: 42
}

}  // namespace

TEST_CASE("the levels run from the device's ratio down to 1 in half-point steps") {
    const std::vector<std::pair<float, std::vector<float>>> cases = {
        {3.0f, {3.0f, 2.5f, 2.0f, 1.5f, 1.0f}},
        {2.75f, {2.75f, 2.25f, 1.75f, 1.25f, 1.0f}},
        {1.25f, {1.25f, 1.0f}},
        {1.0f, {1.0f}},
        {0.5f, {1.0f}},
        {NAN, {1.0f}},
    };
    for (const auto& c : cases) {
        const float device = c.first;
        const std::vector<float>& want = c.second;
        CAPTURE(device);
        DrawScale s(device);
        s.SetTargetFrameRate(60);
        std::vector<float> seen = {s.Ratio()};
        // Far too slow whatever is drawn: one step down per judged window.
        for (int i = 0; i < 400; ++i)
            if (s.Frame(100)) seen.push_back(s.Ratio());
        CHECK(seen == want);
        CHECK(s.Fraction() == doctest::Approx(1.0f / want.front()));
    }
}

TEST_CASE("frames on time keep the device's full ratio; stalls and lone hitches judge nothing") {
    DrawScale s(3.0f);
    s.SetTargetFrameRate(60);
    for (int i = 0; i < 2000; ++i) {
        // A hidden page now and then, and a hitch (a level being built) now and then.
        CHECK_FALSE(s.Frame(i % 97 == 50 ? 4000.0 : i % 41 == 7 ? 120.0 : 16.7));
    }
    CHECK(s.Ratio() == 3.0f);
}

TEST_CASE("slow frames step down to the finest ratio that keeps the budget, which holds") {
    DrawScale s(3.0f);
    s.SetTargetFrameRate(60);
    // A minute at 60 frames per second, on a device that keeps 60 only at 1.5 or less.
    std::map<float, int> at = Run(s, 3600, Pixels);
    CHECK(at[3.0f] <= DrawScale::kWindow);  // one window at the full ratio
    CHECK(at[1.5f] > 3000);
    CHECK(at.count(1.0f) == 0);  // never lower than needed
    // Steps up to 2 are tried less and less often: the last 20 s see at most one.
    at = Run(s, 1200, Pixels);
    CHECK(at[2.0f] <= DrawScale::kWindow + 5);
    CHECK(at[1.5f] >= 1200 - DrawScale::kWindow - 5);
}

TEST_CASE("when the load goes, the ratio climbs back to the device's, and no higher") {
    DrawScale s(3.0f);
    s.SetTargetFrameRate(60);
    Run(s, 600, [](float r) { return 2 * Pixels(r); });  // busy: down to 1
    CHECK(s.Ratio() == 1.0f);
    std::map<float, int> at = Run(s, 1800, [](float) { return 16.6; });
    CHECK(s.Ratio() == 3.0f);
    CHECK(at.rbegin()->first == 3.0f);
}

TEST_CASE("the budget is the game's frame time, 60 frames per second when it sets none") {
    DrawScale s(2.0f);
    CHECK(s.BudgetMs() == doctest::Approx(1000.0 / 60));
    s.SetTargetFrameRate(30);
    CHECK(s.BudgetMs() == doctest::Approx(1000.0 / 30));
    // At 30 frames per second, 30 ms frames are on time.
    Run(s, 1000, [](float) { return 30.0; });
    CHECK(s.Ratio() == 2.0f);
}
