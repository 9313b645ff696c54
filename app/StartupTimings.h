#pragma once
// `runner --timings`: how long start-up takes, step by step, up to the first
// frame shown. Times are wall-clock from the start of main(); each step is
// marked when it ends. Printed through the log once the first frame is shown.
#include <chrono>
#include <string>
#include <vector>

namespace Tavrik::App {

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
