#pragma once
// One-pole filters (6 dB per octave): enough to soften a square lead or a bass, and
// to thin noise into hats. They start from silence, like the notes they shape.
#include <cmath>

namespace Tavrik::Engine::Synth {

class OnePoleLowPass {
  public:
    OnePoleLowPass() = default;
    // cutoff <= 0 or at or above half the sample rate passes everything.
    OnePoleLowPass(float cutoffHz, float sampleRate) {
        if (cutoffHz > 0 && cutoffHz < 0.5f * sampleRate) {
            a_ = 1.0f - std::exp(-2.0f * 3.14159265f * cutoffHz / sampleRate);
        }
    }
    bool Active() const { return a_ < 1.0f; }
    float Process(float x) {
        y_ += a_ * (x - y_);
        return y_;
    }

  private:
    float a_ = 1.0f;
    float y_ = 0.0f;
};

class OnePoleHighPass {
  public:
    OnePoleHighPass() = default;
    // cutoff <= 0 passes everything.
    OnePoleHighPass(float cutoffHz, float sampleRate) : lp_(cutoffHz, sampleRate) {
        active_ = cutoffHz > 0 && lp_.Active();
    }
    bool Active() const { return active_; }
    float Process(float x) { return active_ ? x - lp_.Process(x) : x; }

  private:
    OnePoleLowPass lp_;
    bool active_ = false;
};

}  // namespace Tavrik::Engine::Synth
