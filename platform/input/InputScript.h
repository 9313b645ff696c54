#pragma once
// Input from a program instead of a window: touches, mouse and keys queued for
// given frames or times and fed, when due, through the same Input::Feed* calls a
// backend makes. The bot and the tests drive the game with it.
//
//   InputScript s;
//   s.AtFrame(3).TouchDown(1, {100, 200}).Wait(10).TouchUp(1).AtTime(2.0).KeyPress(Key::T);
//   s.Install(engine);  // or call s.Feed() from your own input stage
//
// Frames are Time::FrameCount() values (the first frame is 1); times are
// unscaled seconds since start. Actions are placed at a cursor that AtFrame /
// AtTime set and Wait / WaitSeconds move on; actions due together are fed in the
// order they were added.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Math.h"
#include "platform/input/Input.h"

namespace Tavrik::Engine {

class Engine;

class InputScript {
  public:
    InputScript& AtFrame(uint64_t frame);
    InputScript& AtTime(double seconds);
    InputScript& Wait(int frames);  // frame cursor: frames; time cursor: frames of 1/60 s
    InputScript& WaitSeconds(double seconds);  // time cursor only; a frame cursor turns into one

    InputScript& TouchDown(int finger, Vec2 position);
    InputScript& TouchMove(int finger, Vec2 position);
    InputScript& TouchUp(int finger);  // where it last was
    InputScript& TouchCancel(int finger);
    // Down and up before the same frame: a tap shorter than a frame.
    InputScript& Tap(int finger, Vec2 position);
    // Down at `from` now, then `frames` equal steps to `to` one frame apart, and up
    // the frame after the last step. The cursor ends after the lift.
    InputScript& Drag(int finger, Vec2 from, Vec2 to, int frames);

    InputScript& MouseMove(Vec2 position);
    InputScript& MouseButton(int button, bool down);
    InputScript& SetKey(Key k, bool down);
    // Down and up before the same frame: down for one frame.
    InputScript& KeyPress(Key k);
    // Any other action, run when due (screen changes, asserts in tests).
    InputScript& Call(std::function<void()> fn);

    // Feeds every action that is due; call once per frame before Input::BeginFrame.
    void Feed();
    // Makes `engine`'s input stage feed this script (it must outlive the engine's use).
    void Install(Engine& engine);

    bool Done() const { return next_ >= actions_.size(); }
    size_t Pending() const { return actions_.size() - next_; }
    void Clear();

  private:
    struct Action {
        bool byTime;
        double when;  // frame number or seconds
        std::function<void()> run;
    };
    InputScript& Add(std::function<void()> run);
    bool Due(const Action& a) const;

    std::vector<Action> actions_;
    // While every action was added in time order on one kind of cursor, Feed stops at
    // the first one not due (long recorded scripts stay cheap per frame).
    bool inOrder_ = true;
    size_t next_ = 0;  // actions before it have all been fed
    bool cursorByTime_ = false;
    double cursor_ = 1;
    std::vector<std::pair<int, Vec2>> lastTouch_;  // where each finger was put, as scripted
};

}  // namespace Tavrik::Engine
