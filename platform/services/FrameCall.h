#pragma once
// Lets a service outside the scenes run on the main thread once a frame: `fn` runs at
// the start of each frame of the current engine until it returns false. False when
// no engine runs (the caller decides what happens then).
#include <functional>

#include "platform/Engine.h"

namespace Tavrik::Services {

inline bool CallEachFrame(std::function<bool()> fn) {
    Engine::Engine* e = Engine::Engine::Current();
    if (!e) return false;
    e->CallEachFrame(std::move(fn));
    return true;
}

}  // namespace Tavrik::Services
