#include "app/StartupTimings.h"

#include <cstdio>

#include "platform/Log.h"

namespace Tavrik::App {

StartupTimings& StartupTimings::Get() {
    static StartupTimings t;
    return t;
}

void StartupTimings::Mark(const std::string& step) {
    Clock::time_point now = Clock::now();
    auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    steps_.push_back({step, ms(now - last_), ms(now - start_)});
    last_ = now;
}

void StartupTimings::FirstFrameShown() {
    if (printed_) return;
    Mark("first frame (step, draw, swap)");
    printed_ = true;
    if (!enabled_) return;
    for (const Step& s : steps_) {
        char line[160];
        std::snprintf(line, sizeof line, "timings: %-34s %7.1f ms  (at %6.1f ms)", s.name.c_str(),
                      s.ms, s.atMs);
        Engine::Log(line);
    }
    char total[96];
    std::snprintf(total, sizeof total, "timings: first frame shown %.1f ms after start",
                  steps_.back().atMs);
    Engine::Log(total);
}

}  // namespace Tavrik::App
