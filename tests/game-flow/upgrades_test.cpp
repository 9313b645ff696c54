/*
 * Checks how amounts of money are turned into text and how upgrades are priced, bought and stored.
 * Most purchase cases use a world whose journal records events in the order they are heard, so
 * they can test the sequence of level write, payment and announcement as well as the final values.
 * Purchases are raised through the hub, and their effects are read back from the inventory and the
 * journal. The last case does the same against a real database file in a child process, which can
 * be killed halfway through.
 */
#include <doctest/doctest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/PreferenceStore.h"
#include "platform/TempDir.h"
#include "platform/backends/native/SqlitePreferenceStore.h"
#endif
#include "game-flow/LevelMetaDataSO.h"
#include "support/FlowWorld.h"

using namespace Tavrik;
using namespace Tavrik::Testing;

TEST_CASE("money amounts are written with a thousands suffix in float arithmetic") {
    struct Row {
        float price;
        const char* text;
    };
    // A step up happens from 900, not 1000: 899 stays whole, while 900 becomes 0.9 of the next
    // unit. Fractions are cut to one decimal, not rounded, then written with two, so 1234 gives
    // 1.234, then 1.2, then "$1.20K", and 999999 takes two steps to "$0.90M". Whole results carry
    // no decimals, negative amounts are not scaled, and minus zero prints like zero.
    const Row rows[] = {
        {0, "$0"},          {-0.0f, "$0"},        {100, "$100"},
        {899, "$899"},      {900, "$0.90K"},      {999, "$0.90K"},
        {1000, "$1K"},      {1234, "$1.20K"},     {6250, "$6.20K"},
        {12500, "$12.50K"}, {102400, "$102.40K"}, {999999, "$0.90M"},
        {1000000, "$1M"},   {1638400, "$1.60M"},  {1500000000000.0f, "$1.50T"},
        {-5000, "$-5000"},  {62.5f, "$62.50"},
    };
    for (const Row& r : rows) {
        CAPTURE(r.price);
        CHECK(LevelManager::GetPriceWithTags(r.price) == r.text);
    }
}

TEST_CASE("the suffix list runs K, M, B, T, aa..az, ba..bz and an infinite amount stops at bz") {
    // Index 0 is the empty suffix, 1 to 4 are the single letters, 5 to 30 the 26 pairs starting
    // with a, and 31 to 56 those starting with b.
    CHECK(LevelManager::PriceSuffix(0) == "");
    CHECK(LevelManager::PriceSuffix(4) == "T");
    CHECK(LevelManager::PriceSuffix(5) == "aa");
    CHECK(LevelManager::PriceSuffix(30) == "az");
    CHECK(LevelManager::PriceSuffix(31) == "ba");
    CHECK(LevelManager::PriceSuffix(56) == "bz");
    // The largest float (about 3.4e38) takes twelve steps down to 340.2 and suffix 12.
    CHECK(LevelManager::GetPriceWithTags(std::numeric_limits<float>::max()) == "$340.20ah");
    // Dividing infinity by 1000 leaves infinity, so only the end of the suffix list can stop the
    // scaling. The check looks at the length and the last two letters and leaves the printed form
    // of the number open.
    std::string inf = LevelManager::GetPriceWithTags(std::numeric_limits<float>::infinity());
    CHECK(inf.size() > 3);
    CHECK(inf.substr(inf.size() - 2) == "bz");
}

