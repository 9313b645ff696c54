/*
 * Steps the engine in a plain loop that tests quit, then the frame limit, then the caller's stop,
 * so a limit of 0 runs no frame.
 */
#include "platform/backends/headless/HeadlessLoop.h"

#include "platform/Engine.h"

namespace Tavrik::Engine {

uint64_t HeadlessLoop::Run(Engine& engine, int64_t maxFrames,
                           const std::function<bool()>& stop) const {
    uint64_t frames = 0;
    while (!engine.QuitRequested()) {
        if (maxFrames >= 0 && frames >= static_cast<uint64_t>(maxFrames)) break;
        if (stop && stop()) break;
        engine.Step(step_);
        ++frames;
    }
    return frames;
}

}  // namespace Tavrik::Engine
