#include "platform/audio/synth/Synthesiser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/audio/synth/Filter.h"

namespace Tavrik::Engine::Synth {

namespace {

constexpr float kKnee = 0.6f;

size_t FrameAt(const Tune& t, double beat) {
    return size_t(std::llround(beat * t.SecondsPerBeat() * t.sampleRate));
}

size_t GateFrames(const Tune& t, const Note& n, const Instrument& in) {
    return std::max<size_t>(
        1, size_t(std::llround(n.beats * in.gate * t.SecondsPerBeat() * t.sampleRate)));
}

// Adds one note into `mix` (`total` frames, interleaved) from frame `start`, wrapping
// past the end. One copy per wave keeps the oscillator inline in the loop.
template <Waveform W>
void RenderNoteAs(const Tune& t, const Note& n, size_t start, std::vector<float>& mix,
                  size_t total) {
    const Instrument& in = t.instruments[size_t(n.instrument)];
    const float rate = float(t.sampleRate);
    EnvelopeGen env(in.envelope, rate, GateFrames(t, n, in));
    const size_t frames = env.TotalFrames();
    Oscillator osc(in.wave, in.pulseWidth, n.seed);
    Oscillator osc2(in.wave, in.pulseWidth, n.seed * 2654435761u + 1u);
    const bool second = in.detune != 0.0f;
    const float detuneMul = std::exp2(in.detune / 1200.0f);
    OnePoleLowPass lp(in.lowpass, rate);
    OnePoleHighPass hp(in.highpass, rate);
    const bool useLp = lp.Active(), useHp = hp.Active();

    const float baseInc = n.frequency / rate;
    // Pitch drop from pitchFrom to 1: the excess shrinks by a constant factor per sample.
    float glide = in.pitchFrom - 1.0f;
    const float glideFactor = std::exp(-1.0f / (in.pitchTime * rate));
    // Bend: a constant factor per sample reaches `bend` semitones at the gate's end.
    const float gateFrames = float(GateFrames(t, n, in));
    const float bendFactor = std::exp2(in.bend / 12.0f / gateFrames);
    float bendMul = 1.0f;
    const bool vibrato = in.vibratoDepth > 0 && in.vibratoRate > 0;
    const float vibInc = in.vibratoRate / rate;
    float vibPhase = 0;
    const float amp = in.gain * n.velocity * (second ? 0.6f : 1.0f);

    float left = amp, right = amp;
    if (t.channels == 2) {
        float p = (in.pan + 1.0f) * 0.25f * 3.14159265f;  // constant power
        left = amp * std::cos(p) * 1.41421356f;
        right = amp * std::sin(p) * 1.41421356f;
    }

    float* out = mix.data();
    const bool stereo = t.channels == 2;
    size_t pos = start % total;
    for (size_t i = 0; i < frames; ++i) {
        float inc = baseInc * (1.0f + glide) * bendMul;
        glide *= glideFactor;
        if (i < size_t(gateFrames)) bendMul *= bendFactor;
        if (vibrato) {
            // 2^(d/12) ~ 1 + d*ln2/12 for the small depths vibrato uses.
            inc *= 1.0f + in.vibratoDepth * 0.05776f * SineOfPhase(vibPhase);
            vibPhase += vibInc;
            if (vibPhase >= 1.0f) vibPhase -= 1.0f;
        }
        float s = osc.Step<W>(std::min(inc, 0.49f));
        if (second) s += osc2.Step<W>(std::min(inc * detuneMul, 0.49f));
        if (useLp) s = lp.Process(s);
        if (useHp) s = hp.Process(s);
        s *= env.Next();
        if (stereo) {
            out[pos * 2] += s * left;
            out[pos * 2 + 1] += s * right;
        } else {
            out[pos] += s * left;
        }
        if (++pos == total) pos = 0;
        if ((i & 63) == 0 && env.Faded()) break;
    }
}

void RenderNote(const Tune& t, const Note& n, size_t start, std::vector<float>& mix, size_t total) {
    switch (t.instruments[size_t(n.instrument)].wave) {
        case Waveform::Sine:
            return RenderNoteAs<Waveform::Sine>(t, n, start, mix, total);
        case Waveform::Square:
            return RenderNoteAs<Waveform::Square>(t, n, start, mix, total);
        case Waveform::Triangle:
            return RenderNoteAs<Waveform::Triangle>(t, n, start, mix, total);
        case Waveform::Saw:
            return RenderNoteAs<Waveform::Saw>(t, n, start, mix, total);
        case Waveform::Noise:
            return RenderNoteAs<Waveform::Noise>(t, n, start, mix, total);
    }
}

}  // namespace

size_t PassFrames(const Tune& t) {
    size_t frames = FrameAt(t, t.beats);
    if (t.loop) return std::max<size_t>(1, frames);
    for (const Note& n : t.notes) {
        const Instrument& in = t.instruments[size_t(n.instrument)];
        EnvelopeGen env(in.envelope, float(t.sampleRate), GateFrames(t, n, in));
        frames = std::max(frames, FrameAt(t, n.beat) + env.TotalFrames());
    }
    return std::max<size_t>(1, frames);
}

std::vector<float> RenderMix(const Tune& t, int passes) {
    const size_t pass = PassFrames(t);
    if (!t.loop || passes < 1) passes = 1;
    const size_t total = pass * size_t(passes);
    std::vector<float> mix(total * size_t(t.channels), 0.0f);
    for (int p = 0; p < passes; ++p) {
        for (const Note& n : t.notes) {
            // Start positions count from each pass's start, so every pass is the same.
            RenderNote(t, n, FrameAt(t, n.beat) + size_t(p) * pass, mix, total);
        }
    }
    return mix;
}

float SoftLimit(float x) {
    float a = std::fabs(x);
    if (a <= kKnee) return x;
    float room = kLimiterCeiling - kKnee;
    float y = kKnee + room * std::tanh((a - kKnee) / room);
    // tanh rounds to 1 in float for large inputs: stay strictly below the ceiling.
    y = std::min(y, kLimiterCeiling - 1e-4f);
    return x < 0 ? -y : y;
}

AudioClip Synthesise(const Tune& t) {
    // The length is known from the notes; the samples are made when first read.
    return AudioClip::Deferred(t.name, t.channels, t.sampleRate, PassFrames(t), [t] {
        std::vector<float> mix = RenderMix(t, 1);
        std::vector<int16_t> pcm(mix.size());
        for (size_t i = 0; i < mix.size(); ++i) {
            float y = SoftLimit(mix[i] * t.gain);
            pcm[i] = int16_t(std::lrint(y * 32767.0f));
        }
        return pcm;
    });
}

}  // namespace Tavrik::Engine::Synth
