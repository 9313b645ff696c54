#pragma once
// Runs the engine without a window or a clock: every frame lasts the same fixed
// step and the next one starts at once, so a run is as fast as the machine and the
// same on every machine. Used by `runner --headless`, the bot and benchmarks.
#include <cstdint>
#include <functional>

namespace Tavrik::Engine {

class Engine;

class HeadlessLoop {
  public:
    static constexpr float kDefaultStep = 1.0f / 60.0f;

    explicit HeadlessLoop(float fixedStep = kDefaultStep) : step_(fixedStep) {}

    // Steps `engine` until its Quit is requested, `maxFrames` frames have run
    // (negative: no limit) or `stop` returns true; `stop` is asked before each frame.
    // Returns the number of frames run.
    uint64_t Run(Engine& engine, int64_t maxFrames, const std::function<bool()>& stop = {}) const;

    float Step() const { return step_; }

  private:
    float step_;
};

}  // namespace Tavrik::Engine
