/*
 * Reads a JSON list of input actions into an InputScript, and records live input as the same kind
 * of list. ParseInputScript checks the syntax and shape of the text, has ReadAction turn the
 * elements into closures, and hands them over only when the whole list has passed. In the other
 * direction InputRecorder::Capture gathers entries from the state of the frame, ToJson prints
 * them, and OpenTarget followed by WriteTarget puts them on disk. Positions in the text are in
 * points and become pixels only when an action runs.
 */
#include "platform/input/InputScriptFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/Engine.h"
#include "platform/FileRead.h"
#include "platform/Format.h"
#include "platform/JsonShape.h"
#include "platform/Time.h"
#include "platform/input/InputScript.h"

namespace Tavrik::Engine {

namespace {

using Json = nlohmann::json;

// About five hours of recorded play at a few actions a frame.
constexpr size_t kMaxScriptActions = 4000000;

// Collects the first syntax error and where it is; accepts everything else.
struct SyntaxCheck : nlohmann::json_sax<Json> {
    size_t position = 0;
    std::string message;
    bool failed = false;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // Returning false ends the parse, so the fields describe the first error. The position is an
    // offset into the text, which LineAt turns into a line number.
    bool parse_error(std::size_t pos, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        failed = true;
        position = pos;
        message = ex.what();
        return false;
    }
};

// Lines count from 1, and a newline counts only for positions after it. A position past the end
// gives the last line.
int LineAt(const std::string& text, size_t position) {
    int line = 1;
    for (size_t i = 0; i < position && i < text.size(); ++i)
        if (text[i] == '\n') ++line;
    return line;
}

// The line on which each element of the top-level list starts (the text is valid JSON).
std::vector<int> ElementLines(const std::string& text) {
    std::vector<int> lines;
    int line = 1, depth = 0;
    bool inString = false, escaped = false, expectElement = false;
    for (char c : text) {
        if (c == '\n') ++line;
        // Text inside strings is skipped, so a bracket or comma there does not disturb the depth.
        // An escaped quote does not end the string.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        // Tested before the depth is raised below, so that an element which is itself an object or
        // a list is noted at its opening bracket. The check for ']' keeps an empty list from
        // yielding a line.
        if (depth == 1 && expectElement && c != ']') {
            lines.push_back(line);
            expectElement = false;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
            if (depth == 1 && c == '[') expectElement = true;
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == ',' && depth == 1) {
            expectElement = true;
        }
    }
    return lines;
}

// The reason part of the JSON library's message ("syntax error while parsing ...").
std::string SyntaxReason(const std::string& message) {
    size_t at = message.find(": ");
    std::string reason = at == std::string::npos ? message : message.substr(at + 2);
    if (reason.empty()) return "not valid JSON";
    // The library quotes what it last read, which may be a whole 10 MB string.
    size_t quoted = reason.find("last read: '");
    if (quoted != std::string::npos) {
        // 12 is the length of the searched text, so `begin` is the first character of the token.
        // The last apostrophe in the message is taken as the closing one, since the token may
        // contain some itself.
        size_t begin = quoted + 12;
        size_t end = reason.rfind('\'');
        std::string token =
            reason.substr(begin, end != std::string::npos && end > begin ? end - begin : 0);
        reason = reason.substr(0, begin) + CutToken(token) + "'";
    }
    return CutToken(reason, 200);
}

// The names the recorder can write. A Key missing here gets an empty KeyName and Capture leaves it
// out, so a new key must be added both here and in Input::KeyFromName.
const char* const kKeyNames[] = {
    "A", "B", "C",     "D",      "E",     "F",    "G",     "H",  "I",    "J",  "K", "L",
    "M", "N", "O",     "P",      "Q",     "R",    "S",     "T",  "U",    "V",  "W", "X",
    "Y", "Z", "Space", "Escape", "Enter", "Left", "Right", "Up", "Down", "F11"};

std::string KeyName(Key k) {
    for (const char* n : kKeyNames)
        if (Input::KeyFromName(n) == k) return n;
    return "";
}

// Called from inside the queued closures, so it uses the density at replay time: 100 points become
// 200 pixels at scale 2.
Vec2 ToPixels(Vec2 points) {
    return points * Input::ScreenDpiScale();
}

// A checked action waiting for the rest of the list to pass; `when` is a frame number or seconds,
// as `byTime` says.
struct Parsed {
    bool byTime = false;
    double when = 0;
    std::function<void()> run;
};

// One action; false with `why` when it is not acceptable.
bool ReadAction(const Json& a, Parsed& out, std::string& why) {
    if (!a.is_object()) {
        why = "an action must be an object";
        return false;
    }
    static const std::set<std::string> kFields = {"frame", "time", "action", "finger",
                                                  "x",     "y",    "button", "key"};
    // Refusing unknown fields catches misspellings: a mistyped "button" would otherwise quietly
    // mean button 0.
    for (auto it = a.begin(); it != a.end(); ++it)
        if (!kFields.count(it.key())) {
            why = "unknown field '" + CutToken(it.key()) + "'";
            return false;
        }
    bool hasFrame = a.contains("frame"), hasTime = a.contains("time");
    // Equal flags mean that both are given or neither is; both cases are refused.
    if (hasFrame == hasTime) {
        why = "an action needs exactly one of \"frame\" and \"time\"";
        return false;
    }
    if (hasFrame) {
        const Json& f = a["frame"];
        // The library holds 1.0 as a floating-point number, so it is refused here although its
        // value is whole.
        if (!f.is_number_integer() || f.get<int64_t>() < 1) {
            why = "\"frame\" must be a whole number from 1";
            return false;
        }
        out.when = static_cast<double>(f.get<int64_t>());
    } else {
        const Json& t = a["time"];
        if (!t.is_number() || !std::isfinite(t.get<double>()) || t.get<double>() < 0) {
            why = "\"time\" must be a number of seconds, 0 or more";
            return false;
        }
        out.byTime = true;
        out.when = t.get<double>();
    }
    if (!a.contains("action") || !a["action"].is_string()) {
        why = "\"action\" must be a text";
        return false;
    }
    std::string action = a["action"].get<std::string>();

    // Returns false without a reason when the field is absent, so `position` makes sure that both
    // fields exist before calling it.
    auto number = [&](const char* name, float& v) {
        if (!a.contains(name)) return false;
        const Json& j = a[name];
        if (!j.is_number() || !std::isfinite(j.get<double>()) || std::fabs(j.get<double>()) > 1e6) {
            why = std::string("\"") + name + "\" must be a number";
            return false;
        }
        v = static_cast<float>(j.get<double>());
        return true;
    };
    // Leaves `p` alone and succeeds when an optional position is missing altogether. One
    // coordinate without the other is refused even then.
    auto position = [&](Vec2& p, bool required) {
        bool hx = a.contains("x"), hy = a.contains("y");
        if (!hx && !hy && !required) return true;
        if (!hx || !hy) {
            why = "\"" + CutToken(action) + "\" needs both \"x\" and \"y\"";
            return false;
        }
        return number("x", p.x) && number("y", p.y);
    };
    // An optional whole number: absent gives the fallback, and both limits are allowed. The range
    // is checked in 64 bits, before the value is narrowed to int.
    auto whole = [&](const char* name, int lo, int hi, int fallback, int& v) {
        v = fallback;
        if (!a.contains(name)) return true;
        const Json& j = a[name];
        if (!j.is_number_integer() || j.get<int64_t>() < lo || j.get<int64_t>() > hi) {
            why = std::string("\"") + name + "\" must be a whole number from " +
                  std::to_string(lo) + " to " + std::to_string(hi);
            return false;
        }
        v = static_cast<int>(j.get<int64_t>());
        return true;
    };
    // Works the other way round from the helpers above: true means that a field which does not
    // belong was found and `why` is set. Callers therefore test it without a negation.
    auto refuse = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (a.contains(n)) {
                why = "\"" + action + "\" takes no \"" + n + "\"";
                return true;
            }
        return false;
    };

