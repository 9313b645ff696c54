/*
 * Checks the tune synthesiser from its single parts up to finished clips. JSON goes through
 * ParseTune into a Tune, RenderMix turns that into float samples, and Synthesise gives a 16-bit
 * AudioClip whose peaks the limiter holds down. Some tests change a parsed Tune before rendering
 * it, to reach values without writing them in the JSON. Note names, envelope, oscillators and
 * limiter are also tested by themselves, mostly by measuring samples (peaks, means, zero
 * crossings) and not by comparing them with stored data.
 */
#include <doctest/doctest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/synth/Synthesiser.h"

using namespace Tavrik::Engine;
using namespace Tavrik::Engine::Synth;

namespace {

// For tunes that must be accepted. The last argument of json::parse turns exceptions off, so
// broken JSON becomes a discarded value for ParseTune to refuse, and the test stops at the REQUIRE
// with the reason printed.
Tune Parse(const std::string& text) {
    Tune t;
    std::string error;
    auto j = nlohmann::json::parse(text, nullptr, false);
    bool ok = ParseTune(j, t, error);
    INFO(error);
    REQUIRE(ok);
    return t;
}

// One sine instrument; `extra` goes into the instrument, `voices` is the voices array.
std::string SineTune(const std::string& voices, const std::string& extra = "",
                     const std::string& head = "\"bpm\": 60") {
    // `extra` follows the gain, so it must start with a comma, and `head` must not be empty
    // because a comma comes after it. Full sustain keeps a note level for its whole length, and at
    // the default 60 bpm beats and seconds are the same number.
    return "{" + head +
           ", \"sampleRate\": 44100, \"instruments\": {\"s\": {\"wave\": \"sine\", \"attack\": "
           "0.001,"
           " \"decay\": 0.01, \"sustain\": 1, \"release\": 0.01, \"gain\": 0.5" +
           extra + "}}, \"voices\": " + voices + "}";
}

// A tone crosses upwards once per cycle, so the count over one second is its frequency in hertz.
// The sample at `from` serves only as the first predecessor, and silence adds nothing because a
// negative sample must come first. `to` must not exceed the size.
int UpwardZeroCrossings(const std::vector<float>& s, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) ++n;
    }
    return n;
}

}  // namespace

TEST_CASE("note names map to MIDI numbers, malformed names to -1") {
    struct Row {
        const char* name;
        int number;
    };
    // The number is 12 * (octave + 1) plus the semitone, so Bb2 is 36 + 10 = 46. An accidental may
    // cross the octave: B#3 is 48 + 11 + 1 = 60, the same as C4. G#9 would be 128 and Cb-1 would
    // be -1, both outside 0 to 127.
    const Row rows[] = {{"C4", 60},  {"A4", 69}, {"C#4", 61}, {"Db4", 61}, {"Bb2", 46}, {"B#3", 60},
                        {"F#3", 54}, {"C-1", 0}, {"G9", 127}, {"c5", 72},  {"H4", -1},  {"C", -1},
                        {"C10", -1}, {"", -1},   {"A#", -1},  {"G#9", -1}, {"Cb-1", -1}};
    for (const Row& r : rows) {
        INFO(r.name);
        CHECK(NoteNumber(r.name) == r.number);
    }
    CHECK(NoteFrequency(69) == doctest::Approx(440.0f));
    // Twelve semitones below A4, so half its frequency.
    CHECK(NoteFrequency(57) == doctest::Approx(220.0f));
}

