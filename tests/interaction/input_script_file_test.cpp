/*
 * Exercises the JSON input script from both ends: the parser and file loader that fill an
 * InputScript, the stepped engine that plays it, and the InputRecorder that writes one back.
 * Refusal tests compare the error string, while the playback tests register a source that calls
 * Feed and read Input after the stepped frames. Input is static state shared by the test cases, so
 * the playback tests reset it before and after use. The last test closes the loop by replaying a
 * recorded run in a second world.
 */
#include <doctest/doctest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/TempDir.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputScriptFile.h"
#include "support/TestWorld.h"

using namespace Tavrik;
using Engine::Input;
using Engine::InputScript;
using Engine::Vec2;

TEST_CASE("a malformed input script is refused with its line and the reason") {
    struct Row {
        const char* text;
        const char* error;
    };
    const Row rows[] = {
        {"", "line 1: "},
        {"[\n  {\"frame\": 1, \"action\": \"key-down\", \"key\": \"W\"},\n  {\"frame\": 2,,}\n]",
         "line 3: syntax error"},
        {"{\"frame\": 1}", "line 1: an input script is a JSON list of actions"},
        {"[\n  3\n]", "line 2: an action must be an object"},
        {"[\n\n  {\"action\": \"touch-up\"}\n]",
         "line 3: an action needs exactly one of \"frame\" and \"time\""},
        {"[{\"frame\": 1, \"time\": 2, \"action\": \"touch-up\"}]", "line 1: an action needs"},
        {"[{\"frame\": 0, \"action\": \"touch-up\"}]", "\"frame\" must be a whole number from 1"},
        {"[{\"frame\": 1.5, \"action\": \"touch-up\"}]", "\"frame\" must be a whole number"},
        {"[{\"time\": -1, \"action\": \"touch-up\"}]", "\"time\" must be a number of seconds"},
        {"[{\"frame\": 1, \"action\": \"jump\"}]", "line 1: unknown action 'jump'"},
        {"[{\"frame\": 1, \"action\": \"touch-down\", \"x\": 3}]",
         "\"touch-down\" needs both \"x\" and \"y\""},
        {"[{\"frame\": 1, \"action\": \"touch-down\", \"x\": \"a\", \"y\": 2}]",
         "\"x\" must be a number"},
        {"[{\"frame\": 1, \"action\": \"touch-up\", \"finger\": 1000}]",
         "\"finger\" must be a whole number from 0 to 999"},
        {"[{\"frame\": 1, \"action\": \"mouse-down\", \"button\": 3}]", "\"button\" must be"},
        {"[{\"frame\": 1, \"action\": \"key-press\", \"key\": \"F1\"}]", "\"key\" must name a key"},
        {"[{\"frame\": 1, \"action\": \"key-press\", \"key\": \"T\", \"x\": 1}]",
         "\"key-press\" takes no \"x\""},
        {"[{\"frame\": 1, \"action\": \"touch-up\", \"fingr\": 1}]", "unknown field 'fingr'"},
        {"[\n{\"frame\": 5, \"action\": \"touch-up\"},\n{\"frame\": 4, \"action\": \"touch-up\"}]",
         "line 3: frame 4 comes before 5 of an earlier action"},
        {"[\n{\"frame\": 1, \"action\": \"touch-up\",\n \"frame\": 9}]",
         "line 3: the field 'frame' is given twice"},
        {"[{\"frame\": 1, \"action\": \"touch-down\", \"x\": 1, \"y\": 2, \"x\": 3}]",
         "line 1: the field 'x' is given twice"},
    };
    for (const Row& r : rows) {
        std::string text = r.text;
        CAPTURE(text);
        InputScript s;
        std::string error;
        CHECK_FALSE(Engine::ParseInputScript(text, s, error));
        CAPTURE(error);
        // rfind from 0 can match at the front or nowhere, so the message must begin with the line
        // even where the row's fragment leaves it out.
        CHECK(error.rfind("line ", 0) == 0);
        CHECK(error.find(r.error) != std::string::npos);
        CHECK(s.Pending() == 0);  // nothing of a refused script is kept
    }
    // A huge name is quoted cut, not whole, wherever the message quotes it.
    const std::string huge(1000000, 'k');
    // The name goes in as an unknown field, as an unknown action and as a string that the text
    // ends inside. The script is about a million characters long, yet the message must stay under
    // 300 and show that it was cut.
    for (const std::string& text :
         {"[{\"frame\": 1, \"action\": \"touch-up\", \"" + huge + "\": 1}]",
          "[{\"frame\": 1, \"action\": \"" + huge + "\"}]", "[{\"frame\": 1, \"" + huge}) {
        InputScript s;
        std::string error;
        CHECK_FALSE(Engine::ParseInputScript(text, s, error));
        CAPTURE(error.substr(0, 300));
        CHECK(error.size() < 300);
        CHECK(error.find("kkk... (") != std::string::npos);
    }
}