    if (action == "touch-down" || action == "touch-move") {
        int finger = 0;
        Vec2 p;
        // Finger ids end at 999, just below Input::kMouseTouchId, so a script cannot name the
        // finger that the mouse makes.
        if (refuse({"button", "key"}) || !whole("finger", 0, 999, 0, finger) || !position(p, true))
            return false;
        out.run = [finger, p] { Input::FeedTouch(finger, ToPixels(p), true); };
        return true;
    }
    if (action == "touch-up" || action == "touch-cancel") {
        int finger = 0;
        if (refuse({"button", "key", "x", "y"}) || !whole("finger", 0, 999, 0, finger))
            return false;
        bool cancel = action == "touch-cancel";
        out.run = [finger, cancel] {
            if (cancel) {
                Input::FeedTouchCancel(finger);
                return;
            }
            // Lift it where it is now.
            Vec2 at;
            for (const Touch& t : Input::Touches())
                if (t.fingerId == finger) at = t.position;
            Input::FeedTouch(finger, at, false);
        };
        return true;
    }
    if (action == "mouse-move") {
        Vec2 p;
        if (refuse({"finger", "button", "key"}) || !position(p, true)) return false;
        out.run = [p] { Input::FeedMousePosition(ToPixels(p)); };
        return true;
    }
    if (action == "mouse-down" || action == "mouse-up") {
        int button = 0;
        Vec2 p;
        bool hasPosition = a.contains("x") || a.contains("y");
        if (refuse({"finger", "key"}) || !whole("button", 0, 2, 0, button) || !position(p, false))
            return false;
        bool down = action == "mouse-down";
        out.run = [button, down, p, hasPosition] {
            // The mouse is moved first so that the button changes at the given place. Without a
            // position it stays where earlier input left it.
            if (hasPosition) Input::FeedMousePosition(ToPixels(p));
            Input::FeedMouseButton(button, down);
        };
        return true;
    }
    if (action == "key-down" || action == "key-up" || action == "key-press") {
        if (refuse({"finger", "button", "x", "y"})) return false;
        if (!a.contains("key") || !a["key"].is_string() ||
            Input::KeyFromName(a["key"].get<std::string>()) == Key::Unknown) {
            why =
                "\"key\" must name a key (A..Z, Space, Escape, Enter, Left, Right, Up, Down, F11)";
            return false;
        }
        Key k = Input::KeyFromName(a["key"].get<std::string>());
        // 0 is down only, 1 is up only and 2 is both. The closure feeds down before up, so a
        // key-press does both in one call.
        int kind = action == "key-down" ? 0 : (action == "key-up" ? 1 : 2);
        out.run = [k, kind] {
            if (kind != 1) Input::FeedKey(k, true);
            if (kind != 0) Input::FeedKey(k, false);
        };
        return true;
    }
    why = "unknown action '" + CutToken(action) + "'";
    return false;
}

}  // namespace

