/*
 * Exercises the logging layer by sending lines through `Log` and `LogWarning`, or straight into a
 * sink, and comparing what arrives. A `RecordingLogSink` hears lines as soon as it is constructed
 * and keeps them raw, while the file sink has to be added by hand and strips colour tags. The
 * sinks under test share one global list, so the tests end a sink's registration before the sink
 * goes away. File results are judged by reading the bytes back from a temporary directory.
 */
#include <doctest/doctest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"

using namespace Tavrik::Engine;
using Tavrik::Testing::TempDir;

namespace {

// Binary mode keeps newlines and NUL bytes as they are on disk. A path that cannot be opened reads
// as an empty string, so a missing file shows up as a failed comparison.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST_CASE("the recording sink keeps every line byte for byte, warnings apart as well") {
    RecordingLogSink rec;
    // The length 11 takes in the literal's own terminator: 3 + 1 + 6 characters plus the closing
    // NUL. The recorded line must therefore keep a NUL in the middle and one at the end.
    const std::vector<std::string> lines = {
        "<color='cyan'>GameMotor.StartGame</color>",
        "",
        "  spaces kept  ",
        "Ünïcødé ✓",
        std::string("nul\0inside", 11),
        "<color=#ff8800>Level 3</color> <color='red'>x",
    };
    for (const std::string& l : lines)
        Log(l);
    LogWarning("<color=yellow>careful</color>");
    std::vector<std::string> all = lines;
    all.push_back("<color=yellow>careful</color>");
    CHECK(rec.Lines() == all);
    CHECK(rec.Warnings() == std::vector<std::string>{"<color=yellow>careful</color>"});
    // The empty line counts once because whole lines are compared; a substring match would find ""
    // in each of them.
    CHECK(rec.Count("") == 1);
    CHECK(rec.Count("GameMotor.StartGame") == 0);  // Count is of whole lines
    CHECK(rec.Contains("GameMotor.StartGame"));
    CHECK_FALSE(rec.Contains("absent"));

    // Every sink hears a line; a removed one no longer does.
    RecordingLogSink second;
    Log("both");
    RemoveLogSink(&second);
    Log("first only");
    CHECK(rec.Count("both") == 1);
    CHECK(rec.Count("first only") == 1);
    CHECK(second.Lines() == std::vector<std::string>{"both"});
    AddLogSink(&second);  // removed again by its destructor
}

TEST_CASE("colour tags are stripped or turned into terminal colours") {
    struct Case {
        const char* in;
        const char* stripped;
        const char* ansi;
    };
    // Edge cases held here: of eight hex digits the last two are ignored (#12345678 gives 18, 52,
    // 86), an unknown colour name turns white, a tag without its `>` is plain text, and a colour
    // left open gets no reset at the end.
    const Case cases[] = {
        {"<color='cyan'>GameMotor.StartGame</color>", "GameMotor.StartGame",
         "\x1b[38;2;0;255;255mGameMotor.StartGame\x1b[0m"},
        {"<color=red>a</color> b", "a b", "\x1b[38;2;255;0;0ma\x1b[0m b"},
        {"<color=\"green\">g</color>", "g", "\x1b[38;2;0;200;0mg\x1b[0m"},
        {"<color=#ff8000>hex</color>", "hex", "\x1b[38;2;255;128;0mhex\x1b[0m"},
        {"<color=#12345678>alpha</color>", "alpha", "\x1b[38;2;18;52;86malpha\x1b[0m"},
        {"<color=nonsense>x</color>", "x", "\x1b[38;2;255;255;255mx\x1b[0m"},
        {"no tags at all", "no tags at all", "no tags at all"},
        {"a < b > c", "a < b > c", "a < b > c"},
        {"<color='red'unclosed", "<color='red'unclosed", "<color='red'unclosed"},
        {"<b>bold</b>", "<b>bold</b>", "<b>bold</b>"},
        {"open <color=blue>only", "open only", "open \x1b[38;2;80;120;255monly"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.in);
        CHECK(StripRichText(c.in) == c.stripped);
        CHECK(RichTextToAnsi(c.in) == c.ansi);
    }
}

