#pragma once
// The one place that decides which backends a run of `runner` uses (window or
// headless; later renderer, sound and input of each) and how its frames are paced.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/RunnerOptions.h"

namespace Tavrik::Engine {
class Engine;
class LogSink;
}  // namespace Tavrik::Engine

namespace Tavrik::App {

class RunBackends {
  public:
    virtual ~RunBackends() = default;
    virtual const char* Name() const = 0;
    // Runs frames until the engine's Quit is requested, `maxFrames` frames have run
    // (negative: no limit) or `stop` returns true. Returns the frames run.
    virtual uint64_t Run(Engine::Engine& engine, int64_t maxFrames,
                         const std::function<bool()>& stop) = 0;
    // Exit status of the run once it ended (a screenshot that could not be written: 1).
    virtual int ExitStatus() const { return 0; }
    // The system's wish for less motion (a browser's prefers-reduced-motion).
    virtual bool SystemPrefersReducedMotion() const { return false; }
};

// The log's sink for the run's own output: the terminal, or the browser's console.
std::unique_ptr<Engine::LogSink> MakeConsoleLogSink();

// Opens the preference store kept in `dataDir` and makes it the one the game uses:
// the SQLite file natively, the page's local storage in the browser. `readOnly`: the
// run does not own the folder, so the store is read and never written (`why` says why).
void InstallPreferenceStore(const std::string& dataDir, bool readOnly = false,
                            const std::string& why = "");

// Installs the chosen backends' stages on `engine`. A window run without a display
// gives none, after one line on stderr that suggests --headless.
std::unique_ptr<RunBackends> ChooseBackends(Engine::Engine& engine, const RunnerOptions& options);

}  // namespace Tavrik::App
