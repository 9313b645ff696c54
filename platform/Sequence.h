#pragma once
// Timed sequences: coroutines owned by a component.
//
//   Sequence Blink() {
//       co_await WaitSeconds(0.5f);    // game time
//       co_await NextFrame();
//       co_await WaitUntil([this] { return ready_; });
//   }
//   SequenceHandle h = StartSequence(Blink());   // runs up to its first wait now
//
// A sequence resumes during the frame's sequence stage, never in the frame it
// suspended in. It ends when it returns, when stopped by handle, when its
// component stops them all, or when its component's object is deactivated or
// destroyed. Starting one on an object that is not active does nothing (a log line
// and an empty handle), as it would end at once. A WaitSeconds value can be made
// once and awaited again and again.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/Coro.h"
#include "platform/Ref.h"

namespace Tavrik::Engine {

class Component;
class SequenceRunner;

struct SequenceHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const SequenceHandle&) const = default;
};

enum class WaitKind { None, Frame, Seconds, UnscaledSeconds, Until, Sequence };

struct WaitState {
    WaitKind kind = WaitKind::None;
    uint64_t suspendedFrame = 0;
    double until = 0;
    std::function<bool()> predicate;
    uint64_t otherId = 0;
};

class Sequence {
  public:
    struct promise_type {
        WaitState wait;
        Sequence get_return_object() {
            return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    Handle Release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

  private:
    Handle h_ = nullptr;
};

namespace detail {
uint64_t CurrentFrame();
double CurrentTime(bool unscaled);

struct WaitAwaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) {
        h.promise().wait = state;
        h.promise().wait.suspendedFrame = CurrentFrame();
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resume in the next frame.
inline detail::WaitAwaiter NextFrame() {
    detail::WaitAwaiter a;
    a.state.kind = WaitKind::Frame;
    return a;
}

// Seconds of game time (scaled) from the moment of the co_await.
class WaitSeconds {
  public:
    explicit WaitSeconds(float seconds) : seconds_(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        WaitState& w = h.promise().wait;
        w = {};
        w.kind = WaitKind::Seconds;
        w.suspendedFrame = detail::CurrentFrame();
        w.until = detail::CurrentTime(false) + seconds_;
    }
    void await_resume() const noexcept {}
    float Seconds() const { return seconds_; }

  private:
    float seconds_;
};

// Seconds of real time, unaffected by the time scale.
class WaitSecondsUnscaled {
  public:
    explicit WaitSecondsUnscaled(float seconds) : seconds_(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        WaitState& w = h.promise().wait;
        w = {};
        w.kind = WaitKind::UnscaledSeconds;
        w.suspendedFrame = detail::CurrentFrame();
        w.until = detail::CurrentTime(true) + seconds_;
    }
    void await_resume() const noexcept {}

  private:
    float seconds_;
};

// Checked once per frame from the next frame on.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> pred) {
    detail::WaitAwaiter a;
    a.state.kind = WaitKind::Until;
    a.state.predicate = std::move(pred);
    return a;
}

// Waits until another sequence has ended; resumes the frame after it has.
detail::WaitAwaiter WaitFor(SequenceHandle other);

// Runs the sequences of one scene. Scene-owned; components reach it through
// their own StartSequence / StopSequence.
class SequenceRunner {
  public:
    SequenceRunner() = default;
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;
    ~SequenceRunner();

    SequenceHandle Start(Component* owner, Sequence seq);
    void Stop(SequenceHandle h);
    void StopAllOf(const Component* owner);
    bool IsRunning(SequenceHandle h) const;
    size_t Count() const;
    void Tick();  // the frame's sequence stage

  private:
    struct Entry {
        uint64_t id;
        const Component* ownerPtr;
        Ref<Component> owner;
        Sequence::Handle h;
        bool running = false;  // inside resume(): cannot be destroyed now
        bool stopped = false;
    };
    void Resume(Entry& e);
    void MarkStopped(Entry& e);
    bool Ready(const Entry& e) const;
    void Compact();
    // Ends are remembered for the frame they happen in, so that a WaitFor resumes in
    // the next frame whichever of the two sequences comes first in the list.
    void NoteEnded(uint64_t id);
    bool EndedThisFrame(uint64_t id) const;

    std::vector<std::unique_ptr<Entry>> entries_;
    // Running sequences by owner, so that StopAllOf costs the owner's own sequences
    // (nothing for most components), not the whole list: a level clear stops them
    // for hundreds of components.
    std::unordered_map<const Component*, std::vector<Entry*>> perOwner_;
    uint64_t nextId_ = 1;
    int depth_ = 0;
    uint64_t endedFrame_ = 0;
    std::vector<uint64_t> endedThisFrame_;
};

}  // namespace Tavrik::Engine