TEST_CASE("malformed or absurd tune data is refused with a reason") {
    // Two valid fragments. A row combines them with one broken part, so that the reason it gets
    // can only come from that part.
    const std::string inst = "\"instruments\": {\"s\": {\"wave\": \"sine\"}}";
    const std::string voice = "\"voices\": [{\"instrument\": \"s\", \"notes\": \"C4\"}]";
    struct Row {
        std::string json;
        const char* reason;
    };
    // The two length rows are refused for their total, although the single values look plausible:
    // 1000 beats at 20 bpm last 3000 s, and 64 beats repeated 256 times make 16384 beats.
    const Row rows[] = {
        {"[1, 2]", "not a JSON object"},
        {"{\"sampleRate\": 32000, " + inst + ", " + voice + "}", "sampleRate"},
        {"{\"channels\": 3, " + inst + ", " + voice + "}", "channels"},
        {"{\"bpm\": \"fast\", " + inst + ", " + voice + "}", "\"bpm\" is not a number"},
        {"{\"loop\": true, " + inst + ", " + voice + "}", "needs \"beats\""},
        {"{\"loop\": 1, \"beats\": 4, " + inst + ", " + voice + "}", "\"loop\""},
        {"{" + voice + "}", "no \"instruments\""},
        {"{" + inst + "}", "no \"voices\""},
        {"{\"instruments\": {\"s\": {\"wave\": \"organ\"}}, " + voice + "}", "unknown wave"},
        {"{\"instruments\": {\"s\": {\"sustain\": 3}}, " + voice + "}",
         "\"sustain\" is out of range"},
        {"{" + inst + ", \"voices\": [{\"instrument\": \"x\", \"notes\": \"C4\"}]}",
         "unknown instrument"},
        {"{" + inst + ", \"voices\": [{\"instrument\": \"s\", \"notes\": \"C4:0\"}]}",
         "bad note length"},
        {"{" + inst + ", \"voices\": [{\"instrument\": \"s\", \"notes\": \"C4:x\"}]}",
         "bad note length"},
        {"{" + inst + ", \"voices\": [{\"instrument\": \"s\", \"notes\": \"H4\"}]}", "bad pitch"},
        {"{" + inst + ", \"voices\": [{\"instrument\": \"s\", \"notes\": \"C4+\"}]}", "bad pitch"},
        {"{" + inst + ", \"voices\": [{\"instrument\": \"s\"}]}", "either \"notes\" or \"steps\""},
        {"{" + inst +
             ", \"voices\": [{\"instrument\": \"s\", \"notes\": \"C4\", \"steps\": \"x\"}]}",
         "either \"notes\" or \"steps\""},
        {"{" + inst +
             ", \"voices\": [{\"instrument\": \"s\", \"steps\": \"x\", \"pitch\": \"Q\"}]}",
         "bad pitch"},
        {"{\"bpm\": 20, \"beats\": 1000, \"loop\": true, " + inst + ", " + voice + "}",
         "longer than"},
        {"{" + inst +
             ", \"voices\": [{\"instrument\": \"s\", \"notes\": \"C4:64\", \"repeat\": 256}]}",
         "longer than"},
    };
    for (const Row& r : rows) {
        INFO(r.json);
        auto j = nlohmann::json::parse(r.json, nullptr, false);
        Tune t;
        std::string error;
        CHECK_FALSE(ParseTune(j, t, error));
        // The expected text is searched for within the message, so the wording around it may
        // change freely.
        CHECK(error.find(r.reason) != std::string::npos);
    }
}

TEST_CASE("voices expand chords, repeats, start beats, transposition and step patterns") {
    Tune t = Parse(SineTune(
        "[{\"instrument\": \"s\", \"notes\": \"C4+E4:2 | r:1 A4:0.5 B4\", \"repeat\": 2, \"at\": 1,"
        " \"transpose\": 12},"
        " {\"instrument\": \"s\", \"steps\": \"x.o.\", \"step\": 0.5, \"pitch\": \"A2\"}]"));
    // Pattern is 4 beats long: C4+E4 at 0, rest, A4 at 3, B4 at 3.5; twice from beat 1.
    std::vector<std::pair<double, float>> got;
    // Notes are listed voice by voice and not sorted by beat, which is why the step voice's beats
    // 0 and 1 come last.
    for (const Note& n : t.notes)
        got.push_back({n.beat, n.frequency});
    // Transposing by 12 turns C4 (60) into 72 and B4 (71) into 83. The second pass starts 4 beats
    // after the first, at beat 5. In the step pattern the 'o' is the third character, so it falls
    // at 2 * 0.5 = beat 1; dots make no note.
    const std::vector<std::pair<double, int>> want = {{1, 72}, {1, 76}, {4, 81}, {4.5, 83},
                                                      {5, 72}, {5, 76}, {8, 81}, {8.5, 83},
                                                      {0, 45}, {1, 45}};
    // Must stop the test on a mismatch, since the loop and the checks after it index up to the
    // last expected note.
    REQUIRE(got.size() == want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        INFO(i);
        CHECK(got[i].first == doctest::Approx(want[i].first));
        CHECK(got[i].second == doctest::Approx(NoteFrequency(want[i].second)));
    }
    // Index 4 is the C4 that opens the second pass, where the length 2 written after the chord
    // counts for both of its notes. Index 7 is the B4, which has no length and takes 0.5 from the
    // A4 before it.
    CHECK(t.notes[4].beats == doctest::Approx(2.0));  // a missing length repeats the last one
    CHECK(t.notes[7].beats == doctest::Approx(0.5));
    CHECK(t.notes[8].velocity == doctest::Approx(1.0f));
    CHECK(t.notes[9].velocity == doctest::Approx(0.5f));  // 'o' is a soft hit
}