TEST_CASE("an input script that is not a regular file of sane size is refused at once") {
    Testing::TempDir dir;
    std::string fifo = dir / "fifo";
    REQUIRE(mkfifo(fifo.c_str(), 0600) == 0);  // no writer: a blocking read would wait forever
    std::string big = dir / "big.json";
    {
        std::FILE* f = std::fopen(big.c_str(), "wb");
        REQUIRE(f);
        std::fclose(f);
        // truncate sets the length without writing the bytes. 64 << 20 is 67108864, the most the
        // loader reads, so one byte more must be refused.
        REQUIRE(truncate(big.c_str(), (64 << 20) + 1) == 0);
    }
    struct Row {
        std::string path, error;
    };
    // These messages are compared whole, path included. /dev/zero can be opened but never reaches
    // an end, so the kind of file has to be checked before reading.
    std::vector<Row> rows = {
        {"/nonexistent/script.json",
         "cannot open /nonexistent/script.json (No such file or directory)"},
        {dir.Path(), dir.Path() + " is a folder, not a file"},
        {"/dev/zero", "/dev/zero is not a regular file (a device, a pipe or a socket)"},
        {big, big + " is 67108865 bytes, more than the 67108864 read for an input script"},
    };
#ifndef __EMSCRIPTEN__  // the browser build's file system has no real pipes
    rows.push_back({fifo, fifo + " is not a regular file (a device, a pipe or a socket)"});
#endif
    for (const Row& r : rows) {
        CAPTURE(r.path);
        InputScript s;
        std::string error;
        CHECK_FALSE(Engine::LoadInputScriptFile(r.path, s, error));
        CHECK(error == r.error);
    }
}

TEST_CASE("a recording target is checked before the run and the recording written into it") {
    Testing::TempDir dir;
    struct Row {
        std::string path, error;
    };
    // OpenTarget must report these before a run starts, as a recording that cannot be saved would
    // be lost at its end. /dev/full opens for writing and fails on the write itself, so opening
    // alone would not catch it.
    const Row rows[] = {
        {dir.Path(), "cannot write " + dir.Path() + " (it is a folder)"},
        {"/dev/full", "cannot write /dev/full (not a regular file: a device, a pipe or a socket)"},
        {dir / "missing/rec.json",
         "cannot write " + (dir / "missing/rec.json") + " (No such file or directory)"},
    };
    for (const Row& r : rows) {
        CAPTURE(r.path);
        Engine::InputRecorder rec;
        std::string error;
        CHECK_FALSE(rec.OpenTarget(r.path, error));
        CHECK(error == r.error);
    }
    // A good target: an old recording stays until the new one replaces it whole.
    std::string path = dir / "rec.json";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fputs("an older, longer recording that must not show through", f);
        std::fclose(f);
    }
    Engine::InputRecorder rec;
    std::string error;
    REQUIRE(rec.OpenTarget(path, error));
    // The recorder was not attached to an engine, so it writes a recording with no actions. The
    // old text is not JSON, so the load below would fail if part of it were left behind.
    REQUIRE(rec.WriteTarget(error));
    InputScript s;
    CHECK(Engine::LoadInputScriptFile(path, s, error));
    CHECK(s.Pending() == 0);
}