TEST_CASE("the file and terminal sinks write tag-free lines") {
    TempDir dir;
    {
        FileLogSink file(dir / "runner.log");
        REQUIRE(file.IsOpen());
        // Unlike the recording sink, this one hears nothing until it is added. It is removed again
        // while still alive, which also lets the next line prove that removal works.
        AddLogSink(&file);
        Log("<color='cyan'>GameMotor.StartGame</color>");
        LogWarning("<color=red>low</color> memory");
        RemoveLogSink(&file);
        Log("not written");
        // Flushed per line: the text is there before the sink closes.
        CHECK(ReadFile(dir / "runner.log") == "GameMotor.StartGame\nWarning: low memory\n");
    }
    {
        FileLogSink again(dir / "runner.log");  // appends
        again.Write(LogLevel::Info, "third");
    }
    CHECK(ReadFile(dir / "runner.log") == "GameMotor.StartGame\nWarning: low memory\nthird\n");

    FileLogSink nowhere(dir / "no/such/dir/x.log");
    CHECK_FALSE(nowhere.IsOpen());
    nowhere.Write(LogLevel::Info, "dropped");  // harmless

    // Not a terminal: tags stripped, no escapes. (Written to a file of its own:
    // the process's stdout stays where the test runner prints.)
    {
        std::FILE* out = std::fopen((dir / "stdout.txt").c_str(), "w");
        REQUIRE(out);
        TerminalLogSink terminal(out);
        terminal.Write(LogLevel::Info, "<color='cyan'>GameMotor.StartGame</color>");
        terminal.Write(LogLevel::Warning, "<color=red>x</color>");
        // Closing the stream flushes it, so the text is on disk before it is read back.
        std::fclose(out);
    }
    CHECK(ReadFile(dir / "stdout.txt") == "GameMotor.StartGame\nWarning: x\n");
}

TEST_CASE("a file sink given a size moves its file aside when it would grow past it") {
    TempDir dir;
    const std::string line(49, 'x');  // 50 bytes with its newline
    {
        FileLogSink file(dir / "runner.log", 1000, dir / "runner.previous.log");
        // 45 x's and the four digits of 1000 + i make 49 characters, 50 bytes with the newline.
        // The limit of 1000 is reached after 20 lines, and the 21st moves the file aside.
        for (int i = 0; i < 100; ++i)
            file.Write(LogLevel::Info, line.substr(0, 45) + std::to_string(1000 + i));
    }
    std::string now = ReadFile(dir / "runner.log"), before = ReadFile(dir / "runner.previous.log");
    CHECK(now.size() <= 1000);
    CHECK(before.size() == 1000);  // 20 lines fit exactly
    CHECK(now.size() + before.size() >= 1000 + 50);
    CHECK(now.substr(now.size() - 5) == "1099\n");  // the newest line is in the current file
    // Works out the line just before the current file's first. With 1000 bytes in the current file
    // that is 1099 - 20 = 1079, so no line is lost between the two files.
    CHECK(before.substr(before.size() - 5) == std::to_string(1099 - now.size() / 50) + "\n");
}

TEST_CASE("a line with a context object names the object at its end") {
    RecordingLogSink rec;
    Scene scene("Log");
    GameObject& copy = scene.CreateObject("Obstacle(Clone)");
    Log("<color='orange'>CreateObstacle in same step</color>", &copy);
    LogWarning("hit", &copy);
    // A null context adds no suffix, not even an empty one.
    Log("no object", nullptr);
    CHECK(rec.Lines() ==
          std::vector<std::string>{
              "<color='orange'>CreateObstacle in same step</color> [context: Obstacle(Clone)]",
              "hit [context: Obstacle(Clone)]", "no object"});
    CHECK(rec.Warnings() == std::vector<std::string>{"hit [context: Obstacle(Clone)]"});
    CHECK(WithContext("x", &copy) == "x [context: Obstacle(Clone)]");
}
