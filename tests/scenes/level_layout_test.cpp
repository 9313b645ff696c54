// The levels the game scene builds, read through the designers' layout dump: the road,
// the bonus roads, the start and finish pieces and the bounds of the placement walk.
#include <doctest/doctest.h>

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game-flow/GameMotor.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelMetaDataSO.h"
#include "level-generation/LevelLayout.h"
#include "level-generation/LevelManager.h"
#include "level-generation/LevelTheme.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "scenes/GameScenes.h"
#include "scenes/LevelDump.h"
#include "support/GameSceneWorld.h"

using namespace Tavrik;
using json = nlohmann::json;

namespace {

json Layout(int level, int starting = 1, int shield = 1) {
    Engine::SetPreferences(nullptr);
    json j = json::parse(DumpLevelLayout(level, starting, shield), nullptr, false);
    REQUIRE(!j.is_discarded());
    return j;
}

std::vector<json> OfKind(const json& j, const std::string& kind, const char* path = nullptr) {
    std::vector<json> out;
    for (const json& o : j["objects"])
        if (o["kind"] == kind && (!path || (o["path"].is_string() && o["path"] == path)))
            out.push_back(o);
    return out;
}

uint64_t Fnv1a(const std::string& s) {
    uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

}  // namespace

TEST_CASE("level 1 is a straight flat road 25 m a point under its theme's first sky") {
    json j = Layout(1);
    REQUIRE(j["road"].size() == 10);
    for (size_t i = 0; i < 10; ++i) {
        CHECK(j["road"][i][0].get<double>() == 0);
        CHECK(j["road"][i][1].get<double>() == 0);
        CHECK(j["road"][i][2].get<double>() == doctest::Approx(25.0 * static_cast<double>(i)));
    }
    CHECK(j["roadLength"].get<double>() == doctest::Approx(225));
    CHECK(j["bonusRoad"] == "none");
    LevelThemeList themes = LoadLevelThemes("levels/themes.json");
    const LevelTheme& theme = *themes.at(j["theme"].get<size_t>());
    Engine::Color sky = theme.acolSkyboxColors[0].ToColor();
    CHECK(j["sky"][0].get<double>() == doctest::Approx(sky.r).epsilon(1e-3));
    CHECK(j["sky"][2].get<double>() == doctest::Approx(sky.b).epsilon(1e-3));
    // Level 1 has neither obstacles nor rivals.
    CHECK(OfKind(j, "obstacle").empty());
    CHECK(OfKind(j, "rival").empty());
    CHECK(!OfKind(j, "collectible", "main").empty());
}

TEST_CASE("level 2 and on: points 75 m apart, the inner ones wandering, both ends straight") {
    for (int level : {2, 7, 30}) {
        CAPTURE(level);
        json j = Layout(level);
        REQUIRE(j["road"].size() == 10);
        for (size_t i = 0; i < 10; ++i) {
            double x = j["road"][i][0], y = j["road"][i][1], z = j["road"][i][2];
            CHECK(z == doctest::Approx(75.0 * static_cast<double>(i)));
            if (i < 2 || i >= 8) {
                CHECK(x == 0);
                CHECK(y == 0);
            } else {
                CHECK(std::abs(x) <= 10);
                CHECK(y >= 0);
                CHECK(y <= 15);
            }
        }
    }
}

TEST_CASE("every third level has a bonus road on one side, bowed out from the main road") {
    for (int level = 1; level <= 12; ++level) {
        CAPTURE(level);
        json j = Layout(level);
        bool bonus = level % 3 == 0;
        CHECK((j["bonusRoad"] != "none") == bonus);
        if (!bonus) {
            CHECK(OfKind(j, "collectible", "left").empty());
            CHECK(OfKind(j, "collectible", "right").empty());
            continue;
        }
        std::string side = j["bonusRoad"];
        const json& pts = j["bonusRoads"][side];
        // Joined to the main road on either side of the point it bows out from: left from
        // point 3 to point 5, right from 2 to 4.
        size_t entry = side == "left" ? 3 : 2, exit = side == "left" ? 5 : 4;
        for (int k = 0; k < 3; ++k) {
            CHECK(pts[0][k].get<double>() == doctest::Approx(j["road"][entry][k].get<double>()));
            CHECK(pts[2][k].get<double>() == doctest::Approx(j["road"][exit][k].get<double>()));
        }
        // Point 1 bows 8 to 14 m out and up, at the depth of main point 4 (left) or 3.
        const json& m = j["road"][side == "left" ? 4 : 3];
        double e0 = pts[0][0], ey = pts[0][1], mx = m[0], my = m[1];
        double d = std::max(ey, my) + 0.0;
        double rise = pts[1][1].get<double>() - d;
        CHECK(rise >= 8 - 1e-3);
        CHECK(rise <= 14 + 1e-3);
        double out = side == "left" ? std::min(e0, mx) - pts[1][0].get<double>()
                                    : pts[1][0].get<double>() - std::max(e0, mx);
        CHECK(out == doctest::Approx(rise).epsilon(1e-3));
        CHECK(pts[1][2].get<double>() == doctest::Approx(m[2].get<double>()));
        // Its collectibles: every 5 m (percent k x 5 / length), at -2 on the left, 2 on
        // the right, stopping 8 m short of its end.
        std::vector<json> cs = OfKind(j, "collectible", side.c_str());
        REQUIRE(cs.size() > 10);
        double lb = 5.0 / cs[0]["percent"].get<double>();
        for (size_t k = 0; k < cs.size(); ++k) {
            CHECK(cs[k]["percent"].get<double>() * lb ==
                  doctest::Approx(5.0 * (k + 1)).epsilon(1e-3));
            CHECK(cs[k]["lateral"].get<double>() == (side == "left" ? -2 : 2));
        }
        // The next step is refused: past 8 m before the end, or past 96 % of the road.
        double next = 5.0 * static_cast<double>(cs.size() + 1);
        CHECK((next >= lb - 8 - 1e-2 || next / lb > 0.96 - 1e-4));
    }
}

TEST_CASE("the start piece and the finish: lines, damage levels and podium by upgrade state") {
    struct Row {
        int starting, shield;
    };
    for (Row r : {Row{1, 1}, Row{5, 3}}) {
        CAPTURE(r.starting);
        json j = Layout(2, r.starting, r.shield);
        std::vector<json> start = OfKind(j, "start");
        REQUIRE(start.size() == 1);
        CHECK(start[0]["name"] == "RoadChunk_Start");
        CHECK(start[0]["position"] == json::parse("[0.0, 0.001, -10.0]"));
        double zEnd = j["road"][9][2];
        std::vector<json> gate = OfKind(j, "gate");
        REQUIRE(gate.size() == 1);
        CHECK(gate[0]["percent"].get<double>() == 1.0);
        CHECK(gate[0]["position"][2].get<double>() == doctest::Approx(zEnd));
        std::vector<json> lines = OfKind(j, "finishLine");
        size_t n = static_cast<size_t>(20 + r.shield);
        REQUIRE(lines.size() == n);
        for (size_t i = 0; i < n; ++i) {
            CHECK(lines[i]["name"] == "LevelEnd_Line" + std::to_string(i + 1));
            CHECK(lines[i]["damageLevel"] == r.starting + 2 * static_cast<int>(i));
            CHECK(lines[i]["position"][2].get<double>() ==
                  doctest::Approx(zEnd + 20.0 * static_cast<double>(i)));
        }
        std::vector<json> last = OfKind(j, "lastLine");
        REQUIRE(last.size() == 1);
        CHECK(last[0]["name"] == "LevelEnd_Line_Last");
        CHECK(last[0]["position"][2].get<double>() == doctest::Approx(zEnd + 20.0 * n));
        std::vector<json> podium = OfKind(j, "podium");
        REQUIRE(podium.size() == 1);
        CHECK(podium[0]["name"] == "RoadChunk_Finish");
        CHECK(podium[0]["position"][1].get<double>() == doctest::Approx(-0.1));
        CHECK(podium[0]["position"][2].get<double>() == doctest::Approx(zEnd + 20.0 * (n + 1)));
    }
}

TEST_CASE("over many levels: at most one ramp and one pad, rivals in their slices, limits kept") {
    const double lanes[] = {-2.75, 0, 2.75};
    auto inLane = [&](double x) {
        for (double l : lanes)
            if (std::abs(x - l) < 1e-6) return true;
        return false;
    };
    int ramps = 0, pads = 0;
    for (int level = 1; level <= 40; ++level) {
        CAPTURE(level);
        json j = Layout(level);
        double length = j["roadLength"];
        std::vector<json> rampList = OfKind(j, "ramp"), padList = OfKind(j, "pad");
        CHECK(rampList.size() <= 1);
        CHECK(padList.size() <= 1);
        ramps += static_cast<int>(rampList.size());
        pads += static_cast<int>(padList.size());
        for (const json& p : padList) {
            CHECK(p["percent"].get<double>() <= 0.9);
            CHECK(p["vertical"].get<double>() == doctest::Approx(0.1));
            CHECK(inLane(p["lateral"]));
        }
        for (const json& ramp : rampList) {
            CHECK(ramp["percent"].get<double>() <= 0.9);
            // Seven floating collectibles of the first template follow it in its lane,
            // from 4 m past it, 2 m apart, 7.5 m up (those past the 0.9 limit are left out).
            double s = ramp["percent"].get<double>() * length;
            int row = 0;
            for (const json& c : OfKind(j, "collectible", "main")) {
                if (c["vertical"].get<double>() != 7.5) continue;
                CHECK(c["template"] == j["templates"]["collectibles"][0]);
                CHECK(c["lateral"] == ramp["lateral"]);
                CHECK(c["percent"].get<double>() * length ==
                      doctest::Approx(s + 4 + 2 * row).epsilon(1e-3));
                ++row;
            }
            // Seven are made; those beyond 0.9 of the road are not.
            int expected = 0;
            for (int k = 0; k < 7; ++k)
                if (static_cast<float>(s + 4 + 2 * k) / static_cast<float>(length) <= 0.9f)
                    ++expected;
            CHECK(row == expected);
        }
        for (const json& o : OfKind(j, "obstacle")) {
            CHECK(o["percent"].get<double>() <= 0.96);
            if (o["obstacleType"] == "Side") {
                CHECK(o["lateral"].get<double>() == 4.25);
                CHECK(o["vertical"].get<double>() == -0.25);
            } else {
                CHECK(inLane(o["lateral"]));
            }
        }
        for (const json& c : OfKind(j, "collectible", "main"))
            CHECK(c["percent"].get<double>() <= 0.96 + 2.5 / length);
        std::vector<json> rivals = OfKind(j, "rival");
        if (level < 2) {
            CHECK(rivals.empty());
            continue;
        }
        size_t n = rivals.size();
        CHECK(n >= 6);
        CHECK(n <= 10);
        // n rivals are drawn for a level, the i-th within the i-th slice of 0.6 / n of the
        // road, from (i + 1) slices on; those past 0.9 are dropped, which only the last
        // ones can be. So some count from the tuning's range fits every rival kept.
        for (size_t i = 0; i < n; ++i) {
            double p = rivals[i]["percent"];
            CHECK(p <= 0.9);
            CHECK(inLane(rivals[i]["lateral"]));
            CHECK(rivals[i]["path"] == "main");
        }
        bool someCountFits = false;
        for (size_t drawn = n; drawn <= 10 && !someCountFits; ++drawn) {
            double slice = 0.6 / static_cast<double>(drawn);
            bool fits = true;
            for (size_t i = 0; i < n && fits; ++i) {
                double p = rivals[i]["percent"];
                fits = p >= slice * static_cast<double>(i + 1) - 1e-5 &&
                       p <= slice * static_cast<double>(i + 2) + 1e-5;
            }
            // Every slice past the kept ones must be able to reach beyond 0.9.
            for (size_t i = n; i < drawn && fits; ++i)
                fits = slice * static_cast<double>(i + 2) > 0.9;
            someCountFits = fits;
        }
        CHECK(someCountFits);
    }
    // Over forty levels a few ramps and pads show up at all.
    CHECK(ramps + pads > 0);
}

TEST_CASE("a level is a function of its number: same bytes every time, golden hashes") {
    std::string a = DumpLevelLayout(6);
    Engine::SetPreferences(nullptr);
    CHECK(DumpLevelLayout(4) != a);
    Engine::SetPreferences(nullptr);
    CHECK(DumpLevelLayout(6) == a);
    // A change to the order of random draws, the tuning, the themes or the templates
    // shows here; when it is meant, print the new layouts and update the numbers.
    struct Golden {
        int level, starting, shield;
        uint64_t hash;
    };
    const Golden golden[] = {
        {1, 1, 1, 5898198040194354064ULL},
        {2, 1, 1, 15822605310836119573ULL},
        {3, 1, 1, 3963036009807309537ULL},
        {30, 4, 2, 3076336467286477614ULL},
    };
    for (const Golden& g : golden) {
        CAPTURE(g.level);
        Engine::SetPreferences(nullptr);
        std::string layout = DumpLevelLayout(g.level, g.starting, g.shield);
        MESSAGE("level " << g.level << " layout hash " << std::to_string(Fnv1a(layout)));
        CHECK(Fnv1a(layout) == g.hash);
    }
}

TEST_CASE(
    "the walk's tests near a bonus road's gates are numbered and refuse within the gate distance") {
    // The shipped tuning's distance (the game scene loads the same file).
    const float gate =
        LoadLevelMetaData("levels/tuning.json")->fMinObstacleDistanceFromBonusSplineGates;
    int refused = 0, allowed = 0;
    for (int level = 3; level <= 45; level += 3) {
        Engine::RecordingLogSink log;
        Engine::SetPreferences(nullptr);
        DumpLevelLayout(level);
        const std::vector<std::string>& lines = log.Lines();
        int last = -1;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& l = lines[i];
            size_t at = l.find(" fEntryPosDistance: ");
            if (at == std::string::npos) continue;
            int n = std::stoi(l.substr(0, at));
            if (last >= 0) CHECK(n == last + 1);
            last = n;
            size_t ex = l.find(" fExitPosDistance: ");
            REQUIRE(ex != std::string::npos);
            std::string entryText = l.substr(at + 20, ex - at - 20);
            CHECK(entryText.size() >= 4);
            CHECK(entryText[entryText.size() - 3] == '.');  // two decimals
            double dEntry = std::stod(entryText), dExit = std::stod(l.substr(ex + 19));
            bool obstacleFollows =
                i + 1 < lines.size() && lines[i + 1] == "<color='green'>CreateObstacle</color>";
            if (dEntry <= gate || dExit <= gate) {
                CHECK(!obstacleFollows);
                ++refused;
            } else {
                allowed += obstacleFollows;
            }
        }
    }
    CHECK(refused > 0);
    CHECK(allowed > 0);
}

