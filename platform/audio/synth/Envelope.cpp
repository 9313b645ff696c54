/*
 * Turns an Adsr's times in seconds into the frame counts and the decay factor that
 * EnvelopeGen::Next() steps through.
 */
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
    // exp(-3) is about 0.05, so after decayFrames samples 5% of the drop is left.
    decayFactor_ = std::exp(-3.0f / decayFrames);
    excess_ = 1.0f - sustain_;
}

}  // namespace Tavrik::Engine::Synth
