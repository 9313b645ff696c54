#pragma once
// The synthesiser's sound sources: band-limited square (any pulse width) and saw,
// triangle, sine from a table, and white noise. Each call advances the phase by one
// sample; a fresh oscillator starts at the waveform's zero crossing, so a note whose
// envelope opens from silence never clicks.
#include <cmath>
#include <cstdint>

namespace Tavrik::Engine::Synth {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

namespace detail {
constexpr int kSineTableSize = 4096;
// sin(2*pi*i/size) for i in 0..size (the last entry repeats the first).
const float* SineTable();
}  // namespace detail

// sin(2*pi*phase) for phase in [0, 1), from a 4096-entry table with interpolation.
// Inline with the oscillator: the synthesiser calls these millions of times at start.
inline float SineOfPhase(float phase) {
    static const float* t = detail::SineTable();
    float x = phase * detail::kSineTableSize;
    int i = int(x);
    if (i < 0) i = 0;
    if (i >= detail::kSineTableSize) i = detail::kSineTableSize - 1;
    float f = x - float(i);
    return t[i] + (t[i + 1] - t[i]) * f;
}

class Oscillator {
  public:
    Oscillator(Waveform wave, float pulseWidth, uint32_t noiseSeed);
    // One sample at `increment` = frequency / sample rate (cycles per sample).
    inline float Next(float increment);
    // The same for a wave known where it is called: the synthesiser's inner loops.
    template <Waveform W>
    inline float Step(float increment);
    Waveform Wave() const { return wave_; }

  private:
    // Smooths a jump of -2 at phase 0 over one sample on each side (polyBLEP), which
    // takes most of the aliasing out of square and saw waves at low sample rates.
    static float Blep(float t, float dt) {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0f;
        }
        if (t > 1.0f - dt) {
            t = (t - 1.0f) / dt;
            return t * t + t + t + 1.0f;
        }
        return 0.0f;
    }

    Waveform wave_;
    float pulseWidth_;
    float phase_ = 0;
    uint32_t noise_;
};

template <Waveform W>
inline float Oscillator::Step(float dt) {
    float s = 0.0f;
    if constexpr (W == Waveform::Sine) {
        s = SineOfPhase(phase_);
    } else if constexpr (W == Waveform::Square) {
        float pw = pulseWidth_;
        s = phase_ < pw ? 1.0f : -1.0f;
        s += Blep(phase_, dt);
        float t2 = phase_ + 1.0f - pw;
        if (t2 >= 1.0f) t2 -= 1.0f;
        s -= Blep(t2, dt);
        s -= 2.0f * pw - 1.0f;  // no DC: a narrow pulse would otherwise sit off centre
    } else if constexpr (W == Waveform::Triangle) {
        float p = phase_ + 0.25f;
        if (p >= 1.0f) p -= 1.0f;
        s = 1.0f - 4.0f * std::fabs(p - 0.5f);
    } else if constexpr (W == Waveform::Saw) {
        s = 2.0f * phase_ - 1.0f - Blep(phase_, dt);
    } else {
        noise_ ^= noise_ << 13;
        noise_ ^= noise_ >> 17;
        noise_ ^= noise_ << 5;
        s = float(int32_t(noise_)) * (1.0f / 2147483648.0f);
    }
    phase_ += dt;
    if (phase_ >= 1.0f) phase_ -= 1.0f;
    return s;
}

inline float Oscillator::Next(float dt) {
    switch (wave_) {
        case Waveform::Sine:
            return Step<Waveform::Sine>(dt);
        case Waveform::Square:
            return Step<Waveform::Square>(dt);
        case Waveform::Triangle:
            return Step<Waveform::Triangle>(dt);
        case Waveform::Saw:
            return Step<Waveform::Saw>(dt);
        case Waveform::Noise:
            break;
    }
    return Step<Waveform::Noise>(dt);
}

}  // namespace Tavrik::Engine::Synth