// On failure `error` is set and `out` is left as it was. On success the actions are appended to
// whatever `out` already holds, and its cursor ends at the last one.
bool ParseInputScript(const std::string& text, InputScript& out, std::string& error) {
    SyntaxCheck check;
    Json::sax_parse(text, &check);
    if (check.failed) {
        error = "line " + std::to_string(LineAt(text, check.position)) + ": " +
                SyntaxReason(check.message);
        return false;
    }
    // A field given twice would be one of them, silently; a list too long, all memory.
    if (std::string shape = CheckJsonShape(text, kMaxScriptActions); !shape.empty()) {
        error = shape;
        return false;
    }
    // The syntax has already passed above; this parse builds the document, with exceptions turned
    // off.
    Json doc = Json::parse(text, nullptr, false);
    if (!doc.is_array()) {
        error = "line 1: an input script is a JSON list of actions";
        return false;
    }
    std::vector<int> lines = ElementLines(text);
    std::vector<Parsed> actions;
    // Frames and times are each kept in order on their own, as they cannot be compared here. Frame
    // 10, time 0.5, frame 20 passes; frame 20 followed by frame 10 does not. Equal values are fine
    // and run in list order.
    double lastFrame = 0, lastTime = 0;
    for (size_t i = 0; i < doc.size(); ++i) {
        int line = i < lines.size() ? lines[i] : 1;
        Parsed p;
        std::string why;
        if (!ReadAction(doc[i], p, why)) {
            error = "line " + std::to_string(line) + ": " + why;
            return false;
        }
        double& last = p.byTime ? lastTime : lastFrame;
        if (p.when < last) {
            error = "line " + std::to_string(line) + ": " + (p.byTime ? "time " : "frame ") +
                    FormatFloat(p.when) + " comes before " + FormatFloat(last) +
                    " of an earlier action";
            return false;
        }
        last = p.when;
        actions.push_back(std::move(p));
    }
    // A list that mixes frames and times makes InputScript::Add clear its in-order flag, so Feed
    // then looks past actions that are not yet due.
    for (Parsed& p : actions) {
        if (p.byTime)
            out.AtTime(p.when);
        else
            out.AtFrame(static_cast<uint64_t>(p.when));
        out.Call(std::move(p.run));
    }
    return true;
}