namespace {

// Adds a journal to the flow world. The level manager has to be added before the journal
// subscribes: handlers run in subscription order, and the expected sequences below depend on the
// manager acting first.
struct UpgradeWorld : FlowWorld {
    Journal journal;
    UpgradeWorld() {
        AddLevelManager();
        // One key serves for the subscriptions made here, the address of the journal they write
        // to.
        const void* k = &journal;
        events->OnStorageStartingLevelChanged.Subscribe(
            k, [this](int n) { journal.Note("stored starting " + std::to_string(n)); });
        events->OnStorageShieldLevelChanged.Subscribe(
            k, [this](int n) { journal.Note("stored shield " + std::to_string(n)); });
        events->OnStorageIncomeLevelChanged.Subscribe(
            k, [this](int n) { journal.Note("stored income " + std::to_string(n)); });
        // The cast drops any fraction, so entries read "money 250"; tests that need the precise
        // amount ask the inventory.
        events->OnStorageMoneyAmountChanged.Subscribe(
            k, [this](float f) { journal.Note("money " + std::to_string(static_cast<int>(f))); });
        hub().OnStartingLevelUpgraded.Subscribe(k, [this](int n, float c) {
            journal.Note("upgraded starting " + std::to_string(n) + " for " +
                         std::to_string(static_cast<int>(c)));
        });
        hub().OnShieldLevelUpgraded.Subscribe(k, [this](int n, float c) {
            journal.Note("upgraded shield " + std::to_string(n) + " for " +
                         std::to_string(static_cast<int>(c)));
        });
        hub().OnIncomeLevelUpgraded.Subscribe(k, [this](int n, float c) {
            journal.Note("upgraded income " + std::to_string(n) + " for " +
                         std::to_string(static_cast<int>(c)));
        });
    }
};

}  // namespace

TEST_CASE("a purchase stores the level before the money is taken, both inside the raise") {
    UpgradeWorld w;
    CHECK(w.manager->CalculateCostForNextStartingLevelUpgrade(false) == 100.0f);
    CHECK(w.manager->CalculateCostForNextShieldUpgrade(false) == 100.0f);
    CHECK(w.manager->CalculateCostForNextIncomeUpgrade(false) == 100.0f);
    // Setting the money raises an event of its own, so the journal is cleared afterwards to hold
    // only what the purchase causes.
    w.inventory->SetMoneyAmount(350);
    w.journal.Clear();

    // The manager subscribed to the upgraded event before this journal did, so the
    // money is gone by the time the journal hears of the upgrade.
    w.hub().StartingLevelUpgrade(2);
    CHECK(
        Without(w.journal.entries, "log ") ==
        std::vector<std::string>{"stored starting 2", "money 250", "upgraded starting 2 for 100"});
    CHECK(w.inventory->GetStartingLevel() == 2);
    // At level 2 the next step costs 100 x 2 = 200. Passing true gives the price one step back,
    // the 100 just paid.
    CHECK(w.manager->CalculateCostForNextStartingLevelUpgrade(false) == 200.0f);
    CHECK(w.manager->CalculateCostForNextStartingLevelUpgrade(true) == 100.0f);

    w.journal.Clear();
    // Each kind is priced by its own level, so these two still cost 100 although the starting
    // level has already doubled its price: 250 goes to 150, then to 50.
    w.hub().ShieldLevelUpgrade(2);
    w.hub().IncomeLevelUpgrade(2);
    CHECK(Without(w.journal.entries, "log ") ==
          std::vector<std::string>{"stored shield 2", "money 150", "upgraded shield 2 for 100",
                                   "stored income 2", "money 50", "upgraded income 2 for 100"});
}

TEST_CASE("with exactly the price the purchase leaves 0; one short, nothing happens") {
    UpgradeWorld w;
    // From a start price of 100, level 3 costs 100 x 2 x 2 = 400.
    w.inventory->SetStartingLevel(3);  // price 400
    SUBCASE("exactly the price") {
        w.inventory->SetMoneyAmount(400);
        w.hub().StartingLevelUpgrade(4);
        CHECK(w.inventory->GetStartingLevel() == 4);
        CHECK(w.inventory->GetMoneyAmount() == 0.0f);
    }
    SUBCASE("one short, raised by any caller") {
        w.inventory->SetMoneyAmount(399);
        w.journal.Clear();
        w.hub().StartingLevelUpgrade(4);
        // The refused upgrade must leave no trace in the journal. The shield purchase after it
        // shows that a refusal does not block other upgrades and that the full 399 was still
        // there: 399 - 100 = 299.
        w.hub().ShieldLevelUpgrade(2);  // shield price is 100: this one goes through
        CHECK(w.inventory->GetStartingLevel() == 3);
        CHECK(
            Without(w.journal.entries, "log ") ==
            std::vector<std::string>{"stored shield 2", "money 299", "upgraded shield 2 for 100"});
    }
    SUBCASE("the new level is stored as asked, not compared with the old one") {
        w.inventory->SetMoneyAmount(1000);
        // Level 9 is asked for from level 3, yet the charge is the single price at level 3: 1000 -
        // 400 = 600.
        w.hub().StartingLevelUpgrade(9);
        CHECK(w.inventory->GetStartingLevel() == 9);
        CHECK(w.inventory->GetMoneyAmount() == 600.0f);
    }
}

