/*
 * Checks the way of an analytics record from a struct to one line of JSON and on to a file that is
 * appended to and rotated. Records go either straight to a file sink or through
 * AnalyticsLog::Write, which picks the default file unless a recording sink is in place. The
 * default path and its on/off switch are shared by the whole process, so the case that changes
 * them puts them back.
 */
#include <doctest/doctest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/DataFolder.h"
#include "platform/services/AnalyticsLog.h"
#include "support/ServicesFixture.h"

using namespace Tavrik;
using Services::AnalyticsFileSink;
using Services::AnalyticsLog;
using Services::AnalyticsRecord;
namespace fs = std::filesystem;

namespace {

// A directory that lives as long as the test case. Declare it before a sink that writes into it,
// so that the sink is destroyed first and the directory removed afterwards.
struct TempDir {
    fs::path path;
    TempDir() {
        // The counter separates directories within one run but starts again at 1 in the next, so
        // leftovers of an aborted run are removed before the directory is created.
        static int n = 0;
        path = fs::temp_directory_path() / ("tavrik-analytics-test-" + std::to_string(++n));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() {
        // The overload with an error code is used because a throw from a destructor would end the
        // whole test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string File(const std::string& name) const { return (path / name).string(); }
};

std::vector<nlohmann::json> ReadLines(const std::string& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // Parsing with exceptions off turns a broken line into a discarded value, which is kept in
        // the list and fails a later is_object check. A missing file simply gives an empty list.
        out.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    return out;
}

// The level field carries the index, which lets a test tell which records survived and in what
// order; padding sets the size of the line.
AnalyticsRecord Record(int i, size_t padding = 0) {
    AnalyticsRecord r;
    r.time = 1700000000.25;
    r.channel = "oravel";
    r.event = "level_started";
    r.fields = {{"level", i}, {"pad", std::string(padding, 'x')}};
    return r;
}

}  // namespace

TEST_CASE("a record is one JSON object on one line with time, channel, event and fields") {
    AnalyticsRecord r;
    r.time = 1700000000.125;
    r.channel = "standard";
    r.event = "screen_visit";
    // A raw line break in the output would split this record in two for a reader that goes line by
    // line, so it has to be escaped.
    r.fields = {{"screen_name", "Win"}, {"note", "two\nlines"}};
    std::string line = Services::FormatAnalyticsLine(r);
    CHECK(line.find('\n') == std::string::npos);
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    REQUIRE(j.is_object());
    // Exact comparison is fine here: .125 is one eighth, which a double holds without rounding.
    CHECK(j["time"] == 1700000000.125);
    CHECK(j["channel"] == "standard");
    CHECK(j["event"] == "screen_visit");
    CHECK(j["fields"]["screen_name"] == "Win");
    CHECK(j["fields"]["note"] == "two\nlines");

    // Text that is not UTF-8 must not take the game down.
    r.fields = {{"name", std::string("bad\xff\xfe", 5)}};
    // By default nlohmann's dump throws on invalid UTF-8, so the formatter has to choose another
    // error handling for this to return.
    nlohmann::json bad = nlohmann::json::parse(Services::FormatAnalyticsLine(r), nullptr, false);
    CHECK(bad.is_object());
}

TEST_CASE("the file sink appends lines and keeps what earlier runs wrote") {
    TempDir dir;
    std::string file = dir.File("analytics.jsonl");
    {
        // The inner scope closes the first sink before the second opens the same file, as two runs
        // of the game would.
        AnalyticsFileSink sink(file);
        sink.Write(Record(1));
        sink.Write(Record(2));
    }
    {
        AnalyticsFileSink sink(file);
        sink.Write(Record(3));
    }
    auto lines = ReadLines(file);
    REQUIRE(lines.size() == 3);
    for (int i = 0; i < 3; ++i)
        CHECK(lines[i]["fields"]["level"] == i + 1);
}

TEST_CASE("the file rotates at 1 MiB and keeps one old file") {
    TempDir dir;
    std::string file = dir.File("analytics.jsonl");
    const uint64_t kMiB = 1024 * 1024;
    AnalyticsFileSink sink(file);  // the default limit

    // About 4 KiB a line: 256 lines fill a file, 700 lines rotate twice.
    const int kLines = 700;
    for (int i = 0; i < kLines; ++i)
        sink.Write(Record(i, 4000));

    REQUIRE(fs::exists(file));
    REQUIRE(fs::exists(file + ".1"));
    CHECK_FALSE(fs::exists(file + ".2"));
    CHECK(fs::file_size(file) <= kMiB);
    CHECK(fs::file_size(file + ".1") <= kMiB);
    // A line that no longer fits leaves less than its own length unused, about 4 KiB; the margin
    // of 8192 bytes allows for two.
    CHECK(fs::file_size(file + ".1") > kMiB - 8192);  // rotated when full, not early

    auto current = ReadLines(file);
    auto old = ReadLines(file + ".1");
    REQUIRE_FALSE(current.empty());
    REQUIRE_FALSE(old.empty());
    // The newest record is last in the current file, and the old file ends where it begins.
    CHECK(current.back()["fields"]["level"] == kLines - 1);
    // The two levels must be neighbours, which shows that the record that triggers a rotation is
    // neither lost nor written twice.
    CHECK(old.back()["fields"]["level"].get<int>() + 1 == current.front()["fields"]["level"]);
    // The first lines went with the second rotation.
    CHECK(old.front()["fields"]["level"].get<int>() > 0);
    for (const auto& j : current)
        CHECK(j.is_object());
}

TEST_CASE("a file that cannot be opened costs one log line and no crash") {
    // Made before the sink, so that a message is caught whether it comes from the constructor or
    // from a write.
    Engine::RecordingLogSink log;
    AnalyticsFileSink sink("/nonexistent-dir-tavrik/analytics.jsonl");
    sink.Write(Record(1));
    sink.Write(Record(2));
    // Two writes but one line: a sink that cannot open its file must not fill the log with a
    // message per event.
    CHECK(log.Lines().size() == 1);
    CHECK(log.Contains("cannot open"));
}

TEST_CASE("the default file is in the user data folder and is left alone while a test records") {
    TempDir dir;
    std::string before = Engine::DataFolder::UserDataDir();
    Engine::DataFolder::SetUserDataDir(dir.File("data"));
    CHECK(AnalyticsLog::DefaultFilePath() == dir.File("data") + "/analytics.jsonl");

    {
        Services::RecordingAnalyticsSink rec;
        // While the recorder is alive it takes the record in place of the default file, so the
        // file is not even created.
        AnalyticsLog::Write("facebook", "activate_app");
        CHECK(rec.Records().size() == 1);
        CHECK_FALSE(fs::exists(AnalyticsLog::DefaultFilePath()));
    }
    AnalyticsLog::Write("facebook", "activate_app", {{"n", 2}});
    // Read back while the log is still in use, so a written line must reach the file at once and
    // not wait in a buffer.
    auto lines = ReadLines(AnalyticsLog::DefaultFilePath());
    REQUIRE(lines.size() == 1);
    CHECK(lines[0]["channel"] == "facebook");
    CHECK(lines[0]["fields"]["n"] == 2);
    CHECK(lines[0]["time"].is_number());

    AnalyticsLog::SetDefaultFileEnabled(false);
    AnalyticsLog::Write("facebook", "activate_app");
    CHECK(ReadLines(AnalyticsLog::DefaultFilePath()).size() == 1);
    AnalyticsLog::SetDefaultFileEnabled(true);
    // Later cases in the same process would otherwise write into the temporary directory that is
    // about to be removed.
    Engine::DataFolder::SetUserDataDir(before);
}
