/*
 * Advances two frame clocks side by side: a time scale of 0 freezes the scaled one while the
 * unscaled one runs on.
 */
#include "platform/Time.h"

namespace Tavrik::Engine {

void Time::BeginFrame(float unscaledDt) {
    unscaledDelta_ = unscaledDt;
    deltaTime_ = unscaledDt * timeScale_;
    unscaledTime_ += unscaledDt;
    time_ += deltaTime_;
    ++frameCount_;
}

void Time::Reset() {
    deltaTime_ = unscaledDelta_ = 0;
    timeScale_ = 1;
    time_ = unscaledTime_ = 0;
    frameCount_ = 0;
}

}  // namespace Tavrik::Engine
