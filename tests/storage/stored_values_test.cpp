/*
 * Plants single rows in a SQLite preference file over a raw connection, then reads them through
 * InventoryManager and PlayerStatsManager. Each table row gets its own directory, database and
 * world. The store is opened once to create the file, and again after the row is in. The getter
 * must return the expected number and log at most one line. Emscripten builds leave this out.
 */
#ifndef __EMSCRIPTEN__
#include <doctest/doctest.h>

#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Scene.h"
#include "platform/TempDir.h"
#include "platform/backends/native/SqlitePreferenceStore.h"
#include "storage/InventoryManager.h"
#include "storage/PlayerStatsManager.h"
#include "storage/StorageEventsManager.h"
#include "support/TestWorld.h"

using namespace Tavrik;

TEST_CASE("stored numbers out of range or kept as another kind read as playable numbers") {
    struct Row {
        const char* key;
        // Pasted into the INSERT after the key. These rows pair kind 0 with whole numbers, 1 with
        // floats and 2 with quoted text.
        const char* stored;  // kind, value as SQL
        double expected;
        const char* line;  // what the one log line says, empty for none
    };
    // 1099511627776 is 2 to the 40th, so its low 32 bits are zero. Cut to an int first it would
    // read as 1, the lower bound; the expected 10000 shows that the range is applied to the wide
    // value.
    const std::vector<Row> rows = {
        {"Stats_MaxFinishedLevel", "2, '5'", 5, "is kept as the text \"5\"; reading 5"},
        {"Stats_MaxFinishedLevel", "0, 2147483647", 1000000, "is out of range"},
        {"Stats_MaxFinishedLevel", "0, -3", 0, "-3 is out of range (0 to 1000000); reading 0"},
        {"StartingLevel", "0, 1099511627776", 10000, "is out of range"},
        {"StartingLevel", "0, -2147483648", 1, "is out of range"},
        {"StartingLevel", "0, 0", 1, "0 is out of range (1 to 10000); reading 1"},
        {"StartingLevel", "2, 'five'", 1, "is not a number; reading 1"},
        {"ShieldLevel", "0, 2147483647", 10000, "is out of range"},
        {"IncomeLevel", "1, 3.0", 3, "is kept as a float; reading 3"},
        {"MoneyAmount", "0, 9187", 9187, "is kept as a whole number; reading 9187"},
        {"MoneyAmount", "2, '9187.5'", 9187.5, "is kept as the text \"9187.5\""},
        {"MoneyAmount", "1, 9187.5", 9187.5, ""},
        {"StartingLevel", "0, 7", 7, ""},
    };
    // A key used in the rows needs a reader here, because `at` throws for one it does not find.
    const std::map<std::string, std::function<double(InventoryManager&, PlayerStatsManager&)>>
        read = {
            {"Stats_MaxFinishedLevel", [](auto&, auto& s) { return s.GetMaxFinishedLevel(); }},
            {"StartingLevel", [](auto& i, auto&) { return i.GetStartingLevel(); }},
            {"ShieldLevel", [](auto& i, auto&) { return i.GetShieldLevel(); }},
            {"IncomeLevel", [](auto& i, auto&) { return i.GetIncomeLevel(); }},
            {"MoneyAmount", [](auto& i, auto&) { return i.GetMoneyAmount(); }},
        };
    for (const Row& row : rows) {
        std::string what = std::string(row.key) + " = " + row.stored;
        CAPTURE(what);
        Testing::TempDir dir;
        std::string path = Engine::PreferenceStorePath(dir.Path());
        // Creates the file and the prefs table that the INSERT needs, then lets go of it before
        // the second connection writes.
        Engine::OpenSqlitePreferenceStore(path).reset();
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        std::string sql =
            std::string("INSERT INTO prefs VALUES('") + row.key + "', " + row.stored + ")";
        REQUIRE(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK);
        sqlite3_close(db);

        Testing::TestWorld world;
        Engine::SetPreferences(Engine::OpenSqlitePreferenceStore(path));
        Engine::GameObject& go = world.scene().CreateObject("Storage");
        go.AddComponent<StorageEventsManager>();
        auto& inv = go.AddComponent<InventoryManager>();
        auto& stats = go.AddComponent<PlayerStatsManager>();
        // Recording starts after the setup, so the count below covers the two reads alone.
        Engine::RecordingLogSink log;
        CHECK(read.at(row.key)(inv, stats) == row.expected);
        // Must give the same number again without a second log line.
        CHECK(read.at(row.key)(inv, stats) == row.expected);
        if (*row.line) {
            REQUIRE(log.Lines().size() == 1);  // once, however often it is read
            CHECK(log.Lines()[0].find(std::string("Storage: stored ") + row.key) == 0);
            CHECK(log.Contains(row.line));
        } else {
            CHECK(log.Lines().empty());
        }
        // Takes the store out of use while its directory still exists; `dir` goes at the end of
        // this pass.
        Engine::SetPreferences(nullptr);
    }
}
#endif
