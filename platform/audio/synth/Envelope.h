#pragma once
// ADSR envelope, one sample at a time: a linear rise over `attack`, an exponential
// fall towards `sustain` (95% of the way after `decay`), held until the note's gate
// closes, then a straight line to silence over `release`. It starts and ends at 0, so
// notes never click.
#include <algorithm>
#include <cstddef>

namespace Tavrik::Engine::Synth {

struct Adsr {
    float attack = 0.005f;  // seconds
    float decay = 0.1f;     // seconds
    float sustain = 0.7f;   // level 0..1
    float release = 0.05f;  // seconds
};

class EnvelopeGen {
  public:
    // `gateFrames`: samples from the note's start to its release.
    EnvelopeGen(const Adsr& a, float sampleRate, size_t gateFrames);
    // Samples until the envelope is back at 0 (gate plus release).
    size_t TotalFrames() const { return gate_ + releaseFrames_; }
    inline float Next();
    // Past the attack with nothing to sustain and fallen below -100 dB: the rest of the
    // note is inaudible (under a third of one 16-bit step) and may be skipped.
    bool Faded() const { return sustain_ == 0.0f && frame_ > attackFrames_ && level_ < 1e-5f; }

  private:
    size_t frame_ = 0;
    size_t gate_;
    size_t attackFrames_;
    size_t releaseFrames_;
    float sustain_;
    float decayFactor_;
    float level_ = 0;
    float excess_ = 1;  // level above sustain during decay
    float releaseStep_ = 0;
};

inline float EnvelopeGen::Next() {
    size_t f = frame_++;
    if (f < gate_) {
        if (f < attackFrames_) {
            level_ = float(f + 1) / float(attackFrames_);
            // A gate shorter than the attack releases from wherever the rise got to.
        } else {
            excess_ *= decayFactor_;
            level_ = sustain_ + excess_;
        }
        if (f + 1 == gate_) releaseStep_ = level_ / float(releaseFrames_);
        return level_;
    }
    level_ = std::max(0.0f, level_ - releaseStep_);
    return level_;
}

}  // namespace Tavrik::Engine::Synth
