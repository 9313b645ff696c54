/*
 * Pins what InventoryManager and PlayerStatsManager store, return, log and announce. The cases
 * build a fresh world, plant starting values straight through Preferences() where a manager would
 * refuse or announce them, call the managers, and compare getters, raw keys and recorded output.
 * Expected values count on a store with no leftovers from an earlier case. Announcements go
 * through StorageEventsManager, so they appear only when it is in the scene.
 */
#include <doctest/doctest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Scene.h"
#include "storage/InventoryManager.h"
#include "storage/PlayerStatsManager.h"
#include "storage/StorageEventsManager.h"
#include "support/TestWorld.h"

using namespace Tavrik;
using Engine::Preferences;
using Strings = std::vector<std::string>;

namespace {

// The pointers refer to components that live in the scene of `world`, so they are good only as
// long as this struct. Both managers share one object with the events manager, which has to be
// present for changes to be logged and announced.
struct Stores {
    Testing::TestWorld world;
    StorageEventsManager* events;
    InventoryManager* inv;
    PlayerStatsManager* stats;
    Stores() {
        Engine::GameObject& go = world.scene().CreateObject("Storage");
        events = &go.AddComponent<StorageEventsManager>();
        inv = &go.AddComponent<InventoryManager>();
        stats = &go.AddComponent<PlayerStatsManager>();
    }
};

// Log lines and change events in one sequence; each event notes what the store holds
// while its handlers run.
struct Journal : Engine::LogSink {
    Strings entries;
    // The handlers capture the journal by pointer, so it must be alive for every announcement made
    // to them. The store is looked up once and kept by reference, so it must not be replaced while
    // the journal is in use.
    explicit Journal(StorageEventsManager& ev) {
        Engine::AddLogSink(this);
        auto& P = Preferences();
        auto note = [this](std::string s) { entries.push_back(std::move(s)); };
        // The fallback -1 exposes an event raised too early: IncreaseCoinsCount(0) on an absent
        // key would note "Coins -1" instead of "Coins 0" if the write came after the event.
        auto i = [&P](const char* k) { return std::to_string(P.GetInt(k, -1)); };
        ev.OnStorageHighscoreChanged.Subscribe(this,
                                               [=] { note("Highscore " + i("Stats_Highscore")); });
        // Notes the amount carried by the event first and the stored amount second, both with the
        // six decimals of std::to_string, as in "Money 150.000000 150.000000".
        ev.OnStorageMoneyAmountChanged.Subscribe(this, [=, &P](float f) {
            note("Money " + std::to_string(f) + " " +
                 std::to_string(P.GetFloat("MoneyAmount", -1)));
        });
        ev.OnStorageCoinsCountChanged.Subscribe(this, [=] { note("Coins " + i("CoinsCount")); });
        ev.OnStorageGemsCountChanged.Subscribe(this, [=] { note("Gems " + i("GemsCount")); });
        ev.OnStoragePlayedGamesCountChanged.Subscribe(
            this, [=] { note("PlayedGames " + i("Stats_PlayedGamesCount")); });
        ev.OnStorageMaxUnlockedMilestoneChanged.Subscribe(
            this, [=] { note("Milestone " + i("Stats_MaxUnlockedMilestone")); });
        // Builds a handler that notes the name, the level carried by the event and the stored
        // level, as in "StartingLevel 4 4". The returned lambda keeps the bare char pointers, so
        // pass string literals.
        auto level = [=](const char* name, const char* key) {
            return [=](int n) { note(std::string(name) + " " + std::to_string(n) + " " + i(key)); };
        };
        ev.OnStorageStartingLevelChanged.Subscribe(this, level("StartingLevel", "StartingLevel"));
        ev.OnStorageShieldLevelChanged.Subscribe(this, level("ShieldLevel", "ShieldLevel"));
        ev.OnStorageIncomeLevelChanged.Subscribe(this, level("IncomeLevel", "IncomeLevel"));
        ev.OnStoragePlayerLevelChanged.Subscribe(this, level("PlayerLevel", "PlayerLevel"));
    }
    ~Journal() override { Engine::RemoveLogSink(this); }
    // The level is dropped, so the expected sequences pin wording and order but not severity.
    void Write(Engine::LogLevel, std::string_view line) override {
        entries.push_back(std::string(line));
    }
};

// Entries are compared whole, so this markup must match the logged line to the letter.
std::string Blue(const char* name) {
    return "<color='blue'>" + std::string(name) + "</color>";
}

}  // namespace

