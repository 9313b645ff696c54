/*
 * Builds a queue of closures that call Input::Feed* and fires them as the frame clock reaches
 * them. The public building calls set or move one cursor, counted in frames or in seconds, or end
 * in Add, which stamps the action with it. Feed asks Due about the actions still waiting and
 * empties each one it fires. Positions are fixed while the script is built, not while it runs.
 */
#include "platform/input/InputScript.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Time.h"

namespace Tavrik::Engine {

namespace {
constexpr double kScriptFrame = 1.0 / 60.0;
}

InputScript& InputScript::AtFrame(uint64_t frame) {
    cursorByTime_ = false;
    cursor_ = static_cast<double>(frame);
    return *this;
}

InputScript& InputScript::AtTime(double seconds) {
    cursorByTime_ = true;
    cursor_ = seconds;
    return *this;
}

InputScript& InputScript::Wait(int frames) {
    cursor_ += cursorByTime_ ? frames * kScriptFrame : frames;
    return *this;
}

InputScript& InputScript::WaitSeconds(double seconds) {
    if (!cursorByTime_) {
        // From a frame cursor: continue in time from where that frame would be.
        cursorByTime_ = true;
        // Frame 1 stands at time 0, hence the minus one: a cursor at frame 31 becomes 0.5 s before
        // the wait is added.
        cursor_ = (cursor_ - 1) * kScriptFrame;
    }
    cursor_ += seconds;
    return *this;
}

InputScript& InputScript::Add(std::function<void()> run) {
    // Equal times still count as in order. One step back or a change of cursor kind clears the
    // flag until Clear.
    if (!actions_.empty() &&
        (actions_.back().byTime != cursorByTime_ || actions_.back().when > cursor_))
        inOrder_ = false;
    actions_.push_back({cursorByTime_, cursor_, std::move(run)});
    return *this;
}

InputScript& InputScript::TouchDown(int finger, Vec2 p) {
    auto it = std::find_if(lastTouch_.begin(), lastTouch_.end(),
                           [finger](const auto& e) { return e.first == finger; });
    if (it == lastTouch_.end())
        lastTouch_.emplace_back(finger, p);
    else
        it->second = p;
    return Add([finger, p] { Input::FeedTouch(finger, p, true); });
}

InputScript& InputScript::TouchMove(int finger, Vec2 p) {
    return TouchDown(finger, p);
}

InputScript& InputScript::TouchUp(int finger) {
    Vec2 p;
    for (const auto& e : lastTouch_)
        if (e.first == finger) p = e.second;
    return Add([finger, p] { Input::FeedTouch(finger, p, false); });
}

InputScript& InputScript::TouchCancel(int finger) {
    return Add([finger] { Input::FeedTouchCancel(finger); });
}

InputScript& InputScript::Tap(int finger, Vec2 p) {
    return TouchDown(finger, p).TouchUp(finger);
}

InputScript& InputScript::Drag(int finger, Vec2 from, Vec2 to, int frames) {
    TouchDown(finger, from);
    int n = std::max(frames, 1);
    for (int i = 1; i <= n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n);
        // With 4 frames from x 0 to 100, the moves are at 25, 50, 75 and 100.
        Wait(1).TouchMove(finger, from + (to - from) * t);
    }
    return Wait(1).TouchUp(finger).Wait(1);
}

InputScript& InputScript::MouseMove(Vec2 p) {
    return Add([p] { Input::FeedMousePosition(p); });
}

InputScript& InputScript::MouseButton(int button, bool down) {
    return Add([button, down] { Input::FeedMouseButton(button, down); });
}

InputScript& InputScript::SetKey(Key k, bool down) {
    return Add([k, down] { Input::FeedKey(k, down); });
}

InputScript& InputScript::KeyPress(Key k) {
    return SetKey(k, true).SetKey(k, false);
}

InputScript& InputScript::Call(std::function<void()> fn) {
    return Add(std::move(fn));
}

bool InputScript::Due(const Action& a) const {
    // The small margin keeps rounding in summed frame times from delaying an action by a frame.
    if (a.byTime) return Time::UnscaledTime() + 1e-9 >= a.when;
    return static_cast<double>(Time::FrameCount()) >= a.when;
}

void InputScript::Feed() {
    // Actions may be added out of time order (a frame cursor after a time one):
    // run each due one once, in the order added.
    for (size_t i = next_; i < actions_.size(); ++i) {
        Action& a = actions_[i];
        if (!a.run) continue;
        if (!Due(a)) {
            if (inOrder_) break;
            continue;
        }
        // Moved out and emptied before the call, because the action may itself add to the script,
        // which can reallocate actions_ and leave `a` dangling.
        auto run = std::move(a.run);
        a.run = nullptr;
        run();
    }
    // Stops at the first action still waiting, so in a script out of order Pending also counts fed
    // actions behind it.
    while (next_ < actions_.size() && !actions_[next_].run)
        ++next_;
}

void InputScript::Install(Engine& engine) {
    engine.SetInputStage([this] { Feed(); });
}

void InputScript::Clear() {
    actions_.clear();
    inOrder_ = true;
    next_ = 0;
    lastTouch_.clear();
}

}  // namespace Tavrik::Engine
