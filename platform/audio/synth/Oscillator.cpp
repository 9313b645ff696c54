#include "platform/audio/synth/Oscillator.h"

#include <array>
#include <cmath>

namespace Tavrik::Engine::Synth {

namespace {

constexpr int kTableSize = 4096;

const std::array<float, kTableSize + 1>& SineTable() {
    static const std::array<float, kTableSize + 1> table = [] {
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i) {
            t[size_t(i)] = float(std::sin(2.0 * 3.14159265358979323846 * i / kTableSize));
        }
        return t;
    }();
    return table;
}

// Smooths a jump of -2 at phase 0 over one sample on each side (polyBLEP), which
// takes most of the aliasing out of square and saw waves at low sample rates.
float Blep(float t, float dt) {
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

}  // namespace

float SineOfPhase(float phase) {
    const auto& t = SineTable();
    float x = phase * kTableSize;
    int i = int(x);
    if (i < 0) i = 0;
    if (i >= kTableSize) i = kTableSize - 1;
    float f = x - float(i);
    return t[size_t(i)] + (t[size_t(i) + 1] - t[size_t(i)]) * f;
}

Oscillator::Oscillator(Waveform wave, float pulseWidth, uint32_t noiseSeed)
    : wave_(wave), pulseWidth_(pulseWidth), noise_(noiseSeed ? noiseSeed : 0x9E3779B9u) {
    if (pulseWidth_ < 0.05f) pulseWidth_ = 0.05f;
    if (pulseWidth_ > 0.95f) pulseWidth_ = 0.95f;
    // Start each wave where it crosses zero going up.
    if (wave_ == Waveform::Saw) phase_ = 0.5f;
    if (wave_ == Waveform::Square) phase_ = 0.0f;
}

float Oscillator::Next(float dt) {
    float s = 0.0f;
    switch (wave_) {
        case Waveform::Sine:
            s = SineOfPhase(phase_);
            break;
        case Waveform::Square: {
            float pw = pulseWidth_;
            s = phase_ < pw ? 1.0f : -1.0f;
            s += Blep(phase_, dt);
            float t2 = phase_ + 1.0f - pw;
            if (t2 >= 1.0f) t2 -= 1.0f;
            s -= Blep(t2, dt);
            s -= 2.0f * pw - 1.0f;  // no DC: a narrow pulse would otherwise sit off centre
            break;
        }
        case Waveform::Triangle: {
            float p = phase_ + 0.25f;
            if (p >= 1.0f) p -= 1.0f;
            s = 1.0f - 4.0f * std::fabs(p - 0.5f);
            break;
        }
        case Waveform::Saw:
            s = 2.0f * phase_ - 1.0f - Blep(phase_, dt);
            break;
        case Waveform::Noise:
            noise_ ^= noise_ << 13;
            noise_ ^= noise_ >> 17;
            noise_ ^= noise_ << 5;
            s = float(int32_t(noise_)) * (1.0f / 2147483648.0f);
            break;
    }
    phase_ += dt;
    if (phase_ >= 1.0f) phase_ -= 1.0f;
    return s;
}

}  // namespace Tavrik::Engine::Synth
