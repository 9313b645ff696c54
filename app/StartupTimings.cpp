/*
 * Measures start-up as a chain of steps and logs them as one table after the first frame. Each
 * mark closes the interval the previous one opened, so a step is marked after its work. Later
 * events bypass the table and are logged at once.
 */
#include "app/StartupTimings.h"

#include <cstdio>

#include "game-flow/LevelController.h"
#include "level-generation/LevelManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Ref.h"

namespace Tavrik::App {

void NoteFirstTouch(Engine::Engine& engine) {
    // Asked each frame until the game scene's hub is there; heard once.
    engine.CallEachFrame([&engine] {
        LevelController* hub = LevelManager::Hub();
        if (!hub) return true;
        // Only its address matters: being static, it gives subscribe and unsubscribe the same key.
        static const char kListener = 0;
        Engine::Ref<LevelController> ref(hub);
        hub->OnFirstTouchOccured.Subscribe(&kListener, [&engine, ref] {
            engine.NoteTiming("first touch taken");
            if (LevelController* h = ref.Get()) h->OnFirstTouchOccured.Unsubscribe(&kListener);
        });
        return false;
    });
}

StartupTimings& StartupTimings::Get() {
    static StartupTimings t;
    return t;
}

void StartupTimings::Mark(const std::string& step) {
    Clock::time_point now = Clock::now();
    auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    // Marks at 30 ms and 50 ms after the start store 20 and 50 for the second step.
    steps_.push_back({step, ms(now - last_), ms(now - start_)});
    // Reusing the same reading leaves no gap between steps.
    last_ = now;
}

void StartupTimings::Note(const std::string& step) const {
    if (!enabled_) return;
    char line[200];
    std::snprintf(line, sizeof line, "timings: %s (at %.1f ms)", step.c_str(),
                  std::chrono::duration<double, std::milli>(Clock::now() - start_).count());
    Engine::Log(line);
}

void StartupTimings::FirstFrameShown() {
    if (printed_) return;
    Mark("first frame (step, draw, swap)");
    // Set even when disabled, so enabling timings later prints no table.
    printed_ = true;
    if (!enabled_) return;
    for (const Step& s : steps_) {
        char line[160];
        std::snprintf(line, sizeof line, "timings: %-34s %7.1f ms  (at %6.1f ms)", s.name.c_str(),
                      s.ms, s.atMs);
        Engine::Log(line);
    }
    char total[96];
    // The mark above guarantees a last step here.
    std::snprintf(total, sizeof total, "timings: first frame shown %.1f ms after start",
                  steps_.back().atMs);
    Engine::Log(total);
}

}  // namespace Tavrik::App
