#include "platform/audio/synth/Envelope.h"

#include <algorithm>
#include <cmath>

namespace Tavrik::Engine::Synth {

EnvelopeGen::EnvelopeGen(const Adsr& a, float sampleRate, size_t gateFrames)
    : gate_(gateFrames),
      attackFrames_(std::max<size_t>(1, size_t(std::lround(a.attack * sampleRate)))),
      releaseFrames_(std::max<size_t>(1, size_t(std::lround(a.release * sampleRate)))),
      sustain_(std::clamp(a.sustain, 0.0f, 1.0f)) {
    float decayFrames = std::max(1.0f, a.decay * sampleRate);
    decayFactor_ = std::exp(-3.0f / decayFrames);
    excess_ = 1.0f - sustain_;
}

float EnvelopeGen::Next() {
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
