/*
 * Pins down the exact text that the number and vector formatters produce, and how byte colours
 * become floats. The first two cases walk tables of input and expected text, one for the shortest
 * text that reads back, one for a fixed count of decimals. The vector case then shows both styles
 * reached through one decimals argument.
 */
#include <doctest/doctest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/Format.h"
#include "platform/Math.h"

using namespace Tavrik::Engine;

TEST_CASE("the default float text is the shortest that reads back as the same value") {
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        float v;
        const char* text;
    };
    const Row rows[] = {
        {7.25f, "7.25"},
        {1.0f, "1"},
        {0.5f, "0.5"},
        {-3.0f, "-3"},
        {0.1f, "0.1"},  // not 0.100000001
        {0.3f, "0.3"},
        {1.0f / 3.0f, "0.33333334"},
        {16777216.0f, "16777216"},
        {123456792.0f, "123456790"},  // shortest digits, zeros to the point
        {100.0f, "100"},
        {-0.0f, "0"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {1e15f, "1E+15"},
        {1.5e20f, "1.5E+20"},
        {std::numeric_limits<float>::max(), "3.4028235E+38"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {inf, "Infinity"},
        {-inf, "-Infinity"},
    };
    for (const Row& r : rows) {
        CAPTURE(std::string(r.text));
        // r.v has to stay a float here: widened to double, 0.1f would need 0.10000000149011612 to
        // read back.
        CHECK(FormatFloat(r.v) == r.text);
    }
    // Doubles keep their own precision.
    CHECK(FormatFloat(0.1) == "0.1");
    // The sum lands one step above the double nearest 0.3, so the text 0.3 would read back as
    // another value.
    CHECK(FormatFloat(0.1 + 0.2) == "0.30000000000000004");
    CHECK(FormatFloat(2.5) == "2.5");
}

TEST_CASE("fixed decimals round half away from zero and never print minus zero") {
    struct Row {
        double v;
        int decimals;
        const char* text;
    };
    // Ties are judged on the stored binary value: 0.125 is an exact tie and goes to 0.13, while
    // 0.995 is stored slightly low and gives 0.99.
    const Row rows[] = {
        {7.25, 2, "7.25"},
        {0.5, 2, "0.50"},
        {3, 2, "3.00"},
        {0.125, 2, "0.13"},
        {-0.125, 2, "-0.13"},
        {2.675, 2, "2.67"},  // 2.675 is just below in binary
        {0.995, 2, "0.99"},
        {9.999, 2, "10.00"},
        {-0.001, 2, "0.00"},
        {1234.5, 0, "1235"},
        {7.25f, 1, "7.3"},
        {1e20, 2, "100000000000000000000.00"},
        {-2.5, 0, "-3"},
        {std::nan(""), 2, "NaN"},
        // Whole numbers, either side of 2^53 (where every double is whole).
        {0, 0, "0"},
        {-0.0, 2, "0.00"},
        {-3, 0, "-3"},
        {61950, 0, "61950"},
        {-7, 15, "-7.000000000000000"},
        {9007199254740991.0, 1, "9007199254740991.0"},
        {9007199254740992.0, 0, "9007199254740992"},
    };
    for (const Row& r : rows) {
        CAPTURE(r.v);
        CAPTURE(r.decimals);
        CHECK(FormatFixed(r.v, r.decimals) == r.text);
    }
}

TEST_CASE("vectors print as (x, y) and (x, y, z)") {
    CHECK(FormatVector(Vec2{2.75f, 0}) == "(2.75, 0.00)");
    CHECK(FormatVector(Vec3{-2.75f, 0.5f, 10}) == "(-2.75, 0.50, 10.00)");
    // A negative count of decimals selects the shortest text for each component.
    CHECK(FormatVector(Vec3{1, 0.1f, -3}, -1) == "(1, 0.1, -3)");
    CHECK(FormatVector(Vec2{0.125f, 1}, 1) == "(0.1, 1.0)");
}

TEST_CASE("colours from 8-bit channels are each channel over 255") {
    constexpr Color c = Color::FromBytes(255, 128, 0);
    CHECK(c.r == 1.0f);
    CHECK(c.g == doctest::Approx(128 / 255.0f));
    CHECK(c.b == 0.0f);
    CHECK(c.a == 1.0f);
    // 51 / 255 is one fifth; the fourth argument is alpha, which is 1 when left out, as above.
    CHECK(Color::FromBytes(0, 0, 0, 51).a == doctest::Approx(0.2f));
}
