/*
 * Hands each log line to the registered sinks, in the order they were added, and turns colour tags
 * into terminal escapes or drops them. Log and LogWarning go through Emit, which calls Write on
 * the sinks one after another before returning. The tag handling sits apart from that path: the
 * terminal and file sinks call it on their own output, while the recording sink keeps the raw
 * text. The sink list is shared state without a lock.
 */
#include "platform/Log.h"

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/GameObject.h"

namespace Tavrik::Engine {

namespace {
std::vector<LogSink*>& Sinks() {
    // Built on first use, so a sink created during static initialisation in another source file
    // still finds a constructed list.
    static std::vector<LogSink*> sinks;
    return sinks;
}

void Emit(LogLevel level, std::string_view line) {
    // Copy: a sink may add or remove sinks while it writes.
    std::vector<LogSink*> sinks = Sinks();
    for (LogSink* s : sinks)
        s->Write(level, line);
}

struct Tag {
    size_t begin, end;  // [begin, end) of the tag text
    bool close;
    std::string value;  // colour value of an opening tag
};

// Finds a <color=...> or </color> tag starting at pos.
bool ParseTag(std::string_view s, size_t pos, Tag& out) {
    // compare cuts the range at the end of the text, so a tail shorter than the tag just fails to
    // match. pos itself must lie inside the text, which the loop in Render ensures.
    if (s.compare(pos, 8, "</color>") == 0) {
        out = {pos, pos + 8, true, {}};
        return true;
    }
    if (s.compare(pos, 7, "<color=") != 0) return false;
    size_t close = s.find('>', pos + 7);
    // A tag that is never closed is no tag: Render then prints its characters as they stand.
    if (close == std::string_view::npos) return false;
    std::string v(s.substr(pos + 7, close - pos - 7));
    // Quotes are dropped wherever they occur, so 'cyan', "cyan" and cyan all give the same value.
    v.erase(std::remove_if(v.begin(), v.end(), [](char c) { return c == '\'' || c == '"'; }),
            v.end());
    out = {pos, close + 1, false, v};
    return true;
}

std::string AnsiFor(const std::string& colour) {
    struct Named {
        const char* name;
        int r, g, b;
    };
    static const Named kNamed[] = {
        {"red", 255, 0, 0},        {"green", 0, 200, 0},     {"blue", 80, 120, 255},
        {"cyan", 0, 255, 255},     {"yellow", 255, 255, 0},  {"orange", 255, 165, 0},
        {"purple", 200, 100, 255}, {"magenta", 255, 0, 255}, {"white", 255, 255, 255},
        {"black", 90, 90, 90},     {"grey", 150, 150, 150},  {"gray", 150, 150, 150},
        {"lime", 0, 255, 0},       {"brown", 165, 42, 42},
    };
    // White is the fallback for a name not in the table and for a # value shorter than #rrggbb.
    int r = 255, g = 255, b = 255;
    if (!colour.empty() && colour[0] == '#' && colour.size() >= 7) {
        unsigned v = 0;
        // Reads at most six hex digits, so anything after them is ignored. #ff8000 gives 255, 128,
        // 0.
        std::sscanf(colour.c_str() + 1, "%6x", &v);
        r = (v >> 16) & 255;
        g = (v >> 8) & 255;
        b = v & 255;
    } else {
        for (const Named& n : kNamed)
            if (colour == n.name) {
                r = n.r;
                g = n.g;
                b = n.b;
            }
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "\x1b[38;2;%d;%d;%dm", r, g, b);
    return buf;
}

std::string Render(std::string_view line, bool ansi) {
    std::string out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size();) {
        Tag t;
        if (line[i] == '<' && ParseTag(line, i, t)) {
            if (ansi) out += t.close ? "\x1b[0m" : AnsiFor(t.value);
            // Jumps past the whole tag; text between tags is copied one character at a time by the
            // other branch.
            i = t.end;
        } else {
            out += line[i++];
        }
    }
    return out;
}
}  // namespace

void Log(std::string_view line) {
    Emit(LogLevel::Info, line);
}
void LogWarning(std::string_view line) {
    Emit(LogLevel::Warning, line);
}