// Reads first, to show that the default comes back and the key stays absent, then writes and reads
// twice: through the manager, and through the raw store with the type the key should have.
TEST_CASE("every key reads its default while absent, without writing it, and round-trips") {
    struct Row {
        const char* key;
        bool isFloat;
        double def;
        std::function<double(Stores&)> get;
        std::function<void(Stores&)> write;  // writes `stored` through the manager
        // Differs from `def` in every row, so a write that did nothing would be caught. The
        // fractions 12.5 and 3.5 are exact in a float, which lets the plain == hold.
        double stored;
    };
    // Rows that write with an Increase call start from the default, so the stored value is the
    // default plus the step: the milestone goes from 3 to 4, the play duration from 0 to 3.5.
    const std::vector<Row> rows = {
        {"MoneyAmount", true, 0, [](Stores& s) { return s.inv->GetMoneyAmount(); },
         [](Stores& s) { s.inv->SetMoneyAmount(12.5f); }, 12.5},
        {"CoinsCount", false, 0, [](Stores& s) { return s.inv->GetCoinsCount(); },
         [](Stores& s) { s.inv->SetCoinsCount(7); }, 7},
        {"GemsCount", false, 0, [](Stores& s) { return s.inv->GetGemsCount(); },
         [](Stores& s) { s.inv->SetGemsCount(8); }, 8},
        {"StartingLevel", false, 1, [](Stores& s) { return s.inv->GetStartingLevel(); },
         [](Stores& s) { s.inv->SetStartingLevel(4); }, 4},
        {"ShieldLevel", false, 1, [](Stores& s) { return s.inv->GetShieldLevel(); },
         [](Stores& s) { s.inv->SetShieldLevel(5); }, 5},
        {"IncomeLevel", false, 1, [](Stores& s) { return s.inv->GetIncomeLevel(); },
         [](Stores& s) { s.inv->SetIncomeLevel(6); }, 6},
        {"PlayerLevel", false, 1, [](Stores& s) { return s.inv->GetPlayerLevel(); },
         [](Stores& s) { s.inv->SetPlayerLevel(9); }, 9},
        {"Stats_Highscore", false, 0, [](Stores& s) { return s.stats->GetHighscore(); },
         [](Stores& s) { s.stats->UpdateIfHighscore(40); }, 40},
        {"Stats_MaxFinishedLevel", false, 0,
         [](Stores& s) { return s.stats->GetMaxFinishedLevel(); },
         [](Stores& s) { s.stats->SetMaxFinishedLevel(11); }, 11},
        {"Stats_LastFinishedLevel", false, 0,
         [](Stores& s) { return s.stats->GetLastFinishedLevel(); },
         [](Stores& s) { s.stats->SetLastFinishedLevel(10); }, 10},
        {"Stats_TutorialPlayed", false, 0, [](Stores& s) { return s.stats->GetTutorialPlayed(); },
         [](Stores& s) { s.stats->SetTutorialPlayed(1); }, 1},
        {"Stats_PlayedGamesCount", false, 0,
         [](Stores& s) { return s.stats->GetPlayedGamesCount(); },
         [](Stores& s) { s.stats->IncreasePlayedGamesCount(); }, 1},
        {"Stats_TotalPlayDuration", true, 0,
         [](Stores& s) { return s.stats->GetTotalPlayDuration(); },
         [](Stores& s) { s.stats->IncreaseTotalPlayDuration(3.5f); }, 3.5},
        {"Stats_MaxUnlockedMilestone", false, 3,
         [](Stores& s) { return s.stats->GetMaxUnlockedMilestone(); },
         [](Stores& s) { s.stats->IncreaseMaxUnlockedMilestone(); }, 4},
    };
    for (const Row& row : rows) {
        INFO(row.key);
        Stores s;
        CHECK(row.get(s) == row.def);
        // Checked after the getter and before the write; a getter that saved its default would
        // fail here.
        CHECK_FALSE(Preferences().HasKey(row.key));
        row.write(s);
        CHECK(row.get(s) == row.stored);
        // Spelling and type of the key, as another launch would read it.
        if (row.isFloat)
            CHECK(Preferences().GetFloat(row.key, -999) == doctest::Approx(row.stored));
        else
            CHECK(Preferences().GetInt(row.key, -999) == static_cast<int>(row.stored));
    }
}

