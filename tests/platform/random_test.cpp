/*
 * Pins down the random generator by fixing the seed and checking what comes out. One test compares
 * exact numbers, so a change in the algorithm or in how many draws a call consumes shows up as a
 * mismatch. The others draw thousands of values and check bounds, coverage and evenness. The
 * generator's state is shared by all calls, so the tests seed it before they draw.
 */
#include <doctest/doctest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Random.h"

using namespace Tavrik::Engine;

// The same numbers on every compiler, library and target we build for: the browser
// suite runs this file too. A level is generated from them, so they must never drift.
TEST_CASE("a seed gives the same numbers everywhere") {
    Random::InitState(12345);
    std::vector<uint32_t> raw;
    for (int i = 0; i < 4; ++i)
        raw.push_back(Random::NextU32());
    CHECK(raw == std::vector<uint32_t>{659017344u, 4106910481u, 1455411646u, 4031707714u});

    Random::InitState(12345);
    std::vector<int> ints;
    for (int i = 0; i < 6; ++i)
        ints.push_back(Random::RandomInt(0, 100));
    // The first four are the raw draws above modulo 100: 659017344 gives 44 and 4106910481 gives
    // 81.
    CHECK(ints == std::vector<int>{44, 81, 46, 14, 82, 72});
    // Compared exactly, with no tolerance. The floats carry on the stream after the six ints, so
    // their values also depend on how much of it RandomInt used.
    CHECK(Random::RandomFloat(-1, 1) == 0.274293065f);
    CHECK(Random::RandomFloat(-1, 1) == -0.48431468f);
    CHECK(Random::RandomFloat(-1, 1) == 0.00266480446f);

    Random::InitState(-7);
    raw.clear();
    for (int i = 0; i < 4; ++i)
        raw.push_back(Random::NextU32());
    CHECK(raw == std::vector<uint32_t>{1546279743u, 3263869926u, 1098612568u, 2778417111u});

    Random::InitState(1);
    ints.clear();
    for (int i = 0; i < 4; ++i)
        ints.push_back(Random::RandomInt(-1000000, 1000000));
    CHECK(ints == std::vector<int>{723197, -637735, 532335, -718588});

    // Re-seeding starts over; another seed gives another sequence.
    Random::InitState(99);
    // Declarators are initialised left to right, so a is certain to be the first draw and b the
    // second.
    uint32_t a = Random::NextU32(), b = Random::NextU32();
    Random::InitState(99);
    CHECK(Random::NextU32() == a);
    CHECK(Random::NextU32() == b);
    Random::InitState(100);
    CHECK(Random::NextU32() != a);
}

TEST_CASE("RandomInt draws uniformly from a <= r < b, reversed bounds from b <= r < a") {
    struct Case {
        int a, b;
        int lo, hi;  // every value in [lo, hi] is drawn, nothing outside
    };
    // The bound given second is left out, so {8, 3} never yields 8. Equal bounds yield that bound:
    // {5, 5} gives 5.
    const Case cases[] = {
        {3, 8, 3, 7}, {8, 3, 3, 7},   {-5, -2, -5, -3}, {0, 1, 0, 0},
        {5, 5, 5, 5}, {-1, 1, -1, 0}, {1, -1, -1, 0},
    };
    Random::InitState(2024);
    for (const Case& c : cases) {
        CAPTURE(c.a);
        CAPTURE(c.b);
        std::vector<int> seen(static_cast<std::size_t>(c.hi - c.lo + 1), 0);
        bool outside = false;
        // The widest case has five values, about 800 draws for each, so a value never seen means
        // it cannot be reached.
        for (int i = 0; i < 4000; ++i) {
            int r = Random::RandomInt(c.a, c.b);
            // A stray value must not be used as an index into seen, so it only sets the flag.
            if (r < c.lo || r > c.hi)
                outside = true;
            else
                ++seen[static_cast<std::size_t>(r - c.lo)];
        }
        CHECK_FALSE(outside);
        for (int n : seen)
            CHECK(n > 0);
    }

    // The whole int range, without overflow.
    bool inRange = true;
    // The width of this range, 4294967295, does not fit in an int.
    for (int i = 0; i < 1000; ++i) {
        int r = Random::RandomInt(INT_MIN, INT_MAX);
        inRange = inRange && r < INT_MAX;
    }
    CHECK(inRange);

    // Uniform: ten buckets of 100000 draws within 3% of a tenth each.
    std::vector<int> buckets(10, 0);
    for (int i = 0; i < 100000; ++i)
        ++buckets[static_cast<std::size_t>(Random::RandomInt(0, 10))];
    for (int n : buckets)
        CHECK(n == doctest::Approx(10000).epsilon(0.03));
}

TEST_CASE("RandomFloat draws from a <= r <= b whichever way round the bounds are") {
    struct Case {
        float a, b;
    };
    const Case cases[] = {{0, 1}, {-2, 2}, {2, -2}, {10, 10.5f}, {3, 3}};
    Random::InitState(77);
    for (const Case& c : cases) {
        CAPTURE(c.a);
        CAPTURE(c.b);
        float lo = c.a < c.b ? c.a : c.b, hi = c.a < c.b ? c.b : c.a;
        // Starting from the opposite ends lets the first draw inside the range replace both.
        float min = hi, max = lo;
        for (int i = 0; i < 20000; ++i) {
            float r = Random::RandomFloat(c.a, c.b);
            min = r < min ? r : min;
            max = r > max ? r : max;
        }
        CHECK(min >= lo);
        CHECK(max <= hi);
        // Both ends are approached: the draws span the range.
        CHECK(min <= lo + (hi - lo) * 0.001f);
        // For {-2, 2} the draws must get to -1.996 or lower and 1.996 or higher; for {3, 3} every
        // draw must be exactly 3.
        CHECK(max >= hi - (hi - lo) * 0.001f);
    }
    for (int i = 0; i < 1000; ++i) {
        float v = Random::Value();
        REQUIRE(v >= 0.0f);
        REQUIRE(v <= 1.0f);
    }
}
