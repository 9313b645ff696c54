#pragma once
// Input scripts as files: a JSON list of actions, read into an InputScript, and a
// recorder that writes what the player did in the same form, so a run can be played
// again exactly (headless, same fixed frame time, same level and store).
//
//   [
//     {"frame": 2, "action": "mouse-move", "x": 270, "y": 480},
//     {"frame": 2, "action": "mouse-down", "button": 0},
//     {"time": 1.5, "action": "touch-down", "finger": 1, "x": 270, "y": 480},
//     {"time": 1.6, "action": "touch-move", "finger": 1, "x": 300, "y": 480},
//     {"time": 2.0, "action": "touch-up", "finger": 1},
//     {"frame": 900, "action": "key-press", "key": "T"}
//   ]
//
// Each action has exactly one of "frame" (a whole number from 1: the action is fed
// before that frame's input is read) or "time" (seconds since start, unscaled, 0 or
// more), and an "action":
//   touch-down, touch-move   "finger" (0..999, default 0), "x", "y"
//   touch-up, touch-cancel   "finger"; an up lifts the finger where it last was
//   mouse-move               "x", "y"
//   mouse-down, mouse-up     "button" (0 left, 1 right, 2 middle; default 0),
//                            optional "x", "y" (a move first)
//   key-down, key-up, key-press   "key": "A".."Z", "Space", "Escape", "Enter",
//                            "Left", "Right", "Up", "Down", "F11"
// Positions are screen points from the bottom-left corner (pixels divided by the
// screen's density, read when the action is fed). Actions of the same kind (frame or
// time) must not go back in time; every other field is refused, so a typo is caught.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/input/Input.h"

namespace Tavrik::Engine {

class InputScript;

// Reads `text` and appends its actions to `out`. On a malformed script nothing is
// added, and `error` says "line N: reason".
bool ParseInputScript(const std::string& text, InputScript& out, std::string& error);
// The same from a file. Only a regular file of sane size is read (a folder, a device,
// a pipe is refused at once); `error` names the file and the real cause.
bool LoadInputScriptFile(const std::string& path, InputScript& out, std::string& error);

// Records what the game saw of the input, frame by frame: call Capture once per frame
// after the input has been read (an engine pump does; see Attach).
class InputRecorder {
  public:
    struct Entry {
        uint64_t frame;
        std::string action;
        int finger = 0;  // touches; the button for mouse-down / mouse-up
        Vec2 position;   // screen points
        bool hasPosition = false;
        std::string key;
    };

    InputRecorder() = default;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    void Capture();
    // Makes `engine` capture each frame after its input is read, until it goes.
    void Attach(class Engine& engine);
    const std::vector<Entry>& Entries() const { return entries_; }
    std::string ToJson() const;
    // Writes the recording to `path` (replacing what it held).
    bool WriteFile(const std::string& path, std::string& error) const;

    // A recording target checked before the run: it must be a regular file or not
    // exist yet in a folder that takes it, and it is opened now, so the run cannot
    // end with a recording that has nowhere to go. False with the reason.
    bool OpenTarget(const std::string& path, std::string& error);
    // Writes the recording into the target opened by OpenTarget.
    bool WriteTarget(std::string& error);
    ~InputRecorder();

  private:
    std::vector<Entry> entries_;
    std::string targetPath_;
    int targetFd_ = -1;
    Vec2 lastMouse_{-1e9f, -1e9f};
};

}  // namespace Tavrik::Engine
