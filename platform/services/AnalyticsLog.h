#pragma once
// Where the analytics services' events go. Each event is one record (time, channel,
// event name, fields) written by every sink; the default sink appends one JSON object
// per line to analytics.jsonl in the user data folder. All calls on the main thread.
//
// Records never carry a service's identifiers or keys.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Tavrik::Services {

struct AnalyticsRecord {
    double time = 0;      // seconds since 1970 (wall clock), millisecond resolution
    std::string channel;  // "standard", "gameanalytics", "facebook", "oravel"
    std::string event;
    nlohmann::json fields = nlohmann::json::object();
};

// The one line a record becomes in the file (no trailing newline). Never throws:
// text that is not valid UTF-8 is written with replacement characters.
std::string FormatAnalyticsLine(const AnalyticsRecord& r);

class AnalyticsSink {
  public:
    virtual ~AnalyticsSink() = default;
    virtual void Write(const AnalyticsRecord& r) = 0;
};

// Appends lines to a file. When a line would take the file past `maxBytes`, the file
// becomes `<path>.1` (replacing the older one) and a new file is started, so at most
// two files of about maxBytes each exist. A file that cannot be opened costs one log
// line; its events are dropped.
class AnalyticsFileSink : public AnalyticsSink {
  public:
    static constexpr uint64_t kDefaultMaxBytes = 1024 * 1024;

    explicit AnalyticsFileSink(std::string path, uint64_t maxBytes = kDefaultMaxBytes);
    ~AnalyticsFileSink() override;
    AnalyticsFileSink(const AnalyticsFileSink&) = delete;
    AnalyticsFileSink& operator=(const AnalyticsFileSink&) = delete;

    void Write(const AnalyticsRecord& r) override;
    const std::string& Path() const { return path_; }

  private:
    bool Open();
    void Rotate();

    std::string path_;
    uint64_t maxBytes_;
    uint64_t size_ = 0;
    std::FILE* file_ = nullptr;
    bool failed_ = false;  // logged once; no retry storm on a read-only disk
};

// Keeps every record, for tests. While one lives, the default file is not written,
// so tests never touch the player's data folder.
class RecordingAnalyticsSink : public AnalyticsSink {
  public:
    RecordingAnalyticsSink();
    ~RecordingAnalyticsSink() override;
    RecordingAnalyticsSink(const RecordingAnalyticsSink&) = delete;
    RecordingAnalyticsSink& operator=(const RecordingAnalyticsSink&) = delete;

    void Write(const AnalyticsRecord& r) override { records_.push_back(r); }
    const std::vector<AnalyticsRecord>& Records() const { return records_; }
    // Records of one channel, as "event" or "event field=value ..." with the fields
    // in key order, for compact assertions.
    std::vector<std::string> Summary(const std::string& channel) const;
    void Clear() { records_.clear(); }

  private:
    std::vector<AnalyticsRecord> records_;
};

class AnalyticsLog {
  public:
    // Sends one record to every sink (and to the default file unless a recording
    // sink lives or the file is switched off).
    static void Write(const std::string& channel, const std::string& event,
                      nlohmann::json fields = nlohmann::json::object());

    // Sinks are not owned: whoever adds one removes it before it dies.
    static void AddSink(AnalyticsSink* sink);
    static void RemoveSink(AnalyticsSink* sink);

    // The default file, opened on the first record: <user data dir>/analytics.jsonl.
    static void SetDefaultFileEnabled(bool on);
    static std::string DefaultFilePath();

    // Replaces the wall clock (tests); an empty function restores it.
    static void SetClock(std::function<double()> clock);
};

}  // namespace Tavrik::Services