TEST_CASE("a level rebuilt in the same session (a rematch) is the level first built") {
    std::string first, again;
    {
        Testing::GameSceneWorld w(Testing::GameAt{6});  // level 6: every kind
        w.step(3);
        LevelManager* lm = LevelManager::Instance();
        REQUIRE(lm);
        first = LevelLayoutJson(*lm);
        // Some play in between: effects, time, the rivals' own draws.
        w.step(30);
        w.hub().FailLevel();
        w.step();
        GameMotor::Instance()->StartGameInstantly(true);
        w.step(3);
        again = LevelLayoutJson(*lm);
    }
    CHECK(json::parse(first)["level"] == 6);
    CHECK(again == first);
}

TEST_CASE("from level 2 on, collectible steps fall only on step 1 and even steps") {
    for (int level : {1, 2, 5, 8, 13}) {
        CAPTURE(level);
        json j = Layout(level);
        double length = j["roadLength"];
        bool oddSeen = false;
        for (const json& c : OfKind(j, "collectible", "main")) {
            if (c["vertical"].get<double>() != 0) continue;  // the row above a ramp
            double s = c["percent"].get<double>() * length;
            double fromFirst = s - 15;
            double within = std::fmod(fromFirst + 1e-3, 10.0);
            // A step's own place, or its second copy 2.5 m on.
            bool twin = std::abs(within - 2.5) < 0.01;
            CHECK((within < 0.01 || twin));
            int k = static_cast<int>(std::floor((fromFirst + 1e-3) / 10.0)) + 1;
            if (k > 1 && k % 2 == 1) oddSeen = true;
        }
        CHECK(oddSeen == (level == 1));
    }
}