bool LoadInputScriptFile(const std::string& path, InputScript& out, std::string& error) {
    std::string text;
    if (ReadRegularFile(path, FileKind::InputScript, text, error) != ReadOutcome::Read)
        return false;
    return ParseInputScript(text, out, error);
}

// Needs one call per frame, after the input stage: presses and releases show for a single frame,
// so a skipped frame loses them and a second call records them twice.
void InputRecorder::Capture() {
    uint64_t frame = Time::FrameCount();
    float dpi = Input::ScreenDpiScale();
    // The inverse of ToPixels: 200 pixels at scale 2 are stored as 100 points and replay as 300
    // pixels at scale 3.
    auto points = [dpi](Vec2 px) { return px / dpi; };
    bool mouseFinger = Input::MouseActsAsTouch();

    // The mouse first: on desktop its left button also makes a finger, which the
    // replay makes again from the mouse.
    Vec2 mouse = Input::MousePosition();
    if (Input::MousePresent() && !(mouse == lastMouse_))
        entries_.push_back({frame, "mouse-move", 0, points(mouse), true, ""});
    lastMouse_ = mouse;
    for (int b = 0; b < 3; ++b) {
        // Down is written before up, so a click that begins and ends within one frame replays in
        // that order. Entries of a frame run in the order they are stored, and the mouse position
        // already stands before them.
        if (Input::GetMouseButtonDown(b))
            entries_.push_back({frame, "mouse-down", b, {}, false, ""});
        if (Input::GetMouseButtonUp(b)) entries_.push_back({frame, "mouse-up", b, {}, false, ""});
    }
    for (const Touch& t : Input::Touches()) {
        // ReadAction would also refuse this id, which lies above its limit for fingers.
        if (mouseFinger && t.fingerId == Input::kMouseTouchId) continue;
        const char* action = nullptr;
        switch (t.phase) {
            case TouchPhase::Began:
                action = "touch-down";
                break;
            case TouchPhase::Moved:
                action = "touch-move";
                break;
            case TouchPhase::Ended:
                action = "touch-up";
                break;
            case TouchPhase::Cancelled:
                action = "touch-cancel";
                break;
            // A resting finger leaves `action` null and writes nothing, which keeps long holds
            // from filling the recording.
            case TouchPhase::Stationary:
                break;
        }
        if (!action) continue;
        // Lifts and cancels go without a position because ReadAction refuses "x" and "y" for them.
        bool withPosition = t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved;
        entries_.push_back({frame, action, t.fingerId, points(t.position), withPosition, ""});
    }
    // Starts at 1 to pass over Key::Unknown and stops before Count, which is not a key.
    for (int k = 1; k < static_cast<int>(Key::Count); ++k) {
        Key key = static_cast<Key>(k);
        std::string name = KeyName(key);
        if (name.empty()) continue;
        if (Input::GetKeyDown(key)) entries_.push_back({frame, "key-down", 0, {}, false, name});
        if (Input::GetKeyUp(key)) entries_.push_back({frame, "key-up", 0, {}, false, name});
    }
}

// The callback holds a plain pointer to this recorder, which must stay alive and in place for as
// long as the engine may call it.
void InputRecorder::Attach(Engine& engine) {
    engine.CallEachFrame([this] {
        Capture();
        return true;
    });
}