// Compares everything the journal saw during one call. A change gives the log line first and the
// event second, and the event already finds the new value in the store.
TEST_CASE("each write is stored before its change is logged and announced") {
    struct Row {
        const char* what;
        std::function<void(Stores&)> call;
        // The full sequence in order; empty means the call neither logs nor announces.
        Strings expected;
    };
    // Setters and increases announce even when the value stays the same: adding 0 coins, or
    // setting player level 1 over a default of 1. UpdateIfHighscore is the exception and needs a
    // strictly higher score, so 0 and -5 against an absent highscore of 0 stay silent. Coins may
    // go below zero: taking 2 from none notes -2.
    const std::vector<Row> rows = {
        {"IncreaseMoneyAmount(-100) from 250",
         [](Stores& s) { s.inv->IncreaseMoneyAmount(-100); },
         {Blue("StorageMoneyAmountChanged"), "Money 150.000000 150.000000"}},
        {"SetMoneyAmount(3)",
         [](Stores& s) { s.inv->SetMoneyAmount(3); },
         {Blue("StorageMoneyAmountChanged"), "Money 3.000000 3.000000"}},
        {"DecreaseMoneyAmount(50)", [](Stores& s) { s.inv->DecreaseMoneyAmount(50); }, {}},
        {"IncreaseCoinsCount(0)",
         [](Stores& s) { s.inv->IncreaseCoinsCount(0); },
         {Blue("StorageCoinsCountChanged"), "Coins 0"}},
        {"DecreaseCoinsCount(2)",
         [](Stores& s) { s.inv->DecreaseCoinsCount(2); },
         {Blue("StorageCoinsCountChanged"), "Coins -2"}},
        {"IncreaseGemsCount(3) twice",
         [](Stores& s) {
             // The second call builds on the stored 3 and gets its own log line and event, so
             // repeated changes are not merged.
             s.inv->IncreaseGemsCount(3);
             s.inv->IncreaseGemsCount(3);
         },
         {Blue("StorageGemsCountChanged"), "Gems 3", Blue("StorageGemsCountChanged"), "Gems 6"}},
        {"SetStartingLevel(4)",
         [](Stores& s) { s.inv->SetStartingLevel(4); },
         {Blue("StorageStartingLevelChanged"), "StartingLevel 4 4"}},
        {"SetShieldLevel(0)",
         [](Stores& s) { s.inv->SetShieldLevel(0); },
         {Blue("StorageShieldLevelChanged"), "ShieldLevel 0 0"}},
        {"SetIncomeLevel(2)",
         [](Stores& s) { s.inv->SetIncomeLevel(2); },
         {Blue("StorageIncomeLevelChanged"), "IncomeLevel 2 2"}},
        {"SetPlayerLevel(1) unchanged",
         [](Stores& s) { s.inv->SetPlayerLevel(1); },
         {Blue("StoragePlayerLevelChanged"), "PlayerLevel 1 1"}},
        {"UpdateIfHighscore(equal)", [](Stores& s) { s.stats->UpdateIfHighscore(0); }, {}},
        {"UpdateIfHighscore(lower)", [](Stores& s) { s.stats->UpdateIfHighscore(-5); }, {}},
        {"UpdateIfHighscore(higher)",
         [](Stores& s) { s.stats->UpdateIfHighscore(1); },
         {Blue("StorageHighscoreChanged"), "Highscore 1"}},
        {"IncreasePlayedGamesCount",
         [](Stores& s) { s.stats->IncreasePlayedGamesCount(); },
         {Blue("StoragePlayedGamesCountChanged"), "PlayedGames 1"}},
        {"SetMaxUnlockedMilestone(7)",
         [](Stores& s) { s.stats->SetMaxUnlockedMilestone(7); },
         {Blue("StorageMaxUnlockedMilestoneChanged"), "Milestone 7"}},
        {"plain statistics",
         [](Stores& s) {
             // These four writes have neither a log line nor an event, unlike the played games
             // count and the milestone.
             s.stats->SetMaxFinishedLevel(3);
             s.stats->SetLastFinishedLevel(3);
             s.stats->SetTutorialPlayed(1);
             s.stats->IncreaseTotalPlayDuration(2);
         },
         {}},
    };
    for (const Row& row : rows) {
        INFO(row.what);
        Stores s;
        // Planted straight in the store and before the journal exists, so it leaves no entry. The
        // first row depends on it: 250 - 100 gives 150.
        Preferences().SetFloat("MoneyAmount", 250);
        Journal j(*s.events);
        row.call(s);
        // An extra, missing or swapped entry fails, as the whole sequence is compared.
        CHECK(j.entries == row.expected);
    }
}

