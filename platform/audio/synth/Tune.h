#pragma once
// A piece of music or a sound effect described as data: instruments and the notes
// they play, in beats at a tempo. Read from the JSON files in assets/audio/ and
// rendered by the synthesiser (Synthesiser.h).
//
// File layout:
//   { "sampleRate": 22050, "channels": 1, "bpm": 120, "beats": 32, "loop": true,
//     "gain": 0.8,
//     "instruments": { "lead": { "wave": "square", "pulseWidth": 0.25, "attack": 0.005,
//                                "decay": 0.1, "sustain": 0.6, "release": 0.08, ... } },
//     "voices": [ { "instrument": "lead", "notes": "E5:0.5 G5 C6:1 r:1 C4+E4+G4:2" },
//                 { "instrument": "kick", "steps": "x...x...", "step": 0.25, "pitch": "C2" } ] }
// Notes: PITCH[:BEATS], a pitch being r (rest) or names joined by + (a chord), like C4,
// F#3 or Bb2 (A4 = 440 Hz); a missing length repeats the previous one; | is ignored.
// Steps: one character per step, x a hit, o a soft hit, anything else a rest.
// A voice may also give "repeat" (times), "at" (start beat), "transpose" (semitones)
// and "velocity". A looping tune is exactly "beats" long, and sound that rings past its
// end wraps into its start, so the loop is seamless; a one-off lasts until its last
// note has died away (at least "beats").
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/audio/synth/Envelope.h"
#include "platform/audio/synth/Oscillator.h"

namespace Tavrik::Engine::Synth {

struct Instrument {
    Waveform wave = Waveform::Sine;
    float pulseWidth = 0.5f;
    Adsr envelope;
    float gain = 0.5f;
    float pan = 0.0f;           // -1 left .. 1 right; stereo tunes only
    float lowpass = 0.0f;       // Hz; 0 is off
    float highpass = 0.0f;      // Hz; 0 is off
    float pitchFrom = 1.0f;     // pitch multiplier at the note's start, falling to 1 ...
    float pitchTime = 0.05f;    // ... with this time constant (kicks, zaps)
    float bend = 0.0f;          // semitones the pitch slides over the held note
    float vibratoRate = 0.0f;   // Hz
    float vibratoDepth = 0.0f;  // semitones
    float detune = 0.0f;        // cents of a second, detuned oscillator; 0 is none
    float gate = 1.0f;          // share of the note's length held before the release
};

struct Note {
    double beat = 0;   // start
    double beats = 1;  // length
    float frequency = 440.0f;
    float velocity = 1.0f;
    int instrument = 0;
    uint32_t seed = 1;  // noise seed: the same for every repeat of a pattern's note
};

struct Tune {
    std::string name;
    int sampleRate = 22050;
    int channels = 1;
    double bpm = 120;
    double beats = 0;
    bool loop = false;
    float gain = 1.0f;
    std::vector<Instrument> instruments;
    std::vector<Note> notes;

    double SecondsPerBeat() const { return 60.0 / bpm; }
};

// MIDI note number of a name like "C4", "F#3", "Bb2" (C4 = 60, A4 = 69); -1 if malformed.
int NoteNumber(std::string_view name);
float NoteFrequency(int noteNumber);

// Fills `out` from the file's JSON. False, with the reason in `error`, on any malformed
// or absurd value (out of range rates, tempos, lengths, unknown instruments...).
bool ParseTune(const nlohmann::json& j, Tune& out, std::string& error);

}  // namespace Tavrik::Engine::Synth
