/*
 * Parses the command line into RunnerOptions and builds the usage text, both from one table of
 * flags. Each entry has a name, a value name, a help text and a function that checks the value and
 * stores it. The parser looks up each argument, applies its entry at once, and tests combinations
 * of options only after the last one. The number parsers leave their output alone when they refuse
 * a text.
 */
#include "app/RunnerOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <vector>

#include "platform/Engine.h"

namespace Tavrik::App {

namespace {

// Reads a whole decimal number. strtoll alone would accept a leading sign or space, so these are
// turned away first; "12x" is refused because reading stops at the x.
bool ParseCount(const std::string& text, int64_t& out) {
    if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ') return false;
    // strtoll reports overflow through errno and does not clear it on success, so an old value
    // would look like a failure.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

// "1280x720"; both sides from 64 to 16384.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    // The first x separates the sides. A second one, as in "10x20x30", fails the digit check
    // below.
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (i != x && (text[i] < '0' || text[i] > '9')) return false;
    // Five digits are enough for 16384 and keep both numbers well within a long, so strtol cannot
    // overflow.
    if (x > 5 || text.size() - x - 1 > 5) return false;
    // strtol stops at the x by itself, so the width needs no copy of its part.
    long w = std::strtol(text.c_str(), nullptr, 10);
    long h = std::strtol(text.c_str() + x + 1, nullptr, 10);
    if (w < 64 || h < 64 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// "47,0,34,0": top, right, bottom and left, each from 0 to 400 points.
bool ParseSafeArea(const std::string& text, Engine::SafeAreaInsets& out) {
    float sides[4] = {};
    size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        size_t end = text.find(',', at);
        // The first three parts must end in a comma and the fourth must not: "1,2,3" fails at the
        // third part, "1,2,3,4,5" at the fourth.
        if ((i < 3) != (end != std::string::npos)) return false;
        std::string part = text.substr(at, i < 3 ? end - at : std::string::npos);
        if (part.empty() || part[0] == '-' || part[0] == '+' || part[0] == ' ') return false;
        errno = 0;
        char* stop = nullptr;
        double v = std::strtod(part.c_str(), &stop);
        // strtod also reads "nan", which would pass both range comparisons; isfinite is what stops
        // it.
        if (errno != 0 || *stop != '\0' || !std::isfinite(v) || v < 0 || v > 400) return false;
        sides[i] = static_cast<float>(v);
        // After the fourth part end is npos and this wraps to 0, which is harmless because the
        // loop is over.
        at = end + 1;
    }
    out = {sides[0], sides[1], sides[2], sides[3]};
    return true;
}

// A sign needs no check of its own here: "-0.01" is read as a number and then fails the range
// test, and "+0.01" is simply 0.01.
bool ParseSeconds(const std::string& text, float& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    // The engine clamps longer frames; refusing them says so instead of hiding it.
    if (v <= 0 || v > Engine::Engine::kMaxFrameTime) return false;
    // A step too small for a float (1e-50 becomes 0, 1e-40 a denormal) is no step.
    float f = static_cast<float>(v);
    if (!(f >= std::numeric_limits<float>::min())) return false;
    out = f;
    return true;
}

// One option as both the parser and the usage text see it. An option without a value has its apply
// called with an empty string.
struct Flag {
    const char* name;
    const char* value;  // name of its value in the usage text; null: takes none
    const char* help;
    // Applies the value; false if it is not acceptable.
    std::function<bool(const std::string&, RunnerOptions&)> apply;
};

// Built on the first call and constant from then on, so the parser can keep a pointer to an entry.
// A new option needs only an entry here, plus a check after the parser's loop if it depends on
// another one.
const std::vector<Flag>& Flags() {
    static const std::vector<Flag> flags = {
        {"--headless", nullptr, "run without a window or sound, stepping a fixed frame time",
         [](const std::string&, RunnerOptions& o) {
             o.headless = true;
             return true;
         }},
        {"--frames", "N", "stop after N frames (default: run until the game quits)",
         [](const std::string& v, RunnerOptions& o) { return ParseCount(v, o.frames); }},
        {"--data-dir", "DIR",
         "keep the preference store and runner.log in DIR (default:\n"
         "                   $XDG_DATA_HOME/tavrik-runner, else ~/.local/share/tavrik-runner)",
         [](const std::string& v, RunnerOptions& o) {
             // Stored before it is checked, as in several entries below; an empty name returns
             // false, which ends the whole parse with an error.
             o.dataDir = v;
             return !v.empty();
         }},
        {"--fixed-dt", "S", "seconds per headless frame, above 0 and at most 0.1 (default 1/60)",
         [](const std::string& v, RunnerOptions& o) { return ParseSeconds(v, o.fixedStep); }},
        {"--window", "WxH", "window size in points (default 540x960, portrait)",
         [](const std::string& v, RunnerOptions& o) {
             return ParseWindowSize(v, o.windowWidth, o.windowHeight);
         }},
        {"--safe-area", "T,R,B,L",
         "keep controls and texts this many points from the top, right,\n"
         "                   bottom and left edges, as under a phone's notch (default 0,0,0,0)",
         [](const std::string& v, RunnerOptions& o) { return ParseSafeArea(v, o.safeArea); }},
        {"--screenshot", "FILE",
         "write the last frame as a PNG (with --frames N; default 60 frames)",
         [](const std::string& v, RunnerOptions& o) {
             o.screenshot = v;
             return !v.empty();
         }},
        {"--input-script", "FILE", "feed the input from FILE, a JSON list of actions (see README)",
         [](const std::string& v, RunnerOptions& o) {
             o.inputScript = v;
             return !v.empty();
         }},
        {"--record-input", "FILE", "write what the player did to FILE, in the same form",
         [](const std::string& v, RunnerOptions& o) {
             o.recordInput = v;
             return !v.empty();
         }},
        {"--timings", nullptr, "print how long start-up took, step by step, to the first frame",
         [](const std::string&, RunnerOptions& o) {
             o.timings = true;
             return true;
         }},
        {"--bot", nullptr, "a bot plays: touches to start and steers by drags",
         [](const std::string&, RunnerOptions& o) {
             o.bot = true;
             return true;
         }},
        {"--bot-skill", "M",
         "with --bot: perfect (plans its path), human (reacts late, aims\n"
         "                   roughly, looks less far) or idle (touches once, never steers)",
         [](const std::string& v, RunnerOptions& o) {
             o.botSkill = v;
             // Remembers that a bot setting was given, so the parser can insist on --bot wherever
             // it stands on the command line.
             o.botChosen = true;
             return v == "perfect" || v == "human" || v == "idle";
         }},
        {"--bot-seed", "N", "with --bot: the seed of the bot's choices (default 1)",
         [](const std::string& v, RunnerOptions& o) {
             // Read as a signed count and then converted, so the largest seed is that of a signed
             // 64-bit number.
             int64_t n = 0;
             if (!ParseCount(v, n)) return false;
             o.botSeed = static_cast<uint64_t>(n);
             o.botChosen = true;
             return true;
         }},
        {"--from-level", "N",
         "start at level N (1 or more): the store's progress is set to the level before",
         [](const std::string& v, RunnerOptions& o) {
             // The upper bound fits in a 32-bit int.
             return ParseCount(v, o.fromLevel) && o.fromLevel >= 1 && o.fromLevel <= 1000000000;
         }},
        {"--results-csv", "FILE",
         "with --levels: also write one CSV row per finished level to FILE",
         [](const std::string& v, RunnerOptions& o) {
             o.resultsCsv = v;
             return !v.empty();
         }},
        {"--levels", "N", "stop after N finished levels (won or lost), one line printed per level",
         [](const std::string& v, RunnerOptions& o) {
             return ParseCount(v, o.levels) && o.levels > 0;
         }},
        {"--dump-level", "N",
         "build level N (1 or more) without playing it, print its layout as JSON, exit",
         [](const std::string& v, RunnerOptions& o) {
             return ParseCount(v, o.dumpLevel) && o.dumpLevel >= 1 && o.dumpLevel <= 1000000000;
         }},
        {"--starting-level", "T", "with --dump-level: the starting upgrade level (else stored)",
         [](const std::string& v, RunnerOptions& o) {
             // 0 is a valid upgrade level, so there is no test for 1 or more as with level
             // numbers. The parser takes a negative field to mean that the option was not given.
             return ParseCount(v, o.startingLevel) && o.startingLevel <= 1000000000;
         }},
        {"--shield-level", "S", "with --dump-level: the shield upgrade level (else stored)",
         [](const std::string& v, RunnerOptions& o) {
             return ParseCount(v, o.shieldLevel) && o.shieldLevel <= 1000000000;
         }},
    };
    return flags;
}

}  // namespace

// Options are written to out as they are met, so after Error or Help it may be partly filled. A
// repeated option keeps its last value: "--frames 10 --frames=20" runs 20 frames. Help returns at
// once, without looking at later arguments, but an error before it is reported first.
ParseOutcome ParseRunnerOptions(int argc, const char* const* argv, RunnerOptions& out,
                                std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return ParseOutcome::Help;
        // Both "--frames 10" and "--frames=10".
        std::string name = arg, value;
        bool inlineValue = false;
        // Split at the first equals sign only, so "--data-dir=a=b" gives the folder "a=b".
        // "--frames=" counts as an inline value that is empty; the next argument is not taken in
        // its place, and ParseCount refuses it.
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        const Flag* flag = nullptr;
        for (const Flag& f : Flags())
            if (name == f.name) flag = &f;
        if (!flag) {
            error = "unknown option '" + arg + "'";
            return ParseOutcome::Error;
        }
        // "--bot=yes" is an error, so that nobody takes the value to have had an effect.
        if (!flag->value && inlineValue) {
            error = name + " takes no value";
            return ParseOutcome::Error;
        }
        if (flag->value && !inlineValue) {
            if (i + 1 >= argc) {
                error = name + " needs a value " + flag->value;
                return ParseOutcome::Error;
            }
            // The next argument is taken whatever it looks like, even with leading dashes, and the
            // increment keeps it from being read as an option itself.
            value = argv[++i];
        }
        if (!flag->apply(value, out)) {
            error = "bad value '" + value + "' for " + name;
            return ParseOutcome::Error;
        }
    }
    // A screenshot is of the last frame: a run of no frames has none to write.
    if (!out.screenshot.empty() && out.frames == 0) {
        error = "--screenshot needs at least one frame (--frames 0 draws none)";
        return ParseOutcome::Error;
    }
    // This and the checks below wait until all arguments are read, so "--bot-seed 3 --bot" works
    // as well as the other order.
    if (out.botChosen && !out.bot) {
        error = "--bot-skill and --bot-seed go with --bot";
        return ParseOutcome::Error;
    }
    // A negative count means --levels was not given, since its entry accepts only numbers above 0.
    if (!out.resultsCsv.empty() && out.levels < 0) {
        error = "--results-csv goes with --levels";
        return ParseOutcome::Error;
    }
    if (out.dumpLevel < 0 && (out.startingLevel >= 0 || out.shieldLevel >= 0)) {
        error = "--starting-level and --shield-level go with --dump-level";
        return ParseOutcome::Error;
    }
    return ParseOutcome::Run;
}

std::string RunnerUsage(const std::string& program) {
    // The width of the left column. The help texts in Flags that run over several lines carry the
    // same indent in their strings, so change them together.
    constexpr size_t kColumn = 19;
    std::string s = "usage: " + program + " [options]\n\noptions:\n";
    for (const Flag& f : Flags()) {
        std::string left = std::string("  ") + f.name + (f.value ? std::string(" ") + f.value : "");
        // "  --frames N" has 12 characters and is padded to 19. "  --screenshot FILE" has exactly
        // 19, which would leave no gap, so its help starts on the next line.
        if (left.size() < kColumn)
            left.resize(kColumn, ' ');
        else
            left += "\n" + std::string(kColumn, ' ');
        s += left + f.help + "\n";
    }
    // Written by hand because --help has no entry in the table: the parser handles it before the
    // lookup.
    s += "  --help           print this text and exit\n";
    return s;
}

}  // namespace Tavrik::App
