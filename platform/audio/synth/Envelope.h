#pragma once
// ADSR envelope, one sample at a time: a linear rise over `attack`, an exponential
// fall towards `sustain` (95% of the way after `decay`), held until the note's gate
// closes, then a straight line to silence over `release`. It starts and ends at 0, so
// notes never click.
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
    float Next();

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

}  // namespace Tavrik::Engine::Synth
