/*
 * Checks that reading a JSON object from a data file either yields the object silently or yields
 * an empty object and one log line. A table of file contents runs through the file reader, then
 * the same text goes through the parser alone, which must agree. The asset root is global, so it
 * is pointed at a temporary folder and put back at the end.
 */
#include <doctest/doctest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/TempDir.h"

using namespace Tavrik;
using Engine::DataFolder;

TEST_CASE("a JSON object with a fallback: one line naming the reader, the file and the fallback") {
    Testing::TempDir dir;
    std::string old = DataFolder::AssetRoot();
    DataFolder::SetAssetRoot(dir.Path());
    struct Row {
        const char* what;
        const char* text;  // nullptr: no file
        const char* line;  // the one log line, or nullptr for none
    };
    const Row rows[] = {
        {"missing", nullptr, "Reader: data.json is missing; using the defaults"},
        {"not JSON", "{ nope", "Reader: data.json is not valid JSON; using the defaults"},
        {"a list", "[1, 2]", "Reader: data.json is not a JSON object; using the defaults"},
        {"a number", "7", "Reader: data.json is not a JSON object; using the defaults"},
        {"an object", R"({"a": 1})", nullptr},
    };
    for (const Row& r : rows) {
        CAPTURE(std::string(r.what));
        // Clears the previous row's file, so a row without text really finds none.
        std::filesystem::remove(dir / "data.json");
        if (r.text) std::ofstream(dir / "data.json") << r.text;
        Engine::RecordingLogSink log;
        // Starts as a number, so the object check below shows that a failed read replaces the
        // caller's value too.
        nlohmann::json j = 5;
        bool ok = DataFolder::ReadJsonObject("data.json", j, "Reader", "using the defaults");
        CHECK(ok == (r.line == nullptr));
        CHECK(j.is_object());
        // Failure leaves {}, so lookups with defaults still work; the one good row has a key and
        // isn't empty.
        CHECK(j.empty() == !ok);
        if (r.line) {
            CHECK(log.Lines().size() == 1);
            CHECK(log.Contains(r.line));
        } else {
            CHECK(log.Lines().empty());
            CHECK(j["a"] == 1);
        }
        // Text already read gives the same outcome (a missing file has no text).
        if (r.text) {
            Engine::RecordingLogSink again;
            nlohmann::json k;
            CHECK(DataFolder::ParseJsonObject(r.text, "data.json", k, "Reader",
                                              "using the defaults") == ok);
            CHECK(again.Lines().size() == (ok ? 0u : 1u));
            if (r.line) CHECK(again.Contains(r.line));
        }
    }
    DataFolder::SetAssetRoot(old);
}
