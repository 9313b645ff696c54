/*
 * Builds the shared sine table and sets an oscillator's starting phase, pulse width and noise
 * state.
 */
#include "platform/audio/synth/Oscillator.h"

#include <array>
#include <cmath>

namespace Tavrik::Engine::Synth {

namespace detail {

const float* SineTable() {
    // The extra entry lets SineOfPhase read t[i + 1] at the last index, 4095.
    static const std::array<float, kSineTableSize + 1> table = [] {
        std::array<float, kSineTableSize + 1> t{};
        for (int i = 0; i <= kSineTableSize; ++i) {
            t[size_t(i)] = float(std::sin(2.0 * 3.14159265358979323846 * i / kSineTableSize));
        }
        return t;
    }();
    return table.data();
}

}  // namespace detail

// A zero seed is replaced because the xorshift in Step() turns 0 into 0, which would be silence.
Oscillator::Oscillator(Waveform wave, float pulseWidth, uint32_t noiseSeed)
    : wave_(wave), pulseWidth_(pulseWidth), noise_(noiseSeed ? noiseSeed : 0x9E3779B9u) {
    if (pulseWidth_ < 0.05f) pulseWidth_ = 0.05f;
    if (pulseWidth_ > 0.95f) pulseWidth_ = 0.95f;
    // Start each wave where it crosses zero going up.
    if (wave_ == Waveform::Saw) phase_ = 0.5f;
    if (wave_ == Waveform::Square) phase_ = 0.0f;
}

}  // namespace Tavrik::Engine::Synth
