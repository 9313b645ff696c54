/*
 * Runs the leaderboard's controllers without a display and checks what one showing does to labels,
 * plate positions and stored preferences. Activating the board starts a flow: a second later the
 * player's number drops by a drawn improvement and is stored, the label counts down to it, and the
 * rivals slow to a stop in slots numbered from the player's new rank. The tests share state
 * through the preference store and the hub's level data, so they write stored values first, then
 * show the board, then advance the clock. Other cases call the name reader, the draws and the
 * settling step directly.
 */
#include <doctest/doctest.h>

#include <algorithm>

#include <set>
#include <string>
#include <vector>

#include "BoardWorld.h"
#include "leaderboard/LeaderBoardJSONParse.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/services/Haptics.h"

using namespace Tavrik;
using namespace Tavrik::Testing;
using Engine::Preferences;

namespace {

// The real names file, stores and managers, with one board built.
struct BoardScene {
    TestWorld world;
    ServicesFixture services;
    Board b;
    // The managers must exist before the board is built, because BuildBoard hangs its plates under
    // the Canvas that BuildBoardManagers creates. The board is left inactive, so a test can change
    // the store or the board's fields before Show().
    explicit BoardScene(const std::vector<Slot>& slots = SixSlots(),
                        std::vector<int> plateIndex = {}) {
        BuildBoardManagers(world.scene());
        b = BuildBoard(world.scene(), slots, std::move(plateIndex));
    }
    void Show() { b.root->SetActive(true); }
    LevelController& hub() { return *LevelManager::Hub(); }
    LevelData& datas() { return *LevelManager::Data(); }
    std::string Number(NamePlateController* p) { return p->numberText->Text(); }
};

}  // namespace

TEST_CASE("the names file: the shipped list, a missing file and malformed ones") {
    ServicesFixture services;
    SUBCASE("the shipped file holds at least 200 distinct single names") {
        const auto& names = LeaderBoardJSONParse::GetNameData().GetNamesArray();
        CHECK(names.size() >= 200);
        std::set<std::string> distinct(names.begin(), names.end());
        CHECK(distinct.size() == names.size());
        for (const std::string& n : names) {
            CAPTURE(n);
            CHECK_FALSE(n.empty());
            CHECK(n.find(' ') == std::string::npos);  // first names, never a full name
        }
        CHECK(services.log.Warnings().empty());
    }
    SUBCASE("missing, malformed, or with entries that are not names") {
        struct Row {
            const char* what;
            const char* text;  // nullptr: no file
            std::vector<std::string> names;
            bool warned;
        };
        // A file that parses but has one bad entry keeps its good names and logs nothing; the
        // warning is for a file that yields no list at all.
        const Row rows[] = {
            {"missing", nullptr, {}, true},
            {"empty file", "", {}, true},
            {"not JSON", "{\"nameArray\": [\"Ana\",", {}, true},
            {"an array", "[\"Ana\"]", {}, true},
            {"no member", "{\"names\": [\"Ana\"]}", {}, true},
            {"member not a list", "{\"nameArray\": \"Ana\"}", {}, true},
            {"odd entries skipped",
             "{\"nameArray\": [\"Ana\", 7, null, \"Bo\"]}",
             {"Ana", "Bo"},
             false},
        };
        for (const Row& r : rows) {
            CAPTURE(r.what);
            // A new folder for each row, removed at the end of the iteration, so no row can read
            // the Names.json of the row before it.
            ScratchData data;
            if (r.text) data.Write("Names.json", r.text);
            services.log.Clear();
            CHECK(LeaderBoardJSONParse::GetNameData().GetNamesArray() == r.names);
            CHECK(services.log.Warnings().size() == (r.warned ? 1u : 0u));
            if (r.warned) CHECK(services.log.Warnings()[0] == "Names.json Not Finding");
        }
    }
}

TEST_CASE("a board without names shows its rivals unnamed and still runs its flow") {
    // Declared before the scene, so the asset root is already the empty folder when the board
    // loads its names, and it outlives the scene.
    ScratchData data;  // no Names.json at all
    BoardScene s;
    s.Show();
    CHECK(s.services.log.Count("Names.json Not Finding") == 1);
    s.world.advance(8);
    for (EnemyNamePlateController* r : s.b.rivals) {
        CHECK(r->name.empty());
        CHECK_FALSE(Preferences().HasKey(r->namePrefKey));
    }
    CHECK(s.b.player->number < 150000);  // the flow ran
}

