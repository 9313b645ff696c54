/*
 * Turns a JSON tune into a flat list of timed notes, each pointing at its instrument by index.
 * ParseTune reads the global settings, then the instruments, then the voices, because a voice
 * looks its instrument up by name. Each voice becomes one pattern, from "notes" or "steps", which
 * ParseVoice then lays out once per repeat. The helpers return false and leave the reason in the
 * shared error string, and the first failure ends the parse. Everything is built in a local Tune
 * that replaces the caller's at the very end, so a failed parse leaves that one untouched.
 */
#include "platform/audio/synth/Tune.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

namespace Tavrik::Engine::Synth {

using nlohmann::json;

namespace {

// Counts the whole tune with repeats and chords written out, not one voice.
constexpr size_t kMaxNotes = 20000;
constexpr double kMaxSeconds = 60.0;

// Reads an optional number within [lo, hi]: absent keeps `out`; anything else is an error.
bool Number(const json& o, const char* key, double lo, double hi, double& out, std::string& error) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (!it->is_number()) {
        error = std::string("\"") + key + "\" is not a number";
        return false;
    }
    double v = it->get<double>();
    // The negated form also refuses NaN, for which both comparisons are false.
    if (!(v >= lo && v <= hi)) {
        error = std::string("\"") + key + "\" is out of range";
        return false;
    }
    out = v;
    return true;
}

bool Number(const json& o, const char* key, double lo, double hi, float& out, std::string& error) {
    // Goes through the double version so there is one range check; `out` serves as the default and
    // is written only on success.
    double d = out;
    if (!Number(o, key, lo, hi, d, error)) return false;
    out = float(d);
    return true;
}

bool String(const json& o, const char* key, std::string& out, std::string& error) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (!it->is_string()) {
        error = std::string("\"") + key + "\" is not a string";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool ParseWave(const std::string& s, Waveform& w) {
    static const std::map<std::string, Waveform> names = {{"sine", Waveform::Sine},
                                                          {"square", Waveform::Square},
                                                          {"triangle", Waveform::Triangle},
                                                          {"saw", Waveform::Saw},
                                                          {"noise", Waveform::Noise}};
    auto it = names.find(s);
    if (it == names.end()) return false;
    w = it->second;
    return true;
}

bool ParseInstrument(const json& j, Instrument& in, std::string& error) {
    if (!j.is_object()) {
        error = "an instrument is not an object";
        return false;
    }
    std::string wave = "sine";
    if (!String(j, "wave", wave, error)) return false;
    if (!ParseWave(wave, in.wave)) {
        error = "unknown wave \"" + wave + "\"";
        return false;
    }
    Adsr& e = in.envelope;
    // The chain stops at the first bad field, so `error` describes that one. The lower limit on
    // pitchTime also matters to the renderer, which divides by it.
    return Number(j, "pulseWidth", 0.05, 0.95, in.pulseWidth, error) &&
           Number(j, "attack", 0, 5, e.attack, error) &&
           Number(j, "decay", 0, 10, e.decay, error) &&
           Number(j, "sustain", 0, 1, e.sustain, error) &&
           Number(j, "release", 0, 10, e.release, error) &&
           Number(j, "gain", 0, 2, in.gain, error) && Number(j, "pan", -1, 1, in.pan, error) &&
           Number(j, "lowpass", 0, 20000, in.lowpass, error) &&
           Number(j, "highpass", 0, 20000, in.highpass, error) &&
           Number(j, "pitchFrom", 0.05, 16, in.pitchFrom, error) &&
           Number(j, "pitchTime", 0.001, 5, in.pitchTime, error) &&
           Number(j, "bend", -48, 48, in.bend, error) &&
           Number(j, "vibratoRate", 0, 30, in.vibratoRate, error) &&
           Number(j, "vibratoDepth", 0, 12, in.vibratoDepth, error) &&
           Number(j, "detune", -100, 100, in.detune, error) &&
           Number(j, "gate", 0.01, 1, in.gate, error);
}

// Hashes a note's place in the tune into its noise seed, so the same tune gives the same noise on
// each run. The repeat number is not an input: a drum hit sounds alike in each repeat of its
// pattern.
uint32_t Seed(size_t voice, size_t note, size_t chordNote) {
    uint32_t h = 2166136261u;
    for (size_t v : {voice, note, chordNote}) {
        h ^= uint32_t(v) + 0x9E3779B9u;
        h *= 16777619u;
    }
    return h ? h : 1u;
}

// Where and how a voice's pattern is placed; the defaults stand for keys the voice leaves out.
struct VoiceLayout {
    int instrument = 0;
    double at = 0;
    int repeat = 1;
    int transpose = 0;
    float velocity = 1;
};

// Splits on whitespace.
std::vector<std::string_view> Tokens(std::string_view s) {
    // The tokens are views into `s`, so its text must outlive them.
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
        size_t b = i;
        while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
        if (i > b) out.push_back(s.substr(b, i - b));
    }
    return out;
}

bool ParseBeats(std::string_view s, double& out) {
    std::string str(s);
    char* end = nullptr;
    double v = std::strtod(str.c_str(), &end);
    // The whole text must be a number, so "1x" fails. strtod also accepts "nan" and "inf", and the
    // range test turns both away.
    if (str.empty() || end != str.c_str() + str.size() || !(v > 0 && v <= 64)) return false;
    out = v;
    return true;
}

// One pass of a "notes" pattern: (offset in beats, length, note numbers; empty = rest).
struct PatternNote {
    double offset;
    double beats;
    std::vector<int> pitches;
};

bool ParseNotes(std::string_view text, std::vector<PatternNote>& out, double& length,
                std::string& error) {
    // `len` carries over from token to token, so a length holds until the next one is given.
    // "C4:0.5 E4 r:1 G4" gives lengths 0.5, 0.5, 1, 1 at offsets 0, 0.5, 1, 2 and a pattern length
    // of 3.
    double pos = 0, len = 1;
    for (std::string_view tok : Tokens(text)) {
        // Bar lines take no time, and the beats between them are not checked.
        if (tok == "|") continue;
        std::string_view pitch = tok;
        size_t colon = tok.find(':');
        if (colon != std::string_view::npos) {
            pitch = tok.substr(0, colon);
            if (!ParseBeats(tok.substr(colon + 1), len)) {
                error = "bad note length in \"" + std::string(tok) + "\"";
                return false;
            }
        }
        PatternNote pn{pos, len, {}};
        // A rest is stored too, with no pitches: it yields no note but still moves `pos` on.
        if (pitch != "r" && pitch != "R") {
            size_t b = 0;
            // With <= a trailing plus is caught: "C4+" leaves an empty last piece, which
            // NoteNumber refuses. An empty pitch, as in ":2", fails the same way.
            while (b <= pitch.size()) {
                size_t plus = pitch.find('+', b);
                if (plus == std::string_view::npos) plus = pitch.size();
                int n = NoteNumber(pitch.substr(b, plus - b));
                if (n < 0) {
                    error = "bad pitch in \"" + std::string(tok) + "\"";
                    return false;
                }
                pn.pitches.push_back(n);
                b = plus + 1;
            }
        }
        out.push_back(std::move(pn));
        pos += len;
    }
    length = pos;
    return true;
}

bool ParseSteps(const std::string& steps, double step, int pitch, std::vector<PatternNote>& out,
                std::vector<float>& velocities, double& length) {
    // Each character takes one step, and those other than x, X and o are silent, spaces included.
    // "x.o." at step 0.25 gives hits at 0 and 0.5 with velocities 1 and 0.5, and a length of 1
    // beat.
    for (size_t i = 0; i < steps.size(); ++i) {
        char c = steps[i];
        if (c == 'x' || c == 'X' || c == 'o') {
            out.push_back({double(i) * step, step, {pitch}});
            // Must grow together with `out`, since ParseVoice reads velocities[i] for pattern[i].
            velocities.push_back(c == 'o' ? 0.5f : 1.0f);
        }
    }
    length = double(steps.size()) * step;
    return true;
}

bool ParseVoice(const json& v, size_t voiceIndex, const std::map<std::string, int>& instruments,
                Tune& tune, std::string& error) {
    if (!v.is_object()) {
        error = "a voice is not an object";
        return false;
    }
    std::string inst;
    if (!String(v, "instrument", inst, error)) return false;
    auto it = instruments.find(inst);
    if (it == instruments.end()) {
        error =
            "voice " + std::to_string(voiceIndex) + " names unknown instrument \"" + inst + "\"";
        return false;
    }
    VoiceLayout voice;
    voice.instrument = it->second;
    double repeat = 1, transpose = 0;
    if (!Number(v, "at", 0, 1024, voice.at, error) || !Number(v, "repeat", 1, 256, repeat, error) ||
        !Number(v, "transpose", -48, 48, transpose, error) ||
        !Number(v, "velocity", 0, 2, voice.velocity, error)) {
        return false;
    }
    // A fractional repeat is cut down (2.9 plays twice), while transpose goes to the nearest
    // semitone.
    voice.repeat = int(repeat);
    voice.transpose = int(std::lround(transpose));

    std::vector<PatternNote> pattern;
    std::vector<float> velocities;
    double length = 0;
    std::string notes, steps;
    if (!String(v, "notes", notes, error) || !String(v, "steps", steps, error)) return false;
    // The two sides are equal when both texts are given or both are empty; either case is an
    // error.
    if (!notes.empty() == !steps.empty()) {
        error = "voice " + std::to_string(voiceIndex) + " needs either \"notes\" or \"steps\"";
        return false;
    }
    if (!notes.empty()) {
        if (!ParseNotes(notes, pattern, length, error)) return false;
    } else {
        double step = 0.25;
        std::string pitchName = "C4";
        if (!Number(v, "step", 1.0 / 64, 16, step, error) ||
            !String(v, "pitch", pitchName, error)) {
            return false;
        }
        int pitch = NoteNumber(pitchName);
        if (pitch < 0) {
            error = "bad pitch \"" + pitchName + "\"";
            return false;
        }
        ParseSteps(steps, step, pitch, pattern, velocities, length);
    }

    for (int r = 0; r < voice.repeat; ++r) {
        for (size_t i = 0; i < pattern.size(); ++i) {
            const PatternNote& pn = pattern[i];
            for (size_t c = 0; c < pn.pitches.size(); ++c) {
                // Checked before each note is added, so large repeats stop at the limit instead of
                // filling memory first.
                if (tune.notes.size() >= kMaxNotes) {
                    error = "more than " + std::to_string(kMaxNotes) + " notes";
                    return false;
                }
                Note n;
                // Each repeat starts a whole pattern length later, trailing rests included: at 4,
                // length 3, r = 2 and offset 0.5 give beat 10.5.
                n.beat = voice.at + length * r + pn.offset;
                n.beats = pn.beats;
                int number = pn.pitches[c] + voice.transpose;
                n.frequency = NoteFrequency(number);
                // A "notes" pattern fills no velocities, so its notes take the voice's own.
                n.velocity = voice.velocity * (velocities.empty() ? 1.0f : velocities[i]);
                n.instrument = voice.instrument;
                n.seed = Seed(voiceIndex, i, c);
                tune.notes.push_back(n);
            }
        }
    }
    return true;
}

}  // namespace

