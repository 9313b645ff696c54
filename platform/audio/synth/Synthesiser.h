#pragma once
// Renders a Tune (Tune.h) to samples: each note is an oscillator through an ADSR
// envelope and optional one-pole filters, the notes are summed, the sum goes through a
// soft limiter and becomes 16-bit PCM. Deterministic: the same tune gives the same
// samples on every run and target.
#include <cstddef>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/synth/Tune.h"

namespace Tavrik::Engine::Synth {

// Frames of one pass: exactly the tune's beats when it loops, else until the last note
// has died away (and at least the beats).
size_t PassFrames(const Tune& tune);

// The mix before the limiter, interleaved, `passes` passes of a looping tune played
// back to back (sound ringing past the last pass wraps into the first). A one-off
// renders once whatever `passes` says.
std::vector<float> RenderMix(const Tune& tune, int passes = 1);

// Identity up to 0.6, then bends smoothly towards, and never reaches, 0.98 (and the
// mirror below zero). Memoryless, so it cannot create a seam in a loop.
float SoftLimit(float x);
constexpr float kLimiterCeiling = 0.98f;

// One pass through the tune's gain and the limiter, as a clip named after the tune.
// Its samples are made when first read (AudioClip::Deferred).
AudioClip Synthesise(const Tune& tune);

}  // namespace Tavrik::Engine::Synth