TEST_CASE("the player's rank improvement by stored number") {
    struct Row {
        int stored;  // 0: nothing stored
        int lo, hi;  // -1: the previous improvement stays
    };
    // Both edges of each band are listed. The largest drop never takes a rank below 1: 101 - 99 =
    // 2, 11 - 2 = 9 and 2 - 1 = 1. Rank 1 has nowhere to go, and a number above 150000 has no
    // band, so neither draws a new value.
    const Row rows[] = {
        {150000, 4900, 4999},
        {100001, 4900, 4999},
        {100000, 3900, 3999},
        {50001, 3900, 3999},
        {50000, 1900, 1999},
        {10001, 1900, 1999},
        {10000, 900, 999},
        {1001, 900, 999},
        {1000, 90, 99},
        {101, 90, 99},
        {100, 9, 9},
        {51, 9, 9},
        {50, 1, 2},
        {12, 1, 2},
        {11, 1, 2},
        {10, 1, 1},
        {2, 1, 1},
        {1, -1, -1},
        {0, -1, -1},
        {150001, -1, -1},
    };
    BoardScene s;
    s.Show();
    // A fixed seed keeps the draws the same on each run, which the check that every value turns up
    // depends on.
    Engine::Random::InitState(5);
    for (const Row& r : rows) {
        CAPTURE(r.stored);
        Preferences().SetInt(s.b.player->GetNumberPrefKey(), r.stored);
        // 77 lies outside every range in the table, so getting it back can only mean that nothing
        // was drawn.
        s.b.board->_leaderBoardIncreaseValue = 77;
        std::set<int> seen;
        // Enough draws to see the widest range whole: with 100 equally likely values, the chance
        // of missing a given one is 0.99 to the power 3000, about 1 in 10^13.
        for (int i = 0; i < 3000; ++i) {
            int d = s.b.board->GetLeaderBoardIncreaseValue();
            if (r.lo < 0) {
                CHECK(d == 77);
            } else {
                CHECK(d >= r.lo);
                CHECK(d <= r.hi);
            }
            seen.insert(d);
        }
        if (r.lo >= 0) CHECK(seen.size() == size_t(r.hi - r.lo + 1));  // every value drawn
    }
}

TEST_CASE("announced player numbers shorten the move time for the top ranks") {
    BoardScene s;
    s.Show();
    struct Row {
        int announced;
        float moveTime;
    };
    // The order of the rows matters, as one board hears them all. 50 and above leave the move time
    // as it is, so the first 50 sees 3.0 but the later one still sees the 0.3 set by 49 and 2.
    // Rank 1 sets 0, and 40 brings 0.3 back.
    for (Row r : {Row{50, 3.0f}, Row{150000, 3.0f}, Row{49, 0.3f}, Row{2, 0.3f}, Row{50, 0.3f},
                  Row{1, 0.0f}, Row{40, 0.3f}}) {
        CAPTURE(r.announced);
        s.hub().NewPlayerNumberHasBeenSet(r.announced);
        CHECK(s.b.board->GetLeaderBoardMoveTime() == doctest::Approx(r.moveTime));
        CHECK(s.b.board->_playerNumber == r.announced);
        CHECK(s.datas().playerScoreNumber == r.announced);
    }
}

TEST_CASE("a board's names are the shipped list in a shuffled order") {
    TestWorld w;
    auto& board = w.scene().CreateObject("Board").AddComponent<LeaderBoardController>();
    std::vector<std::string> shipped = LeaderBoardJSONParse::GetNameData().GetNamesArray();
    // With more than 20 distinct names, a shuffle that happens to give the shipped order is too
    // unlikely to upset the check below.
    REQUIRE(shipped.size() > 20);
    std::vector<std::string> names = board._nameArray;
    CHECK(names != shipped);
    std::sort(names.begin(), names.end());
    std::sort(shipped.begin(), shipped.end());
    CHECK(names == shipped);
}