TEST_CASE("a note sounds at its beat, at its pitch, for its length") {
    // 60 bpm: one beat is one second. A4 from beat 1 to 2, then E5 (transposed) from 2.5.
    Tune t = Parse(SineTune("[{\"instrument\": \"s\", \"notes\": \"r:1 A4:1 r:0.5 A4:1\"}]"));
    // Rests make no note, so index 1 is the second A4. Raising it here shows that rendering takes
    // the pitch from the note itself.
    t.notes[1].frequency = NoteFrequency(76);
    std::vector<float> mix = RenderMix(t);
    const size_t sr = 44100;
    size_t first =
        size_t(std::find_if(mix.begin(), mix.end(), [](float s) { return s != 0; }) - mix.begin());
    CHECK(first >= sr);  // a sine starts at 0, so its first audible sample may be the next
    CHECK(first <= sr + 1);
    CHECK(UpwardZeroCrossings(mix, sr, 2 * sr) == doctest::Approx(440).epsilon(0.01));
    CHECK(UpwardZeroCrossings(mix, sr * 5 / 2, sr * 7 / 2) ==
          doctest::Approx(NoteFrequency(76)).epsilon(0.01));
    // Silent between the first note's release (10 ms) and the second note.
    float between = 0;
    // Starts 20 ms after the first note's end (sr / 50 = 882 samples), well past its 10 ms
    // release.
    for (size_t i = 2 * sr + sr / 50; i < sr * 5 / 2; ++i)
        between = std::max(between, std::fabs(mix[i]));
    // Compared without a tolerance: a release has to end in true silence, not in a very quiet
    // tail.
    CHECK(between == 0.0f);
    // A one-off lasts until the last release has died away: 3.5 s + 10 ms.
    CHECK(mix.size() == size_t(3.51 * sr + 0.5));
}

TEST_CASE("the envelope rises, falls to sustain, releases to silence and never clicks") {
    // In order: attack, decay, sustain level, release. At 1 kHz these are 10, 50 and 20 frames
    // around a level of 0.5, and a gate of 100 frames plus the release makes 120 in total.
    Adsr a{0.010f, 0.050f, 0.5f, 0.020f};
    EnvelopeGen env(a, 1000.0f, 100);  // 1 kHz: one frame is 1 ms
    REQUIRE(env.TotalFrames() == 120);
    std::vector<float> v;
    // Five calls past the end show that a finished envelope stays at zero.
    for (size_t i = 0; i < env.TotalFrames() + 5; ++i)
        v.push_back(env.Next());
    // The first frame is already one step up, 1/10 of the attack, and so frame 9 reaches the top.
    CHECK(v[0] == doctest::Approx(0.1f));                 // starts near silence
    CHECK(v[9] == doctest::Approx(1.0f));                 // top at the attack's end
    CHECK(v[59] == doctest::Approx(0.5f).epsilon(0.06));  // 95% of the way down after decay
    CHECK(v[99] == doctest::Approx(0.5f).epsilon(0.01));
    CHECK(v[119] == doctest::Approx(0.0f));
    CHECK(v[124] == doctest::Approx(0.0f));
    float biggestStep = 0;
    for (size_t i = 1; i < v.size(); ++i)
        biggestStep = std::max(biggestStep, std::fabs(v[i] - v[i - 1]));
    CHECK(biggestStep <= 0.1f + 1e-6f);  // steepest is the 10-frame attack

    // A gate shorter than the attack releases from where the rise got to.
    EnvelopeGen cut(a, 1000.0f, 4);
    // The start values make the checks below fail if the loop never runs. Four frames of a
    // 10-frame attack reach 0.4, and the release falls from there, not from full level.
    float top = 0, last = 1;
    for (size_t i = 0; i < cut.TotalFrames(); ++i) {
        last = cut.Next();
        top = std::max(top, last);
    }
    CHECK(top == doctest::Approx(0.4f));
    CHECK(last == doctest::Approx(0.0f));
}

