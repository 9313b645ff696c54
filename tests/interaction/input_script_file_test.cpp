#include <doctest/doctest.h>

#include <string>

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
    };
    for (const Row& r : rows) {
        std::string text = r.text;
        CAPTURE(text);
        InputScript s;
        std::string error;
        CHECK_FALSE(Engine::ParseInputScript(text, s, error));
        CAPTURE(error);
        CHECK(error.rfind("line ", 0) == 0);
        CHECK(error.find(r.error) != std::string::npos);
        CHECK(s.Pending() == 0);  // nothing of a refused script is kept
    }
    InputScript s;
    std::string error;
    CHECK_FALSE(Engine::LoadInputScriptFile("/nonexistent/script.json", s, error));
    CHECK(error == "cannot read /nonexistent/script.json");
}

TEST_CASE("a script's actions reach the input at their frames and times, positions in points") {
    Testing::TestWorld w;
    Input::Reset();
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
    w.step(3);  // 0.1 s is frame 6 or 7
    CHECK(Input::GetMouseButton(0));
    CHECK(Input::MousePosition() == Vec2{20, 40});
    CHECK(s.Done());
    Input::Reset();
}

TEST_CASE("a recording replays to the same input, frame by frame") {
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
        s.AtFrame(2).MouseMove({50, 60}).MouseButton(0, true).Wait(2).MouseButton(0, false);
        s.AtFrame(3).Drag(4, {100, 100}, {180, 90}, 4);
        s.AtFrame(5).SetKey(Engine::Key::W, true).Wait(3).SetKey(Engine::Key::W, false);
        s.AtFrame(12).TouchDown(5, {10, 10}).Wait(1).TouchCancel(5);
        w.engine.AddInputSource([&s] { s.Feed(); });
        Engine::InputRecorder rec;
        rec.Attach(w.engine);
        original = observe(w, 16);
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
