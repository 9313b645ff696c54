#pragma once
// `runner --timings`: how long start-up takes, step by step, up to the first
// frame shown. Times are wall-clock from the start of main(); each step is
// marked when it ends. Printed through the log once the first frame is shown.
#include <chrono>
#include <string>
#include <vector>

namespace Tavrik::Engine {
class Engine;
}

namespace Tavrik::App {

// Notes "first touch taken" to the engine's timings sink when the game takes the first
// touch of its first level: the moment a start ends in being playable.
void NoteFirstTouch(Engine::Engine& engine);

class StartupTimings {
  public:
    static StartupTimings& Get();

    void Start() { start_ = Clock::now(), last_ = start_, steps_.clear(); }
    void SetEnabled(bool on) { enabled_ = on; }
    bool Enabled() const { return enabled_; }
    // The step that just ended.
    void Mark(const std::string& step);
    // Marks the first frame and prints the table (once).
    void FirstFrameShown();
    // A step after the first frame (the engine's scene loads): logged at once, with its
    // time since the start, when enabled.
    void Note(const std::string& step) const;

  private:
    using Clock = std::chrono::steady_clock;
    struct Step {
        std::string name;
        double ms, atMs;
    };
    Clock::time_point start_ = Clock::now(), last_ = start_;
    std::vector<Step> steps_;
    bool enabled_ = false;
    bool printed_ = false;
};

}  // namespace Tavrik::App