// The silence is pinned by the DecreaseMoneyAmount(50) row above; here the amount itself is
// checked. 250 - 300 is stored as -50, so a caller that must not overspend has to ask
// HasEnoughMoney first.
TEST_CASE("DecreaseMoneyAmount stores the reduced amount without announcing it") {
    Stores s;
    s.inv->SetMoneyAmount(250);
    s.inv->DecreaseMoneyAmount(300);
    CHECK(s.inv->GetMoneyAmount() == -50);  // nothing is refused here
}

// The shortfall is the amount asked for minus the amount held, but never below zero. With 250
// held, asking 400 gives 150, while asking 100 gives 0 and not -150.
TEST_CASE("money, coin and gem checks: exactly enough is enough, shortfalls are what is missing") {
    Stores s;
    s.inv->SetMoneyAmount(250);
    s.inv->SetCoinsCount(10);
    s.inv->SetGemsCount(3);
    struct Row {
        double ask;
        bool enoughMoney;
        double missingMoney;
    };
    // 250 and 250.5 sit on either side of the limit, and both are exact in a float, so the cast
    // below does not move them. A negative price always counts as affordable.
    for (Row r : {Row{250, true, 0}, Row{250.5, false, 0.5}, Row{100, true, 0},
                  Row{400, false, 150}, Row{-10, true, 0}}) {
        INFO(r.ask);
        CHECK(s.inv->HasEnoughMoney(static_cast<float>(r.ask)) == r.enoughMoney);
        CHECK(s.inv->CalculateRequiredMoneyAmount(static_cast<float>(r.ask)) ==
              doctest::Approx(r.missingMoney));
    }
    CHECK(s.inv->HasEnoughCoins(10));
    CHECK_FALSE(s.inv->HasEnoughCoins(11));
    // With 10 coins held, asking 10 or 2 leaves nothing missing and asking 14 leaves 4. Gems
    // follow the same rule: 5 asked with 3 held leaves 2.
    CHECK(s.inv->CalculateRequiredCoinsCount(10) == 0);
    CHECK(s.inv->CalculateRequiredCoinsCount(14) == 4);
    CHECK(s.inv->CalculateRequiredCoinsCount(2) == 0);
    CHECK(s.inv->HasEnoughGems(3));
    CHECK_FALSE(s.inv->HasEnoughGems(4));
    CHECK(s.inv->CalculateRequiredGemsCount(5) == 2);
}