TEST_CASE("prices are exact powers of two times the tuned start price") {
    UpgradeWorld w;
    // Only the shield's start price is changed, and the manager picks it up from the replaced
    // object at the next calculation.
    auto meta = std::make_shared<LevelMetaDataSO>();
    meta->fShieldUpgradeLevelPriceStartLevel = 75;
    w.manager->levelMetaData = meta;
    struct Row {
        int level;
        float price;
    };
    // The price is 75 x 2^(level - 1), so level 25 multiplies by 2^24 = 16777216 and level 0
    // halves the start price to 37.5. Scaling by a power of two only changes a float's exponent,
    // which is why the comparison can be exact.
    for (Row r :
         {Row{1, 75}, Row{2, 150}, Row{5, 1200}, Row{25, 75.0f * 16777216.0f}, Row{0, 37.5f}}) {
        CAPTURE(r.level);
        w.inventory->SetShieldLevel(r.level);
        CHECK(w.manager->CalculateCostForNextShieldUpgrade(false) == r.price);
    }
    // Far beyond any play the price is infinite, which no wallet can pay.
    w.inventory->SetShieldLevel(400);
    CHECK(std::isinf(w.manager->CalculateCostForNextShieldUpgrade(false)));
}

TEST_CASE("the cumulative levels add the run's extras and never fall below 1") {
    UpgradeWorld w;
    CHECK(w.manager->GetCummulativeShieldLevel() == 1);
    w.inventory->SetShieldLevel(0);
    CHECK(w.manager->GetCummulativeShieldLevel() == 1);
    w.inventory->SetStartingLevel(4);
    // Extras add up over calls and are joined to the stored starting level: 4 + 3 = 7. Taking 20
    // away would give -13, which is raised to 1.
    w.datas().IncreaseExtraFireRate(3);
    CHECK(w.manager->GetCummulativeFireRateLevel() == 7);
    w.datas().IncreaseExtraFireRate(-20);
    CHECK(w.manager->GetCummulativeFireRateLevel() == 1);
}

#ifndef __EMSCRIPTEN__
TEST_CASE("a purchase killed between its two writes leaves the store with both or neither") {
    for (bool killed : {true, false}) {
        CAPTURE(killed);
        TempDir dir;
        std::string path = Engine::PreferenceStorePath(dir.Path());
        // The purchase runs in a child process because SIGKILL cannot be caught: no destructor or
        // pending write gets a chance to run, as in a real crash. The child opens the database
        // itself, since an SQLite connection must not be carried across a fork.
        pid_t child = fork();
        REQUIRE(child >= 0);
        if (child == 0) {
            // Ends a child that hangs; otherwise the parent would wait in waitpid for good.
            alarm(30);
            UpgradeWorld w;
            // The file has to be in place before the money is set, so that the 350 is already
            // stored when the purchase begins.
            Engine::SetPreferences(Engine::OpenSqlitePreferenceStore(path));
            w.inventory->SetMoneyAmount(350);
            // The upgrade's level is written; the kill comes before the price is taken.
            if (killed)
                w.events->OnStorageStartingLevelChanged.Subscribe(&w, [](int) { raise(SIGKILL); });
            w.hub().StartingLevelUpgrade(2);
            // _exit runs no destructors, so the store is let go by hand first. It also keeps the
            // child from going on to run the remaining tests of the parent's program.
            Engine::SetPreferences(nullptr);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        CHECK(WIFSIGNALED(status) == killed);
        auto store = Engine::OpenSqlitePreferenceStore(path);
        // After the kill the level reads as the default 1 although its write had been made, and
        // the money is still 350: the half-done purchase was rolled back as one unit. The
        // undisturbed run shows both changes, 2 and 350 - 100 = 250.
        CHECK(store->GetInt("StartingLevel", 1) == (killed ? 1 : 2));
        CHECK(store->GetFloat("MoneyAmount") == (killed ? 350.0f : 250.0f));
    }
}
#endif
