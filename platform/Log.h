#pragma once
// The debug log. The game writes its lines byte for byte, rich-text colour tags
// included; each sink decides how to show them. One warning level exists beside
// plain lines. Sinks are called synchronously on the main thread.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tavrik::Engine {

class GameObject;

enum class LogLevel { Info, Warning };

class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view line) = 0;
};

void Log(std::string_view line);
void LogWarning(std::string_view line);

// A line about one object (say, the copy a spawner just made) names it at the end,
// always in this form:  <line> [context: <object name>]
// A null context writes the line alone. WithContext builds the same text, so a
// test can look for the exact line.
void Log(std::string_view line, const GameObject* context);
void LogWarning(std::string_view line, const GameObject* context);
std::string WithContext(std::string_view line, const GameObject* context);

// Sinks are not owned by the log: whoever adds one removes it before it dies.
void AddLogSink(LogSink* sink);
void RemoveLogSink(LogSink* sink);

// "<color='cyan'>x</color>" -> "x"; other text untouched.
std::string StripRichText(std::string_view line);
// Colour tags to ANSI escapes (named and #rrggbb colours), reset after each close tag.
std::string RichTextToAnsi(std::string_view line);

// Writes to a stream (stdout by default, not owned); colours when the stream is a
// terminal, tags stripped otherwise.
class TerminalLogSink : public LogSink {
  public:
    explicit TerminalLogSink(std::FILE* out = stdout);
    void Write(LogLevel level, std::string_view line) override;

  private:
    std::FILE* out_;
    bool colour_;
};

// Appends tag-free lines to a file, flushed per line so a crash keeps them. Given a
// size and a second path, a file that would grow past the size is moved there
// (replacing what it held) and a fresh one begun, so a long run keeps two files of
// about that size and never fills the disk.
class FileLogSink : public LogSink {
  public:
    explicit FileLogSink(const std::string& path, uint64_t maxBytes = 0,
                         std::string previousPath = "");
    ~FileLogSink() override;
    bool IsOpen() const { return file_ != nullptr; }
    void Write(LogLevel level, std::string_view line) override;

  private:
    std::string path_, previous_;
    uint64_t maxBytes_ = 0, size_ = 0;
    std::FILE* file_ = nullptr;
};

// Keeps every line as written, for tests. Registers itself while it lives.
class RecordingLogSink : public LogSink {
  public:
    RecordingLogSink();
    ~RecordingLogSink() override;
    RecordingLogSink(const RecordingLogSink&) = delete;
    RecordingLogSink& operator=(const RecordingLogSink&) = delete;

    void Write(LogLevel level, std::string_view line) override;
    const std::vector<std::string>& Lines() const { return lines_; }
    const std::vector<std::string>& Warnings() const { return warnings_; }
    bool Contains(std::string_view needle) const;  // some line contains the text
    size_t Count(std::string_view exactLine) const;
    void Clear() {
        lines_.clear();
        warnings_.clear();
    }

  private:
    std::vector<std::string> lines_;
    std::vector<std::string> warnings_;
};

}  // namespace Tavrik::Engine