// Reads a letter in either case, any sharps or flats, and an octave of one digit with an optional
// minus; -1 means it is not a valid note. C4 is 60, and "Bb3" is 12 * 4 + 11 - 1 = 58.
int NoteNumber(std::string_view s) {
    if (s.size() < 2) return -1;
    static const int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char letter = char(std::toupper(static_cast<unsigned char>(s[0])));
    if (letter < 'A' || letter > 'G') return -1;
    int n = kSteps[letter - 'A'];
    size_t i = 1;
    // A 'b' is a flat only after the first character, so "bb3" is also 58.
    while (i < s.size() && (s[i] == '#' || s[i] == 'b')) {
        n += s[i] == '#' ? 1 : -1;
        ++i;
    }
    std::string_view oct = s.substr(i);
    if (oct.empty() || oct.size() > 2) return -1;
    bool negative = oct[0] == '-';
    if (negative) oct.remove_prefix(1);
    // Refuses two-digit octaves such as "12" as well as a minus with no digit after it.
    if (oct.size() != 1 || oct[0] < '0' || oct[0] > '9') return -1;
    int octave = (oct[0] - '0') * (negative ? -1 : 1);
    int number = 12 * (octave + 1) + n;
    // Accidentals can push a note past either end: G9 is 127 and fits, "G#9" does not.
    return number >= 0 && number <= 127 ? number : -1;
}

