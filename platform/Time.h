#pragma once
// Frame time of the running game. The engine sets these once per frame before
// any component runs; everyone else only reads them.
#include <cstdint>

namespace Tavrik::Engine {

class Time {
  public:
    static float DeltaTime() { return deltaTime_; }  // scaled, seconds
    static float UnscaledDeltaTime() { return unscaledDelta_; }
    static double TimeSinceStart() { return time_; }  // scaled, seconds
    static double UnscaledTime() { return unscaledTime_; }
    static float TimeScale() { return timeScale_; }
    static void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    static uint64_t FrameCount() { return frameCount_; }

    // Engine only: start a new frame that lasted `unscaledDt` seconds.
    static void BeginFrame(float unscaledDt);
    static void Reset();

  private:
    static inline float deltaTime_ = 0, unscaledDelta_ = 0, timeScale_ = 1;
    static inline double time_ = 0, unscaledTime_ = 0;
    static inline uint64_t frameCount_ = 0;
};

}  // namespace Tavrik::Engine