TEST_CASE("a script's actions reach the input at their frames and times, positions in points") {
    Testing::TestWorld w;
    Input::Reset();
    // With a density of 2 a position in points becomes twice as many pixels: (100, 200) is read
    // back as (200, 400), and a move of 50 points as a delta of 100.
    Input::SetScreen({1080, 1920}, 2.0f);
    InputScript s;
    std::string error;
    REQUIRE(Engine::ParseInputScript(R"([
        {"frame": 2, "action": "touch-down", "finger": 3, "x": 100, "y": 200},
        {"frame": 3, "action": "touch-move", "finger": 3, "x": 150, "y": 200},
        {"frame": 4, "action": "touch-up", "finger": 3},
        {"frame": 4, "action": "key-press", "key": "T"},
        {"time": 0.1, "action": "mouse-down", "button": 0, "x": 10, "y": 20}
    ])",
                                     s, error));
    // The source holds s by reference, so s must live as long as frames are stepped.
    w.engine.AddInputSource([&s] { s.Feed(); });
    w.step(1);
    CHECK(Input::TouchCount() == 0);
    w.step(1);
    REQUIRE(Input::TouchCount() == 1);
    CHECK(Input::GetTouch(0).fingerId == 3);
    CHECK(Input::GetTouch(0).position == Vec2{200, 400});
    CHECK(Input::GetTouch(0).phase == Engine::TouchPhase::Began);
    w.step(1);
    CHECK(Input::GetTouch(0).deltaPosition == Vec2{100, 0});
    w.step(1);
    CHECK(Input::GetTouch(0).phase == Engine::TouchPhase::Ended);
    CHECK(Input::GetKeyDown(Engine::Key::T));
    CHECK_FALSE(Input::GetMouseButton(0));
    // Four frames have run, so three more end at frame 7 and cover both cases.
    w.step(3);  // 0.1 s is frame 6 or 7
    CHECK(Input::GetMouseButton(0));
    CHECK(Input::MousePosition() == Vec2{20, 40});
    CHECK(s.Done());
    Input::Reset();
}

TEST_CASE("a recording replays to the same input, frame by frame") {
    // Writes the input of each frame into one string: finger, phase and position of every touch,
    // then the left button and the W key. Comparing two strings then compares all frames at once,
    // and an action replayed a frame late makes them differ.
    auto observe = [](Testing::TestWorld& w, int frames) {
        std::string seen;
        for (int i = 0; i < frames; ++i) {
            w.step(1);
            for (const Engine::Touch& t : Input::Touches())
                seen += std::to_string(t.fingerId) + ":" + std::to_string(int(t.phase)) + "@" +
                        std::to_string(t.position.x) + "," + std::to_string(t.position.y) + " ";
            seen += Input::GetMouseButton(0) ? "M" : "-";
            seen += Input::GetKey(Engine::Key::W) ? "W|" : "-|";
        }
        return seen;
    };
    std::string recorded, original;
    {
        Testing::TestWorld w;
        Input::Reset();
        InputScript s;
        // The chains interleave in time, so the recording has to bring mouse, drag, key and
        // cancelled touch into one list whose frames do not go back. The parser refuses a frame
        // lower than an earlier one.
        s.AtFrame(2).MouseMove({50, 60}).MouseButton(0, true).Wait(2).MouseButton(0, false);
        s.AtFrame(3).Drag(4, {100, 100}, {180, 90}, 4);
        s.AtFrame(5).SetKey(Engine::Key::W, true).Wait(3).SetKey(Engine::Key::W, false);
        s.AtFrame(12).TouchDown(5, {10, 10}).Wait(1).TouchCancel(5);
        w.engine.AddInputSource([&s] { s.Feed(); });
        Engine::InputRecorder rec;
        rec.Attach(w.engine);
        original = observe(w, 16);
        // Taken before the reset, while world and recorder still exist. The inner scope then ends
        // the first world before the replay creates its own.
        recorded = rec.ToJson();
        Input::Reset();
    }
    Testing::TestWorld w;
    InputScript replay;
    std::string error;
    REQUIRE_MESSAGE(Engine::ParseInputScript(recorded, replay, error), error);
    w.engine.AddInputSource([&replay] { replay.Feed(); });
    CHECK(observe(w, 16) == original);
    Input::Reset();
}
