#pragma once
// The command line of `runner`: what was asked for, and the usage text.
#include <cstdint>
#include <string>

#include "platform/input/Input.h"

namespace Tavrik::App {

struct RunnerOptions {
    bool headless = false;           // no window, no sound, fixed frame step
    int64_t frames = -1;             // stop after this many frames; negative: no limit
    std::string dataDir;             // store and logs; empty: the user's data folder
    float fixedStep = 1.0f / 60.0f;  // seconds per frame of a headless run
    int windowWidth = 540;           // --window WxH, in screen points
    int windowHeight = 960;
    Engine::SafeAreaInsets safeArea;   // --safe-area T,R,B,L: the device's edges, in points
    std::string screenshot;            // --screenshot FILE.png: the last frame of a windowed run
    std::string inputScript;           // --input-script FILE: input fed from a JSON script
    std::string recordInput;           // --record-input FILE: what the player did, as a script
    bool bot = false;                  // --bot: a bot plays through the input
    std::string botSkill = "perfect";  // --bot-skill: perfect, human or idle
    uint64_t botSeed = 1;              // --bot-seed: the human-like bot's random seed
    bool botChosen = false;            // either of the two was given
    int64_t fromLevel = -1;            // --from-level N: play from level N; negative: stored
    std::string resultsCsv;            // --results-csv FILE: one CSV row per finished level
    int64_t levels = -1;         // --levels N: stop after N finished levels; negative: no limit
    int64_t dumpLevel = -1;      // --dump-level N: print level N's layout and exit
    int64_t startingLevel = -1;  // with --dump-level: this starting level, else the stored one
    int64_t shieldLevel = -1;    // with --dump-level: this shield level, else the stored one
    bool timings = false;        // --timings: print the start-up steps and the first frame
};

enum class ParseOutcome { Run, Help, Error };

// Reads argv. On Error, `error` says which option and why.
ParseOutcome ParseRunnerOptions(int argc, const char* const* argv, RunnerOptions& out,
                                std::string& error);

std::string RunnerUsage(const std::string& program);

}  // namespace Tavrik::App