// Prints one entry per line, so entry i stands on line i + 2 and a parse error leads straight to
// it. With no entries the result is still a valid, empty list. The action and key names that
// Capture stores need no escaping.
std::string InputRecorder::ToJson() const {
    std::string s = "[\n";
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        s += "  {\"frame\": " + std::to_string(e.frame) + ", \"action\": \"" + e.action + "\"";
        bool touch = e.action.rfind("touch-", 0) == 0;
        bool button = e.action == "mouse-down" || e.action == "mouse-up";
        if (touch) s += ", \"finger\": " + std::to_string(e.finger);
        // For mouse buttons the `finger` field of the entry carries the button number.
        if (button) s += ", \"button\": " + std::to_string(e.finger);
        if (e.hasPosition)
            s += ", \"x\": " + FormatFloat(e.position.x) + ", \"y\": " + FormatFloat(e.position.y);
        if (!e.key.empty()) s += ", \"key\": \"" + e.key + "\"";
        s += i + 1 < entries_.size() ? "},\n" : "}\n";
    }
    return s + "]\n";
}

// Works on a copy with a descriptor of its own, so a target already opened on this recorder stays
// open and unwritten. If writing fails, the destructor of the copy closes the file.
bool InputRecorder::WriteFile(const std::string& path, std::string& error) const {
    InputRecorder copy;
    copy.entries_ = entries_;
    return copy.OpenTarget(path, error) && copy.WriteTarget(error);
}

// Separate from WriteTarget so that a bad path can be reported before anything is recorded. A
// target opened earlier is closed first, and the path is stored before the checks because
// WriteTarget names it in its errors.
bool InputRecorder::OpenTarget(const std::string& path, std::string& error) {
    if (targetFd_ >= 0) close(targetFd_);
    targetFd_ = -1;
    targetPath_ = path;
    struct stat st {};
    // A failing stat is no error yet: open creates a missing file or reports the cause itself.
    // Pipes have to be refused before open, which would block on one until a reader appears.
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            error = "cannot write " + path + " (it is a folder)";
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            error = "cannot write " + path + " (not a regular file: a device, a pipe or a socket)";
            return false;
        }
    }
    // Not truncated yet: a run that fails to start leaves an old recording as it was.
    targetFd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (targetFd_ < 0) {
        error = "cannot write " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

// Succeeds once per OpenTarget, because the descriptor is given up at the end. After a failed
// truncate or write it stays open, and another call starts again from an empty file.
bool InputRecorder::WriteTarget(std::string& error) {
    if (targetFd_ < 0) {
        error = "cannot write " + targetPath_ + " (it was not opened)";
        return false;
    }
    std::string text = ToJson();
    // Without this, a recording shorter than the old one would leave the old tail behind the
    // closing bracket.
    if (ftruncate(targetFd_, 0) != 0) {
        error = "cannot write " + targetPath_ + " (" + std::strerror(errno) + ")";
        return false;
    }
    size_t done = 0;
    // pwrite may take only part of the data: if 4096 of 10000 bytes are written, the next round
    // sends the other 5904 to offset 4096. An interrupted call is repeated with nothing counted.
    while (done < text.size()) {
        ssize_t n =
            pwrite(targetFd_, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A return of 0 sets no errno, so it is reported as a full disk.
            error =
                "cannot write " + targetPath_ + " (" + std::strerror(n < 0 ? errno : ENOSPC) + ")";
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // Some file systems report a failed write only on close, so its result counts. The descriptor
    // is forgotten even on failure, since closing the number again could hit a file opened in the
    // meantime.
    if (close(targetFd_) != 0) {
        targetFd_ = -1;
        error = "cannot write " + targetPath_ + " (" + std::strerror(errno) + ")";
        return false;
    }
    targetFd_ = -1;
    return true;
}

// Closes a target that was opened but never fully written. If WriteTarget was not called, an old
// recording there keeps its contents.
InputRecorder::~InputRecorder() {
    if (targetFd_ >= 0) close(targetFd_);
}

}  // namespace Tavrik::Engine
