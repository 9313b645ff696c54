/*
 * Table-driven checks of the maths, colour and list helpers: a test walks rows of input and wanted
 * output, and INFO names the row in a failure. Vectors and colours go through two shared comparers
 * that allow for float rounding. The random list helpers draw from the global generator, so their
 * tests seed it, run the helper, then seed it again and replay the same draws to work out the
 * expected order. That replay holds only while helper and test draw the same ranges in the same
 * sequence.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game-flow/IListExtensions.h"
#include "level-generation/ExtensionMethods.h"
#include "platform/Random.h"

using namespace Tavrik;
using Engine::Color;
using Engine::Random;
using Engine::Vec3;
using EM = ExtensionMethods;

namespace {

// Approx scales its tolerance by 1 plus the larger magnitude, so a wanted 0 still accepts about
// 0.0001. Rotations by 90 degrees need that, since the float cosine is tiny but not exactly 0.
void CheckVec(Vec3 got, Vec3 want) {
    CHECK(got.x == doctest::Approx(want.x).epsilon(1e-4));
    CHECK(got.y == doctest::Approx(want.y).epsilon(1e-4));
    CHECK(got.z == doctest::Approx(want.z).epsilon(1e-4));
}

void CheckColor(Color got, Color want) {
    CHECK(got.r == doctest::Approx(want.r).epsilon(1e-4));
    CHECK(got.g == doctest::Approx(want.g).epsilon(1e-4));
    CHECK(got.b == doctest::Approx(want.b).epsilon(1e-4));
    // Alpha keeps the default tolerance of doctest, which is tighter than the 1e-4 used for the
    // computed channels.
    CHECK(got.a == doctest::Approx(want.a));
}

}  // namespace

TEST_CASE("Remap maps linearly between ranges without clamping") {
    struct Row {
        float v, f1, t1, f2, t2, want;
    };
    // Worked rows: 15 lies 1.5 ranges into 0..10, so it lands at 150, past the end of 0..100. A
    // reversed target also works: 2 is 0.2 of the way, and 100 + 0.2 * (0 - 100) = 80.
    for (Row r : {Row{5, 0, 10, 0, 100, 50}, Row{15, 0, 10, 0, 100, 150}, Row{0, -1, 1, 10, 20, 15},
                  Row{2, 0, 10, 100, 0, 80}, Row{-5, 0, 10, 0, 1, -0.5f}}) {
        INFO(r.v, " in ", r.f1, "..", r.t1, " -> ", r.f2, "..", r.t2);
        CHECK(EM::Remap(r.v, r.f1, r.t1, r.f2, r.t2) == doctest::Approx(r.want));
    }
}

TEST_CASE("the angle to a tangent of a circle, with no NaN on or inside it") {
    struct Row {
        Vec3 p, c;
        float r, want;
    };
    // The angle is asin(radius / distance) in degrees: 1 / 2 gives 30, and 1 / 1.414 gives 45.
    // With radius 3 at distance 2 the ratio 1.5 is outside the domain of asin, and with both
    // points equal the distance is 0; these rows want 90.
    for (Row row : {Row{{0, 0, 0}, {2, 0, 0}, 1, 30}, Row{{0, 0, 0}, {0, 0, 4}, 2, 30},
                    Row{{1, 1, 1}, {1, 1, 1 + 1.41421356f}, 1, 45}, Row{{0, 0, 0}, {2, 0, 0}, 0, 0},
                    Row{{0, 0, 0}, {2, 0, 0}, 2, 90}, Row{{0, 0, 0}, {2, 0, 0}, 3, 90},
                    Row{{0, 0, 0}, {0, 0, 0}, 1, 90}}) {
        INFO("radius ", row.r);
        CHECK(EM::CalculateAngleCenterToTangent(row.p, row.c, row.r) ==
              doctest::Approx(row.want).epsilon(1e-4));
    }
}

TEST_CASE("points rotate about a pivot by Euler angles applied about z, then x, then y") {
    struct Row {
        Vec3 point, pivot, angles, want;
    };
    // The second row turns the offset (1, 0, 0) from the pivot into (0, 1, 0) and adds the pivot
    // back, giving (1, 1, 1). The third tells the orders apart: x takes (0, 1, 0) to (0, 0, 1) and
    // y takes that to (1, 0, 0), while y first would end at (0, 0, 1). In the last the offset is
    // zero, so no angle moves the point.
    for (Row r : {Row{{1, 0, 0}, {0, 0, 0}, {0, 90, 0}, {0, 0, -1}},
                  Row{{2, 0, 1}, {1, 0, 1}, {0, 0, 90}, {1, 1, 1}},
                  Row{{0, 1, 0}, {0, 0, 0}, {90, 90, 0}, {1, 0, 0}},  // x first, then y
                  Row{{3, 4, 5}, {3, 4, 5}, {10, 20, 30}, {3, 4, 5}}}) {
        CheckVec(EM::RotatePointAroundPivot(r.point, r.pivot, r.angles), r.want);
    }
}

TEST_CASE("colours convert to hue, saturation and value and back") {
    struct Row {
        Color c;
        float h, s, v;
    };
    // Hue is a fraction of a full turn. In the last row the channels span 0.2 to 0.6, so S = 0.4 /
    // 0.6 and, with green largest, H = (2 + (0.4 - 0.2) / 0.4) / 6 = 5/12. Greys have no span and
    // black has no maximum to divide by, so their H and S are 0. Magenta must wrap to 5/6, not
    // -1/6.
    for (Row r :
         {Row{{1, 0, 0}, 0, 1, 1}, Row{{0, 1, 0}, 1.0f / 3, 1, 1}, Row{{0, 0, 1}, 2.0f / 3, 1, 1},
          Row{{1, 0, 1}, 5.0f / 6, 1, 1}, Row{{0.5f, 0.25f, 0.25f}, 0, 0.5f, 0.5f},
          Row{{0.4f, 0.4f, 0.4f}, 0, 0, 0.4f}, Row{{0, 0, 0}, 0, 0, 0},
          Row{{0.2f, 0.6f, 0.4f, 0.3f}, 5.0f / 12, 2.0f / 3, 0.6f}}) {
        INFO(r.c.r, ",", r.c.g, ",", r.c.b);
        // The way back starts from this computed value, not from the row, so the rounding of both
        // conversions has to fit the tolerance.
        Hsv hsv = EM::RgbToHsv(r.c);
        CHECK(hsv.h == doctest::Approx(r.h).epsilon(1e-4));
        CHECK(hsv.s == doctest::Approx(r.s).epsilon(1e-4));
        CHECK(hsv.v == doctest::Approx(r.v).epsilon(1e-4));
        CheckColor(EM::HsvToRgb(hsv), {r.c.r, r.c.g, r.c.b, 1});  // alpha comes back as 1
    }
}

TEST_CASE("saturation and brightness helpers change S or V and keep the hue") {
    struct Row {
        const char* what;
        Color got, want;
    };
    const Color red{1, 0, 0};
    // Adding 20 points to 0.9 would give 1.1, which shows the clamp, and the alpha of 0.5 shows
    // that the result does not carry it over.
    const Color pinkHalfAlpha{1, 0.1f, 0.1f, 0.5f};  // S = 0.9
    // The lowest channel is V * (1 - S), which explains most wanted values: red at S = 0.5 gets
    // 0.5 in green and blue, and the unclamped S = 2 gives -1. AddToSaturation takes percentage
    // points, while ChangeSaturationPercent scales: 0.5 at 300 percent is 1.5, held at 1.
    const std::vector<Row> rows = {
        {"AddToSaturation clamps at 1 and drops alpha",
         EM::AddToSaturation(pinkHalfAlpha, 20),
         {1, 0, 0, 1}},
        {"AddToSaturation lowers", EM::AddToSaturation(red, -50), {1, 0.5f, 0.5f, 1}},
        {"AddToSaturation clamps at 0", EM::AddToSaturation(red, -300), {1, 1, 1, 1}},
        {"ChangeSaturationPercent halves",
         EM::ChangeSaturationPercent(red, 50),
         {1, 0.5f, 0.5f, 1}},
        {"ChangeSaturationPercent clamps",
         EM::ChangeSaturationPercent({1, 0.5f, 0.5f}, 300),
         {1, 0, 0, 1}},
        {"ChangeSaturationTo", EM::ChangeSaturationTo({1, 0.5f, 0.5f}, 1), {1, 0, 0, 1}},
        {"ChangeSaturationTo is not clamped",
         EM::ChangeSaturationTo({1, 0.5f, 0.5f}, 2),
         {1, -1, -1, 1}},
        {"ChangeSaturationToHalf", EM::ChangeSaturationToHalf({0, 0, 1}), {0.5f, 0.5f, 1, 1}},
        {"ChangeSaturationToHalf of a hue",
         EM::ChangeSaturationToHalf({0, 0.8f, 0.4f}),
         {0.4f, 0.8f, 0.6f, 1}},
        {"ChangeBrightnessTo above 1", EM::ChangeBrightnessTo(red, 2), {2, 0, 0, 1}},
        {"ChangeBrightnessTo", EM::ChangeBrightnessTo({0.5f, 0.25f, 0.25f}, 1), {1, 0.5f, 0.5f, 1}},
        {"ChangeBrightnessTo 0", EM::ChangeBrightnessTo({0.3f, 0.6f, 0.9f, 0.2f}, 0), {0, 0, 0, 1}},
    };
    for (const Row& r : rows) {
        INFO(r.what);
        CheckColor(r.got, r.want);
    }
}

TEST_CASE("LerpByDistance walks a distance towards the end, and stays put on a zero segment") {
    struct Row {
        float d;
        Vec3 s, e, want;
    };
    // The distance is not limited to the segment: -2 goes behind the start, and 15 along a length
    // of 10 passes the end. The row with a length of about 0.000005 counts as a zero segment too;
    // normalising it would jump 5 units, to x = 7.
    for (Row r :
         {Row{3, {0, 0, 0}, {10, 0, 0}, {3, 0, 0}}, Row{-2, {0, 0, 0}, {10, 0, 0}, {-2, 0, 0}},
          Row{15, {1, 1, 1}, {1, 1, 11}, {1, 1, 16}}, Row{5, {2, 3, 4}, {2, 3, 4}, {2, 3, 4}},
          Row{5, {2, 3, 4}, {2.000005f, 3, 4}, {2, 3, 4}},
          Row{5, {0, 0, 0}, {3, 4, 0}, {3, 4, 0}}}) {
        CheckVec(EM::LerpByDistance(r.d, r.s, r.e), r.want);
    }
}

TEST_CASE("Shuffle draws j from [i, n) for i = 0 .. n-2 and swaps") {
    for (int seed : {1, 7, 42, 1234}) {
        INFO("seed ", seed);
        std::vector<std::string> ts{"a", "b", "c"};
        Random::InitState(seed);
        IListExtensions::Shuffle(ts);
        // The value that follows the shuffle shows how far it advanced the generator, which the
        // list alone cannot show.
        uint32_t after = Random::NextU32();

        Random::InitState(seed);
        std::vector<std::string> want{"a", "b", "c"};
        // The upper bound of RandomInt is exclusive, so this picks index 0, 1 or 2. Drawing 2
        // turns a, b, c into c, b, a.
        int j0 = Random::RandomInt(0, 3);
        std::swap(want[0], want[static_cast<size_t>(j0)]);
        // Index 0 is settled now, so the second draw leaves it out. The last element has nothing
        // left to swap with and costs no draw.
        int j1 = Random::RandomInt(1, 3);
        std::swap(want[1], want[static_cast<size_t>(j1)]);
        CHECK(ts == want);
        CHECK(Random::NextU32() == after);  // exactly two draws
    }
}

TEST_CASE("Shuffle keeps every element, and lists of 0 or 1 draw nothing") {
    Random::InitState(5);
    std::vector<int> ts = IListExtensions::FillStartingFromtoCount(0, 50);
    IListExtensions::Shuffle(ts);
    std::vector<int> sorted = ts;
    std::sort(sorted.begin(), sorted.end());
    CHECK(sorted == IListExtensions::FillStartingFromtoCount(0, 50));
    // This depends on seed 5 giving an order other than the sorted one; another seed could in
    // principle fail here.
    CHECK(ts != sorted);

    // With n below 2 the range 0 .. n-2 is empty. An unsigned n - 2 would wrap to a huge bound
    // instead.
    for (std::vector<float> small : {std::vector<float>{}, std::vector<float>{2.5f}}) {
        Random::InitState(9);
        std::vector<float> copy = small;
        IListExtensions::Shuffle(copy);
        uint32_t next = Random::NextU32();
        Random::InitState(9);
        // Equal values mean the shuffle left the generator exactly where the seed put it.
        CHECK(next == Random::NextU32());
        CHECK(copy == small);
    }
}

TEST_CASE("GetRandomStartingPoint rotates the list to start at the drawn element") {
    const std::vector<char> abcd{'A', 'B', 'C', 'D'};
    bool sawTwo = false;
    for (int seed = 1; seed <= 24; ++seed) {
        Random::InitState(seed);
        // Peeks at the start index for this seed; seeding again below lets the helper draw the
        // same one.
        int a = Random::RandomInt(0, 4);
        Random::InitState(seed);
        std::vector<char> ts = abcd;
        std::vector<char>& back = IListExtensions::GetRandomStartingPoint(ts);
        // The list is rotated in place and handed back by reference, not as a copy.
        CHECK(&back == &ts);
        std::vector<char> want;
        for (int i = 0; i < 4; ++i)
            want.push_back(abcd[static_cast<size_t>((a + i) % 4)]);
        CHECK(ts == want);
        if (a == 2) {
            CHECK(ts == std::vector<char>{'C', 'D', 'A', 'B'});
            sawTwo = true;
        }
    }
    // The spelled-out C, D, A, B case runs only when 2 is drawn, so this makes sure that at least
    // one seed reached it.
    CHECK(sawTwo);
    std::vector<int> empty;
    CHECK(IListExtensions::GetRandomStartingPoint(empty).empty());
}

TEST_CASE("FillStartingFromtoCount gives toCount - startingFrom indices from 0") {
    using V = std::vector<int>;
    // The difference is a count, not a range: (2, 4) gives 0, 1 and not 2, 3. A negative count, as
    // in 5 to 2, gives an empty list.
    CHECK(IListExtensions::FillStartingFromtoCount(0, 4) == V{0, 1, 2, 3});
    CHECK(IListExtensions::FillStartingFromtoCount(2, 4) == V{0, 1});
    CHECK(IListExtensions::FillStartingFromtoCount(4, 4).empty());
    CHECK(IListExtensions::FillStartingFromtoCount(5, 2).empty());
}