std::string WithContext(std::string_view line, const GameObject* context) {
    std::string out(line);
    if (context) out += " [context: " + context->Name() + "]";
    return out;
}
void Log(std::string_view line, const GameObject* context) {
    Emit(LogLevel::Info, WithContext(line, context));
}
void LogWarning(std::string_view line, const GameObject* context) {
    Emit(LogLevel::Warning, WithContext(line, context));
}

void AddLogSink(LogSink* sink) {
    auto& s = Sinks();
    // A sink added twice is kept once, so it does not write each line double.
    if (std::find(s.begin(), s.end(), sink) == s.end()) s.push_back(sink);
}
void RemoveLogSink(LogSink* sink) {
    auto& s = Sinks();
    s.erase(std::remove(s.begin(), s.end(), sink), s.end());
}

std::string StripRichText(std::string_view line) {
    return Render(line, false);
}
std::string RichTextToAnsi(std::string_view line) {
    return Render(line, true);
}

// The terminal test is made once, here, and needs an open stream because fileno reads it.
TerminalLogSink::TerminalLogSink(std::FILE* out) : out_(out), colour_(isatty(fileno(out)) != 0) {}

void TerminalLogSink::Write(LogLevel level, std::string_view line) {
    std::string text = colour_ ? RichTextToAnsi(line) : StripRichText(line);
    if (level == LogLevel::Warning)
        std::fprintf(out_, colour_ ? "\x1b[33mWarning:\x1b[0m %s\n" : "Warning: %s\n",
                     text.c_str());
    else
        std::fprintf(out_, "%s\n", text.c_str());
    std::fflush(out_);
}

FileLogSink::FileLogSink(const std::string& path, uint64_t maxBytes, std::string previousPath)
    : path_(path), previous_(std::move(previousPath)), maxBytes_(maxBytes) {
    file_ = std::fopen(path.c_str(), "a");
    // The file is opened for appending, so what earlier runs left in it counts towards the size
    // limit. The seek comes first because the starting position of an append stream is not the
    // same on every C library.
    if (file_ && std::fseek(file_, 0, SEEK_END) == 0) {
        long at = std::ftell(file_);
        size_ = at > 0 ? static_cast<uint64_t>(at) : 0;
    }
}
FileLogSink::~FileLogSink() {
    if (file_) std::fclose(file_);
}
void FileLogSink::Write(LogLevel level, std::string_view line) {
    if (!file_) return;
    std::string text = (level == LogLevel::Warning ? "Warning: " : "") + StripRichText(line) + "\n";
    // The size includes the warning prefix and the newline. With a limit of 100 and 90 bytes in
    // the file, a 10-byte text still fits and an 11-byte one starts a new file. An empty file is
    // never moved, so a single line longer than the limit is still written.
    if (maxBytes_ > 0 && !previous_.empty() && size_ > 0 && size_ + text.size() > maxBytes_) {
        std::fclose(file_);
        std::rename(path_.c_str(), previous_.c_str());
        file_ = std::fopen(path_.c_str(), "w");
        size_ = 0;
        // file_ is null now, so later calls return at the top and the destructor has nothing to
        // close.
        if (!file_) return;
    }
    if (std::fwrite(text.data(), 1, text.size(), file_) == text.size()) size_ += text.size();
    std::fflush(file_);
}

RecordingLogSink::RecordingLogSink() {
    AddLogSink(this);
}
RecordingLogSink::~RecordingLogSink() {
    RemoveLogSink(this);
}
void RecordingLogSink::Write(LogLevel level, std::string_view line) {
    lines_.emplace_back(line);
    // Warnings go into both lists, so lines_ keeps the full order of everything logged.
    if (level == LogLevel::Warning) warnings_.emplace_back(line);
}
bool RecordingLogSink::Contains(std::string_view needle) const {
    for (const auto& l : lines_)
        if (l.find(needle) != std::string::npos) return true;
    return false;
}
size_t RecordingLogSink::Count(std::string_view exactLine) const {
    return static_cast<size_t>(std::count(lines_.begin(), lines_.end(), exactLine));
}

}  // namespace Tavrik::Engine