// IsHighscore accepts a score equal to the stored one, while UpdateIfHighscore stores only a
// higher one. A caller that updates first and asks afterwards therefore still gets true for the
// score just stored.
TEST_CASE("the highscore test counts an equal value that UpdateIfHighscore does not store") {
    Stores s;
    s.stats->UpdateIfHighscore(20);
    CHECK(s.stats->IsHighscore(20));
    CHECK_FALSE(s.stats->IsHighscore(19));
    s.stats->UpdateIfHighscore(20);
    CHECK(s.stats->GetHighscore() == 20);
}

// The public n... fields are copies of stored values, not live views. They fill at the first frame
// and then change only with certain writes, so code that needs the current value should call the
// getter.
TEST_CASE("mirrors follow the store at the first frame and after the writes that refresh them") {
    Stores s;
    // Planted after the components exist and past their setters, so the mirrors still hold 0 until
    // the first step.
    Preferences().SetInt("CoinsCount", 4);
    Preferences().SetInt("GemsCount", 2);
    Preferences().SetInt("Stats_Highscore", 9);
    Preferences().SetInt("Stats_MaxFinishedLevel", 5);
    Preferences().SetInt("Stats_LastFinishedLevel", 5);
    CHECK(s.inv->nCoinsCount == 0);
    s.world.step();
    CHECK(s.inv->nCoinsCount == 4);
    CHECK(s.inv->nGemsCount == 2);
    CHECK(s.stats->nHighscore == 9);
    CHECK(s.stats->nMaxFinishedLevel == 5);
    CHECK(s.stats->nLastFinishedLevel == 5);
    // Count changes refresh their mirrors at once, without another frame: 4 + 3 gives 7 and 2 - 1
    // gives 1.
    s.inv->IncreaseCoinsCount(3);
    s.inv->DecreaseGemsCount(1);
    CHECK(s.inv->nCoinsCount == 7);
    CHECK(s.inv->nGemsCount == 1);
    s.stats->SetMaxFinishedLevel(6);  // plain write: mirror untouched until a new highscore
    CHECK(s.stats->nMaxFinishedLevel == 5);
    // 10 beats the stored 9, and that write refreshes the level mirror as well, which now picks up
    // the 6 stored above.
    s.stats->UpdateIfHighscore(10);
    CHECK(s.stats->nHighscore == 10);
    CHECK(s.stats->nMaxFinishedLevel == 6);
}

// With no StorageEventsManager in the scene, a write must still reach the store and must not
// depend on someone to announce it. The change log line goes missing along with the event.
TEST_CASE("without the events manager writes still land, silently") {
    Testing::TestWorld w;
    InventoryManager& inv = w.scene().CreateObject("inv").AddComponent<InventoryManager>();
    Engine::RecordingLogSink log;
    inv.IncreaseMoneyAmount(5);
    inv.SetStartingLevel(3);
    CHECK(inv.GetMoneyAmount() == 5);
    CHECK(inv.GetStartingLevel() == 3);
    CHECK(log.Lines().empty());
}

// Signed overflow is undefined in C++, so the sums have to stop at the limits: INT_MAX - 1 plus 5
// stays at INT_MAX, and INT_MIN + 1 minus 5 stays at INT_MIN.
TEST_CASE("counts from a corrupt save stop at the int range instead of overflowing") {
    Stores s;
    Preferences().SetInt("CoinsCount", INT_MAX - 1);
    s.inv->IncreaseCoinsCount(5);
    CHECK(s.inv->GetCoinsCount() == INT_MAX);
    Preferences().SetInt("GemsCount", INT_MIN + 1);
    s.inv->DecreaseGemsCount(5);
    CHECK(s.inv->GetGemsCount() == INT_MIN);
    // The gems held are now INT_MIN, so the true difference is about twice INT_MAX and cannot fit;
    // the shortfall stops at INT_MAX.
    CHECK(s.inv->CalculateRequiredGemsCount(INT_MAX) == INT_MAX);
    Preferences().SetInt("Stats_PlayedGamesCount", INT_MAX);
    s.stats->IncreasePlayedGamesCount();
    CHECK(s.stats->GetPlayedGamesCount() == INT_MAX);
}