TEST_CASE("names are handed out in turn over the shuffled list, one sequence for all") {
    BoardScene s;
    // Replaced before any showing, so no rival has drawn a name yet and the sequence starts at
    // Ana. The fourth request runs past the end and starts over.
    s.b.board->_nameArray = {"Ana", "Bo", "Cy"};
    std::vector<std::string> got;
    for (int i = 0; i < 4; ++i)
        got.push_back(s.b.board->GetName("EnemyName" + std::to_string(i)));
    CHECK(got == std::vector<std::string>{"Ana", "Bo", "Cy", "Ana"});
    CHECK(Preferences().GetString("EnemyName3") == "Ana");
}

TEST_CASE("a first showing on an empty store counts the player down and settles the rivals") {
    BoardScene s;
    s.Show();
    s.world.step();  // first frames
    CHECK(s.b.player->nameText->Text() == "You");
    CHECK(s.Number(s.b.player) == "#150000");
    CHECK(Preferences().GetInt("PlayerNumber0") == 150000);
    CHECK(Preferences().GetString("PlayerName0") == "You");
    for (EnemyNamePlateController* r : s.b.rivals) {
        CHECK_FALSE(r->name.empty());
        CHECK(Preferences().GetString(r->namePrefKey) == r->name);
        // Before the flow the rivals stand around the starting rank: offset -3 reads #149997 and
        // offset 3 reads #150003.
        CHECK(s.Number(r) == "#" + std::to_string(150000 + r->namePlateIndex));
    }

    // Together with the first step this stays just under the one-second wait; the next 0.2 crosses
    // it.
    s.world.advance(0.9);
    CHECK_FALSE(s.b.player->canGoDown);  // the flow waits one second
    s.world.advance(0.2);
    REQUIRE(s.b.player->canGoDown);
    // The number jumps to its final value as soon as the flow starts; only the label takes time to
    // get there. That is why the store already holds the result while the label is still counting.
    int now = s.b.player->number;
    CHECK(now >= 150000 - 4999);
    CHECK(now <= 150000 - 4900);
    CHECK(Preferences().GetInt("PlayerNumber0") == now);  // stored at once
    CHECK(s.b.player->_virtualDuration == doctest::Approx(5.0f));

    // Halfway through the count the label is between the two numbers, on a plate
    // grown to 1.1 for the count.
    s.world.advance(2.5);
    // The label starts with '#', which std::stoi would reject, so the first character is dropped.
    int shown = std::stoi(s.Number(s.b.player).substr(1));
    CHECK(shown < 150000);
    CHECK(shown > now);
    CHECK(s.b.player->GetTransform().LocalScale().x == doctest::Approx(1.1f));

    s.world.advance(4);  // past the count and the reel's stop
    CHECK(s.Number(s.b.player) == "#" + std::to_string(now));
    CHECK(s.b.player->GetTransform().LocalScale().x == doctest::Approx(1.0f));
    for (size_t i = 0; i < s.b.rivals.size(); ++i) {
        EnemyNamePlateController* r = s.b.rivals[i];
        CAPTURE(i);
        CHECK_FALSE(r->canGoDown);
        CHECK_FALSE(r->canSlowDown);
        CHECK(r->rectTransform->anchoredPosition.y ==
              doctest::Approx(SixSlots()[i].y));  // back in its slot
        // Each rival is back in the slot it started from, so record i gives its offset: if the
        // player ended at 145050, the first rival reads 145047.
        int want = now + SixSlots()[i].offset;
        CHECK(r->number == want);
        CHECK(s.Number(r) == "#" + std::to_string(want));
        CHECK(Preferences().GetInt(r->numberPrefKey) == want);
        CHECK(s.b.board->_namePlateList[i].isTaken);
    }
}