float NoteFrequency(int noteNumber) {
    // Equal temperament around A4, number 69, at 440 Hz: 12 semitones up doubles it, so 81 gives
    // 880.
    return float(440.0 * std::pow(2.0, (noteNumber - 69) / 12.0));
}

bool ParseTune(const json& j, Tune& out, std::string& error) {
    Tune t;
    // The name comes from the caller, not from the JSON, and has to survive the final move into
    // `out`.
    t.name = out.name;
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // Read as doubles so the checks below see a fraction: 1.5 channels is refused rather than cut
    // to 1.
    double rate = t.sampleRate, channels = t.channels;
    if (!Number(j, "sampleRate", 22050, 44100, rate, error) ||
        !Number(j, "channels", 1, 2, channels, error) || !Number(j, "bpm", 20, 400, t.bpm, error) ||
        !Number(j, "beats", 0, 1024, t.beats, error) || !Number(j, "gain", 0, 4, t.gain, error)) {
        return false;
    }
    if (rate != 22050 && rate != 44100) {
        error = "\"sampleRate\" must be 22050 or 44100";
        return false;
    }
    if (channels != 1 && channels != 2) {
        error = "\"channels\" must be 1 or 2";
        return false;
    }
    t.sampleRate = int(rate);
    t.channels = int(channels);
    if (auto it = j.find("loop"); it != j.end()) {
        if (!it->is_boolean()) {
            error = "\"loop\" is not true or false";
            return false;
        }
        t.loop = it->get<bool>();
    }
    // PassFrames takes a loop's length from its beats alone; a one-off can do without them, as it
    // lasts until its notes have faded.
    if (t.loop && t.beats <= 0) {
        error = "a looping tune needs \"beats\"";
        return false;
    }

    std::map<std::string, int> names;
    auto insts = j.find("instruments");
    if (insts == j.end() || !insts->is_object() || insts->empty()) {
        error = "no \"instruments\"";
        return false;
    }
    for (auto it = insts->begin(); it != insts->end(); ++it) {
        Instrument in;
        if (!ParseInstrument(it.value(), in, error)) {
            error = "instrument \"" + it.key() + "\": " + error;
            return false;
        }
        // Taken before push_back, so the size is the index the new instrument is about to get.
        names[it.key()] = int(t.instruments.size());
        t.instruments.push_back(in);
    }
    auto voices = j.find("voices");
    if (voices == j.end() || !voices->is_array() || voices->empty()) {
        error = "no \"voices\"";
        return false;
    }
    for (size_t i = 0; i < voices->size(); ++i) {
        if (!ParseVoice((*voices)[i], i, names, t, error)) return false;
    }
    // Guard against lengths that would eat memory.
    double seconds = t.beats * t.SecondsPerBeat();
    for (const Note& n : t.notes) {
        const Instrument& in = t.instruments[size_t(n.instrument)];
        // Uses the written length, not the gated one. Since gate is at most 1, the estimate is no
        // shorter than what is rendered, rounding aside.
        seconds = std::max(seconds, (n.beat + n.beats) * t.SecondsPerBeat() + in.envelope.release);
    }
    if (seconds > kMaxSeconds) {
        error = "longer than " + std::to_string(int(kMaxSeconds)) + " s";
        return false;
    }
    out = std::move(t);
    return true;
}

}  // namespace Tavrik::Engine::Synth
