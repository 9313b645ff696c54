/*
 * Stamps each event with a time and hands it to the default file first, then to the added sinks in
 * the order they were added. One process-wide state holds the sinks, the clock and the count of
 * living recording sinks; while that count is above zero the default file is skipped. The file
 * sink opens lazily on its first write, tracks its size and moves the file aside before a line
 * would exceed the limit.
 */
#include "platform/services/AnalyticsLog.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/DataFolder.h"
#include "platform/Log.h"

namespace Tavrik::Services {

namespace {

struct LogState {
    std::vector<AnalyticsSink*> sinks;
    int recorders = 0;
    bool defaultFileOn = true;
    std::unique_ptr<AnalyticsFileSink> defaultFile;
    std::function<double()> clock;
};

LogState& State() {
    static LogState s;
    return s;
}

double WallClock() {
    using namespace std::chrono;
    // Truncated to whole milliseconds before the division, so 1234.9 ms becomes 1.234 seconds.
    auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<double>(ms) / 1000.0;
}

}  // namespace

std::string FormatAnalyticsLine(const AnalyticsRecord& r) {
    nlohmann::json j = nlohmann::json::object();
    // JSON has no NaN or infinity and the library would write null, so a non-finite time, which a
    // replaced clock could return, becomes 0 and the field stays a number.
    j["time"] = std::isfinite(r.time) ? r.time : 0.0;
    j["channel"] = r.channel;
    j["event"] = r.event;
    j["fields"] = r.fields.is_object() ? r.fields : nlohmann::json::object();
    // Indent -1 puts the object on one line, and newlines inside strings are escaped, so one
    // record is one line. The replace handler is needed because the default one throws on invalid
    // UTF-8.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// --- file sink ---------------------------------------------------------------

AnalyticsFileSink::AnalyticsFileSink(std::string path, uint64_t maxBytes)
    : path_(std::move(path)), maxBytes_(maxBytes < 1 ? 1 : maxBytes) {}

AnalyticsFileSink::~AnalyticsFileSink() {
    if (file_) std::fclose(file_);
}

// A failure is remembered for the life of this sink object, so later writes return at once without
// touching the disk. A new sink on the same path tries again.
bool AnalyticsFileSink::Open() {
    if (file_) return true;
    if (failed_) return false;
    file_ = std::fopen(path_.c_str(), "ab");
    if (!file_) {
        failed_ = true;
        Engine::Log("Analytics: cannot open " + path_ + "; events are not written to a file");
        return false;
    }
    // Append mode does not guarantee a starting position at the end, so seek there first: content
    // left by earlier runs must count towards the limit.
    std::fseek(file_, 0, SEEK_END);
    long pos = std::ftell(file_);
    size_ = pos > 0 ? static_cast<uint64_t>(pos) : 0;
    return true;
}

// Needs an open file. Clearing file_ matters because Open returns early while it is set; the next
// Open then creates the new file.
void AnalyticsFileSink::Rotate() {
    std::fclose(file_);
    file_ = nullptr;
    std::string old = path_ + ".1";
    std::remove(old.c_str());
    std::rename(path_.c_str(), old.c_str());
    size_ = 0;
}

void AnalyticsFileSink::Write(const AnalyticsRecord& r) {
    if (!Open()) return;
    std::string line = FormatAnalyticsLine(r);
    line += '\n';
    // With a limit of 100, a 30-byte line fits at size 70 (exactly 100) but rotates at size 80. An
    // empty file is never rotated, so a line longer than the limit is still written, alone.
    if (size_ > 0 && size_ + line.size() > maxBytes_) {
        Rotate();
        if (!Open()) return;
    }
    if (std::fwrite(line.data(), 1, line.size(), file_) == line.size()) size_ += line.size();
    // Flushed for each record, so earlier lines are not left in the process's buffer if it
    // crashes.
    std::fflush(file_);
}

// --- recording sink ----------------------------------------------------------

RecordingAnalyticsSink::RecordingAnalyticsSink() {
    AnalyticsLog::AddSink(this);
    // A count rather than a flag, so with two recorders alive the default file stays off until
    // both are gone.
    ++State().recorders;
}

RecordingAnalyticsSink::~RecordingAnalyticsSink() {
    AnalyticsLog::RemoveSink(this);
    --State().recorders;
}

std::vector<std::string> RecordingAnalyticsSink::Summary(const std::string& channel) const {
    std::vector<std::string> out;
    for (const AnalyticsRecord& r : records_) {
        if (r.channel != channel) continue;
        std::string s = r.event;
        for (auto it = r.fields.begin(); it != r.fields.end(); ++it) {
            s += " " + it.key() + "=";
            // Strings go in without quotes and other values as JSON, giving for example
            // "progression progression01=L1 status=Start".
            s += it.value().is_string()
                     ? it.value().get<std::string>()
                     : it.value().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
        out.push_back(s);
    }
    return out;
}

// --- the log -----------------------------------------------------------------

void AnalyticsLog::Write(const std::string& channel, const std::string& event,
                         nlohmann::json fields) {
    LogState& st = State();
    AnalyticsRecord r;
    r.time = st.clock ? st.clock() : WallClock();
    r.channel = channel;
    r.event = event;
    r.fields = fields.is_object() ? std::move(fields) : nlohmann::json::object();

    if (st.recorders == 0 && st.defaultFileOn) {
        // Reopened when the data folder was chosen after the first event.
        if (!st.defaultFile || st.defaultFile->Path() != DefaultFilePath()) {
            // Opening a file does not create its folder, so the folder must exist before the
            // sink's first write.
            Engine::MakeDirectories(Engine::DataFolder::UserDataDir());
            st.defaultFile = std::make_unique<AnalyticsFileSink>(DefaultFilePath());
        }
        st.defaultFile->Write(r);
    }
    // Copy: a sink may add or remove sinks while it writes.
    std::vector<AnalyticsSink*> sinks = st.sinks;
    for (AnalyticsSink* s : sinks)
        s->Write(r);
}

void AnalyticsLog::AddSink(AnalyticsSink* sink) {
    // Duplicates are kept: a sink added twice gets each record twice, and RemoveSink takes out
    // both entries.
    if (sink) State().sinks.push_back(sink);
}

void AnalyticsLog::RemoveSink(AnalyticsSink* sink) {
    auto& v = State().sinks;
    v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}

void AnalyticsLog::SetDefaultFileEnabled(bool on) {
    State().defaultFileOn = on;
    // Destroying the sink closes the file. After switching back on, the next Write builds a fresh
    // one, which also forgets an earlier failed open.
    if (!on) State().defaultFile.reset();
}

std::string AnalyticsLog::DefaultFilePath() {
    return Engine::DataFolder::UserDataDir() + "/analytics.jsonl";
}

void AnalyticsLog::SetClock(std::function<double()> clock) {
    State().clock = std::move(clock);
}

}  // namespace Tavrik::Services