TEST_CASE("a wrapping rival re-enters at the top by its overshoot with a new name and number") {
    BoardScene s;
    s.Show();
    s.world.step();
    EnemyNamePlateController* r = s.b.rivals[5];
    s.datas().playerScoreNumber = 40;  // a wrap then lowers the number by 1
    Engine::Time::SetTimeScale(1);
    float dt = s.world.dt;
    r->rectTransform->anchoredPosition = {0, -400};
    // Set by hand: the flow's second has not passed yet, so this plate moves without waiting for
    // the flow to start the reel.
    r->canSlowDown = true;
    // After this frame's slowing step the speed moves the plate exactly 22 units.
    r->speedModifier = 22 / dt + NamePlateController::speedModifierMultiplier * dt;
    int before = r->number;
    std::string oldName = r->name;
    Services::Haptics::ClearRecord();
    s.world.step();
    // The plate goes from -400 to -422, which is 12 beyond -410, and comes back in 12 below 400,
    // at 388. Carrying the overshoot over keeps the spacing between plates even when a frame moves
    // them far.
    CHECK(r->rectTransform->anchoredPosition.y == doctest::Approx(388).epsilon(0.001));
    CHECK(r->_anchoredPosDifference == doctest::Approx(12).epsilon(0.01));
    CHECK(r->number == before - 1);
    CHECK(r->name != oldName);
    CHECK(Testing::HapticPulses() == std::vector<std::string>{"0.70/0.15"});  // short light

    // After the skip button the wraps are silent.
    s.hub().SkipButtonTriggered();
    r->rectTransform->anchoredPosition = {0, -400};
    // The speed is set again because the previous frame's slowing step lowered it.
    r->speedModifier = 22 / dt + NamePlateController::speedModifierMultiplier * dt;
    s.world.step();
    CHECK(r->number == before - 2);
    // The record was not cleared after the first wrap, so the same single pulse means the second
    // wrap added none.
    CHECK(Testing::HapticPulses() == std::vector<std::string>{"0.70/0.15"});
}

TEST_CASE("wrap steps by the player's rank") {
    struct Row {
        int p, lo, hi;
    };
    // Each band is tried at both ends. Above 150000 the step is 0, so the number stands still;
    // from 50 down it is exactly 1, which the wrapping test relies on for its expected numbers.
    const Row rows[] = {{150001, 0, 0},     {150000, 100, 999}, {100001, 100, 999},
                        {100000, 100, 499}, {50001, 100, 499},  {50000, 100, 199},
                        {10001, 100, 199},  {10000, 50, 69},    {1001, 50, 69},
                        {1000, 5, 9},       {101, 5, 9},        {100, 9, 9},
                        {51, 9, 9},         {50, 1, 1},         {0, 1, 1}};
    for (const Row& r : rows) {
        CAPTURE(r.p);
        for (int i = 0; i < 200; ++i) {
            // WrapStep is static and takes the rank as an argument, so no scene is needed. The
            // loop checks the limits only, not that every value is drawn.
            int d = EnemyNamePlateController::WrapStep(r.p);
            CHECK(d >= r.lo);
            CHECK(d <= r.hi);
        }
    }
}

TEST_CASE("settling: slots by start position in list order, empty labels at rank 0 or less") {
    // Two rivals start at the same place; a third has no slot at its place.
    BoardScene s({{-1, 100}, {2, 100}, {5, -200}}, {-1, 2, 7});
    s.Show();
    s.world.step();
    // The records sit at y 100, 100 and -200, so -250 matches none and the plate must keep its own
    // 7 rather than take the third record's 5.
    s.b.rivals[2]->startPos = {0, -250};  // no record there
    s.datas().playerScoreNumber = 0;

    s.b.rivals[1]->OnFlowStop();  // the second one stops first: takes the first record
    s.b.rivals[0]->OnFlowStop();
    s.b.rivals[2]->OnFlowStop();
    // The two rivals swap offsets: both records match by position, the first in the list goes to
    // whoever stops first, and the taken one is then passed over.
    CHECK(s.b.rivals[1]->namePlateIndex == -1);
    CHECK(s.b.rivals[0]->namePlateIndex == 2);
    CHECK(s.b.rivals[2]->namePlateIndex == 7);  // kept its own offset

    // Rank 0 + -1: nothing to show, nothing stored; 0 + 2: counted to 2 and stored.
    CHECK(s.b.rivals[1]->number == 0);
    CHECK(s.Number(s.b.rivals[1]).empty());
    CHECK(s.b.rivals[1]->nameText->Text().empty());
    CHECK_FALSE(Preferences().HasKey(s.b.rivals[1]->numberPrefKey));
    // Long enough for the short count up to 2, yet still inside the board's one-second wait, so
    // the flow does not change the player's rank meanwhile.
    s.world.advance(0.5);
    CHECK(s.b.rivals[0]->number == 2);
    CHECK(s.Number(s.b.rivals[0]) == "#2");
    CHECK(Preferences().GetInt(s.b.rivals[0]->numberPrefKey) == 2);
}