TEST_CASE("oscillators are bounded, centred and start at a zero crossing") {
    const Waveform waves[] = {Waveform::Sine, Waveform::Square, Waveform::Triangle, Waveform::Saw};
    for (Waveform w : waves) {
        for (float pw : {0.5f, 0.2f}) {
            INFO(int(w), " pw ", pw);
            Oscillator o(w, pw, 1);
            double sum = 0;
            float peak = 0, first = 0;
            const int n = 44100;
            for (int i = 0; i < n; ++i) {
                // The argument is the step in cycles per sample. 44100 samples hold exactly 440
                // cycles, so the mean is taken over whole cycles.
                float s = o.Next(440.0f / 44100.0f);
                if (i == 0) first = s;
                sum += s;
                peak = std::max(peak, std::fabs(s));
            }
            // A pulse of -1 and 1 that is high 20% of the time has a mean of 2 * 0.2 - 1 = -0.6.
            // Centring it moves its top to 1.6, so the peak may exceed 1 by that offset.
            CHECK(peak <= 1.0f + std::fabs(2 * pw - 1) + 0.01f);
            CHECK(std::fabs(sum / n) < 0.01);
            // A square wave jumps and has no value near zero to start from.
            if (w != Waveform::Square) CHECK(std::fabs(first) < 0.1f);
        }
    }
    // Noise: full range, centred, and the same seed gives the same noise.
    Oscillator a(Waveform::Noise, 0.5f, 7), b(Waveform::Noise, 0.5f, 7);
    double sum = 0;
    float peak = 0;
    bool same = true;
    for (int i = 0; i < 10000; ++i) {
        // Noise does not depend on the step, so zero will do.
        float s = a.Next(0);
        same = same && s == b.Next(0);
        sum += s;
        peak = std::max(peak, std::fabs(s));
    }
    CHECK(same);
    CHECK(peak > 0.9f);
    CHECK(peak <= 1.0f);
    CHECK(std::fabs(sum / 10000) < 0.05);
}

TEST_CASE("the soft limiter passes quiet samples and never reaches full scale") {
    // Up to the knee at 0.6 the limiter returns its input unchanged, bit for bit.
    for (float x : {0.0f, 0.25f, -0.5f, 0.6f})
        CHECK(SoftLimit(x) == x);
    float prev = SoftLimit(0.0f);
    // Grows by 5% a step, so about 220 samples cover quiet input as well as input far above full
    // scale.
    for (float x = 0.001f; x < 50.0f; x *= 1.05f) {
        float y = SoftLimit(x);
        CHECK(y >= prev);  // monotonic
        CHECK(y < kLimiterCeiling);
        CHECK(SoftLimit(-x) == -y);
        prev = y;
    }
    // Being strictly below the ceiling also rules out NaN and rounding up to the ceiling on huge
    // input.
    CHECK(SoftLimit(1e30f) < kLimiterCeiling);
    CHECK(SoftLimit(0.6001f) == doctest::Approx(0.6001f).epsilon(1e-4));  // no kink at the knee
}

TEST_CASE("a tune far too loud for 16 bits is held below clipping by the limiter") {
    Tune t = Parse(SineTune("[{\"instrument\": \"s\", \"notes\": \"C4+E4+G4+C5:2\"}]", "",
                            "\"bpm\": 120, \"gain\": 4"));
    // Changed after parsing: four square waves at high gain, added up, lie far above full scale.
    t.instruments[0].wave = Waveform::Square;
    t.instruments[0].gain = 2;
    std::vector<float> mix = RenderMix(t);
    float rawPeak = 0;
    for (float s : mix)
        rawPeak = std::max(rawPeak, std::fabs(s * t.gain));
    REQUIRE(rawPeak > 5.0f);  // without the limiter this would clip hard
    AudioClip c = Synthesise(t);
    REQUIRE(c);
    int peak = 0;
    for (size_t i = 0; i < c.SampleCount(); ++i)
        peak = std::max(peak, std::abs(int(c.Samples()[i])));
    CHECK(peak < 32767);
    // The extra 1 leaves room for rounding to a whole sample value.
    CHECK(peak <= int(kLimiterCeiling * 32767) + 1);
    // A lower bound, so that simply turning the whole tune down would not pass.
    CHECK(peak > 30000);
}

TEST_CASE("synthesis is deterministic and stereo tunes pan") {
    std::string voices = "[{\"instrument\": \"s\", \"notes\": \"C4:0.5 E4 G4\"}]";
    Tune t = Parse(SineTune(voices, ", \"pan\": -1", "\"bpm\": 120, \"channels\": 2"));
    AudioClip a = Synthesise(t), b = Synthesise(t);
    REQUIRE(a.Channels() == 2);
    // std::equal reads as many samples from b as a has, so the sizes must agree first.
    REQUIRE(a.SampleCount() == b.SampleCount());
    CHECK(std::equal(a.Samples(), a.Samples() + a.SampleCount(), b.Samples()));
    // Hard left: the right channel is silent, the left is not.
    int left = 0, right = 0;
    // Stereo samples are interleaved, left at 2 * i and right at 2 * i + 1, and Frames() counts
    // the pairs.
    for (size_t i = 0; i < a.Frames(); ++i) {
        left = std::max(left, std::abs(int(a.Samples()[2 * i])));
        right = std::max(right, std::abs(int(a.Samples()[2 * i + 1])));
    }
    CHECK(left > 10000);
    // Allows for a trace of rounding in the pan gain instead of asking for exact zero.
    CHECK(right < 5);
}
