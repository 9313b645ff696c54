#pragma once
// The synthesiser's sound sources: band-limited square (any pulse width) and saw,
// triangle, sine from a table, and white noise. Each call advances the phase by one
// sample; a fresh oscillator starts at the waveform's zero crossing, so a note whose
// envelope opens from silence never clicks.
#include <cstdint>

namespace Tavrik::Engine::Synth {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

// sin(2*pi*phase) for phase in [0, 1), from a 4096-entry table with interpolation.
float SineOfPhase(float phase);

class Oscillator {
  public:
    Oscillator(Waveform wave, float pulseWidth, uint32_t noiseSeed);
    // One sample at `increment` = frequency / sample rate (cycles per sample).
    float Next(float increment);

  private:
    Waveform wave_;
    float pulseWidth_;
    float phase_ = 0;
    uint32_t noise_;
};

}  // namespace Tavrik::Engine::Synth