TEST_CASE("hiding the board before its second has passed cancels the flow") {
    BoardScene s;
    s.Show();
    s.world.advance(0.5);
    s.b.root->SetActive(false);
    // Runs well past the moment the first showing's flow would have started, so a wait that
    // survived the hiding would show up here.
    s.world.advance(2);
    CHECK_FALSE(s.b.player->canGoDown);
    CHECK(Preferences().GetInt("PlayerNumber0") == 150000);
    // Shown again: one new flow, a second after this showing.
    s.b.root->SetActive(true);
    s.world.advance(1.1);
    CHECK(s.b.player->canGoDown);
}

TEST_CASE("the board continues after a restart from what the store holds") {
    // Both "launches" share one store; the second scene starts from scratch.
    TestWorld world;
    ServicesFixture services;
    // Builds everything anew on each load, so whatever the second launch knows must have come from
    // the store.
    auto build = [](Engine::Scene& scene) {
        BuildBoardManagers(scene);
        BuildBoard(scene, SixSlots()).root->SetActive(true);
    };
    world.engine.RegisterScene("Board", build);
    world.engine.LoadScene("Board");
    // Covers the one-second wait, the five-second count and the reel's stop, so the rivals' final
    // numbers are stored before the scene is replaced.
    world.advance(9);
    int first = Preferences().GetInt("PlayerNumber0");
    CHECK(first <= 150000 - 4900);
    std::vector<std::string> names;
    // Name keys end in the plate's offset, and 0 is left out because it is the player's. The order
    // follows SixSlots(), so names[i] belongs to the i-th rival found after the reload.
    for (int off : {-3, -2, -1, 1, 2, 3})
        names.push_back(Preferences().GetString("EnemyName" + std::to_string(off)));

    world.engine.LoadScene("Board");  // the next launch
    world.step();
    auto* player = world.scene().FindObjectOfType<PlayerNamePlateController>();
    REQUIRE(player);
    CHECK(player->number == first);
    CHECK(player->numberText->Text() == "#" + std::to_string(first));
    auto rivals = world.scene().FindObjectsOfType<EnemyNamePlateController>();
    REQUIRE(rivals.size() == 6);
    for (size_t i = 0; i < rivals.size(); ++i) {
        CHECK(rivals[i]->name == names[i]);
        CHECK(rivals[i]->number == first + SixSlots()[i].offset);
    }
    world.advance(9);
    int second = Preferences().GetInt("PlayerNumber0");
    // The first run ends at 145001 or higher, still in the top band, so the second improvement has
    // the same 4900 to 4999 limits.
    CHECK(second <= first - 4900);
    CHECK(second >= first - 4999);
}

TEST_CASE("stored ranks outside what a board counts are read into range, with a line") {
    struct Row {
        int stored, read;
    };
    // The two extremes and 0 are brought to the nearest end of the range 1 to kMaxStoredNumber,
    // while 42 passes unchanged. The lowest int is written as a subtraction because 2147483648
    // does not fit in an int before the minus sign applies.
    for (Row r : {Row{2147483647, NamePlateController::kMaxStoredNumber}, Row{-2147483647 - 1, 1},
                  Row{0, 1}, Row{42, 42}}) {
        CAPTURE(r.stored);
        BoardScene s;
        // Stored before Show(), since the plates read their numbers when the board comes up.
        Preferences().SetInt("PlayerNumber0", r.stored);
        Preferences().SetInt("EnemyNumber0", r.stored);
        Engine::RecordingLogSink log;
        s.Show();
        s.world.step();
        CHECK(s.b.player->number >= 1);
        CHECK(s.b.player->number <= NamePlateController::kMaxStoredNumber);
        // The fallback 7 is none of the expected results, so a read that ignored the stored value
        // would be noticed.
        CHECK(NamePlateController::ReadStoredNumber("PlayerNumber0", 7) == r.read);
        // The line is logged exactly when the value had to be changed, so an ordinary rank such as
        // 42 stays quiet.
        CHECK(log.Contains("is not a rank") == (r.read != r.stored));
        s.world.advance(8);  // the whole count and the reel: no overflow on the way
        CHECK(s.b.player->number >= 1);
    }
}