// One NaN in a running total would spoil every later sum, so the managers check both ends: a bad
// stored value reads as 0, and a bad result is not stored.
TEST_CASE("money and play duration that are not finite numbers are neither read nor written") {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    SUBCASE("a corrupt stored value reads as the default, and the next write repairs it") {
        for (float bad : {nan, inf, -inf}) {
            INFO(bad);
            Stores s;
            Engine::RecordingLogSink log;
            // Goes straight to the store, because the managers would refuse to write such a value.
            Preferences().SetFloat("MoneyAmount", bad);
            Preferences().SetFloat("Stats_TotalPlayDuration", bad);
            CHECK(s.inv->GetMoneyAmount() == 0);
            // Tells the default from the stored value: NaN and minus infinity are not >= 0, but
            // the substituted 0 is.
            CHECK(s.inv->HasEnoughMoney(0));
            CHECK(s.stats->GetTotalPlayDuration() == 0);
            CHECK(log.Contains("Storage: stored MoneyAmount"));
            CHECK(log.Contains("Storage: stored Stats_TotalPlayDuration"));
            // The sum starts from the default, not from the bad value, so 0 + 5 is finite and
            // replaces what was stored. Starting from NaN it would stay NaN.
            s.inv->IncreaseMoneyAmount(5);
            s.stats->IncreaseTotalPlayDuration(2);
            CHECK(Preferences().GetFloat("MoneyAmount", -1) == 5);
            CHECK(Preferences().GetFloat("Stats_TotalPlayDuration", -1) == 2);
        }
    }
    SUBCASE("a write that would store one is refused and announces nothing") {
        struct Row {
            const char* what;
            std::function<void(Stores&)> call;
        };
        // Infinity is reached from both directions, since taking away minus infinity adds
        // infinity.
        const std::vector<Row> rows = {
            {"SetMoneyAmount(nan)", [=](Stores& s) { s.inv->SetMoneyAmount(nan); }},
            {"IncreaseMoneyAmount(inf)", [=](Stores& s) { s.inv->IncreaseMoneyAmount(inf); }},
            {"DecreaseMoneyAmount(-inf)", [=](Stores& s) { s.inv->DecreaseMoneyAmount(-inf); }},
            {"IncreaseMoneyAmount(max) overflowing",
             [](Stores& s) {
                 // Both operands are finite and only their sum overflows to infinity, so checking
                 // the argument alone would let this through; the result has to be checked.
                 Preferences().SetFloat("MoneyAmount", std::numeric_limits<float>::max());
                 s.inv->IncreaseMoneyAmount(std::numeric_limits<float>::max());
             }},
            {"IncreaseTotalPlayDuration(nan)",
             [=](Stores& s) { s.stats->IncreaseTotalPlayDuration(nan); }},
        };
        for (const Row& row : rows) {
            INFO(row.what);
            Stores s;
            Preferences().SetFloat("MoneyAmount", 250);
            Preferences().SetFloat("Stats_TotalPlayDuration", 7);
            int announced = 0;
            // The address of the counter serves as the subscriber here, and the handler writes to
            // it by reference.
            s.events->OnStorageMoneyAmountChanged.Subscribe(&announced,
                                                            [&](float) { ++announced; });
            Engine::RecordingLogSink log;
            row.call(s);
            // Tests for a finite value and not for 250, because the overflow row plants its own
            // amount. The NaN fallback makes a lost key fail too.
            CHECK(std::isfinite(Preferences().GetFloat("MoneyAmount", nan)));
            CHECK(Preferences().GetFloat("Stats_TotalPlayDuration", -1) == 7);
            CHECK(announced == 0);
            // This line is what shows the refusal for DecreaseMoneyAmount and the play duration,
            // which raise no money event even when they succeed.
            CHECK(log.Contains("refused"));
        }
    }
}
