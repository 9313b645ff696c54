// runner: the game. Parses the command line, sets up the data folder, the log and
// the preference store, builds the scenes and runs frames until told to stop.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/Backends.h"
#include "app/LevelTally.h"
#include "app/PageProbe.h"
#include "app/RunnerOptions.h"
#include "app/StartupTimings.h"
#include "game-flow/ReducedMotion.h"
#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputScriptFile.h"
#include "platform/render/Font.h"
#include "scenes/GameScenes.h"
#include "scenes/LevelDump.h"
#include "storage/ReducedMotionSetting.h"
#include "storage/StorageKeys.h"
#include "tools/RunnerBot.h"

#ifndef __EMSCRIPTEN__
#include "platform/backends/native/DataFolderLock.h"
#include "platform/backends/native/SqlitePreferenceStore.h"
#endif

namespace {

using namespace Tavrik;

// runner.log is moved to runner.previous.log when it would grow past this.
constexpr uint64_t kMaxLogBytes = 4u << 20;

#ifndef __EMSCRIPTEN__
// A second runner started on a data folder that a running one owns.
constexpr int kExitFolderInUse = 3;
#endif

volatile sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int sig) {
    g_stopSignal = sig;
}

// The signals that end a run between two frames, so the store closes cleanly and a
// recording is written: Ctrl-C, a polite kill, a closed terminal, a closed pipe on
// the output, and SIGUSR1. A second one, if the first is not honoured, ends the
// process at once (a closed pipe then only fails the write).
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1};

const char* SignalName(int sig) {
    switch (sig) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        case SIGPIPE:
            return "SIGPIPE";
        case SIGUSR1:
            return "SIGUSR1";
        default:
            return "a signal";
    }
}

void InstallStopHandlers() {
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : kStopSignals) {
        sa.sa_flags = sig == SIGPIPE ? 0 : static_cast<int>(SA_RESETHAND);
        sigaction(sig, &sa, nullptr);
    }
}

// Keeps the previous run's log beside the new one instead of growing one file forever.
std::string StartLogFile(const std::string& dataDir) {
    std::string path = dataDir + "/runner.log";
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        std::filesystem::rename(path, dataDir + "/runner.previous.log", ec);
    return path;
}

#ifndef __EMSCRIPTEN__
// Whether another runner owns the data folder; if so, says so on stderr.
bool FolderInUse(const Engine::DataFolderLock& lock, const std::string& dataDir) {
    if (lock.GetState() != Engine::DataFolderLock::State::HeldByOther) return false;
    std::fprintf(stderr,
                 "runner: the data folder %s is in use by another runner%s; close it "
                 "first or choose another --data-dir\n",
                 dataDir.c_str(),
                 lock.Detail().empty() ? "" : (" (process " + lock.Detail() + ")").c_str());
    return true;
}
#endif

// --dump-level: the layout alone on stdout, nothing logged there, nothing stored. The
// store is read only for an upgrade level the command line does not give, and then as
// a runner reads it: owning the folder (a folder another runner owns is refused the
// same way) and never writing the file, which is not made when it is missing.
int DumpLevel(const App::RunnerOptions& options) {
    std::string dataDir =
        options.dataDir.empty() ? Engine::DataFolder::DefaultUserDataDir() : options.dataDir;
    bool readStore = options.startingLevel < 0 || options.shieldLevel < 0;
#ifndef __EMSCRIPTEN__
    std::error_code ec;
    readStore = readStore && std::filesystem::exists(Engine::PreferenceStorePath(dataDir), ec);
    std::unique_ptr<Engine::DataFolderLock> lock;
    if (readStore) {
        lock = std::make_unique<Engine::DataFolderLock>(dataDir);
        if (FolderInUse(*lock, dataDir)) return kExitFolderInUse;
    }
#endif
    if (readStore) App::InstallPreferenceStore(dataDir, true, "--dump-level only reads it");
    std::string json = DumpLevelLayout(static_cast<int>(options.dumpLevel),
                                       static_cast<int>(options.startingLevel),
                                       static_cast<int>(options.shieldLevel));
    Engine::SetPreferences(nullptr);
    std::fputs(json.c_str(), stdout);
    std::fputs("\n", stdout);
    return json.size() > 2 ? 0 : 1;
}

int Run(const App::RunnerOptions& options) {
    if (options.dumpLevel >= 1) return DumpLevel(options);
    // A script that cannot be played is refused before anything starts.
    Engine::InputScript script;
    if (!options.inputScript.empty()) {
        std::string error;
        if (!Engine::LoadInputScriptFile(options.inputScript, script, error)) {
            std::fprintf(stderr, "runner: --input-script %s: %s\n", options.inputScript.c_str(),
                         error.c_str());
            return 2;
        }
    }
    // So is a recording with nowhere to go: it is found out now, not after the run.
    Engine::InputRecorder recorder;
    if (!options.recordInput.empty()) {
        std::string error;
        if (!recorder.OpenTarget(options.recordInput, error)) {
            std::fprintf(stderr, "runner: --record-input %s: %s\n", options.recordInput.c_str(),
                         error.c_str());
            return 2;
        }
    }

    // So is a results file that cannot be written.
    std::FILE* csv = nullptr;
    if (!options.resultsCsv.empty()) {
        csv = std::fopen(options.resultsCsv.c_str(), "w");
        if (!csv) {
            std::fprintf(stderr, "runner: --results-csv %s: cannot write the file\n",
                         options.resultsCsv.c_str());
            return 2;
        }
    }

    std::unique_ptr<Engine::LogSink> console = App::MakeConsoleLogSink();
    Engine::AddLogSink(console.get());

    std::string dataDir =
        options.dataDir.empty() ? Engine::DataFolder::DefaultUserDataDir() : options.dataDir;
    bool haveDir = Engine::MakeDirectories(dataDir);
    if (!haveDir)
        Engine::LogWarning("runner: cannot make the data folder " + dataDir +
                           "; nothing is kept after this run");
#ifndef __EMSCRIPTEN__
    // One runner per data folder: a second one would write its own view of the store
    // over the first one's. It says so and leaves everything to the owner, its log too.
    std::unique_ptr<Engine::DataFolderLock> lock;
    std::string notOwned;
    if (haveDir) {
        lock = std::make_unique<Engine::DataFolderLock>(dataDir);
        if (FolderInUse(*lock, dataDir)) {
            Engine::RemoveLogSink(console.get());
            return kExitFolderInUse;
        }
        if (lock->GetState() == Engine::DataFolderLock::State::Failed)
            notOwned = "cannot lock " + lock->Path() + " (" + lock->Detail() +
                       "), so another runner may be using the folder";
    }
#else
    std::string notOwned;
#endif
    Engine::DataFolder::SetUserDataDir(dataDir);
    // The font's baked atlas is kept beside the store: later launches skip the bake.
    // A headless run draws no text, so it lays the glyphs out and never draws them.
#ifdef __EMSCRIPTEN__
    // The page's data folder lasts one visit: its atlas comes baked with the build.
    if (!options.headless)
        Engine::Font::SetDefaultCacheFile(
            Engine::DataFolder::AssetPath("fonts/DejaVuSans-Bold.atlas"));
#else
    if (haveDir && !options.headless)
        Engine::Font::SetDefaultCacheFile(dataDir + "/font-atlas.cache");
#endif

    Engine::FileLogSink file(haveDir ? StartLogFile(dataDir) : std::string(), kMaxLogBytes,
                             dataDir + "/runner.previous.log");
    if (file.IsOpen())
        Engine::AddLogSink(&file);
    else if (haveDir)
        Engine::LogWarning("runner: cannot write " + dataDir + "/runner.log");

    App::StartupTimings& timings = App::StartupTimings::Get();
    timings.SetEnabled(options.timings);
    timings.Mark("data folder and log");
    App::InstallPreferenceStore(dataDir, !notOwned.empty(), notOwned);
    if (options.fromLevel >= 1) {
        // The next level to play is the one after the last finished.
        Engine::Preferences().SetInt(StorageKeys::kMaxFinishedLevel,
                                     static_cast<int>(options.fromLevel - 1));
        Engine::Log("runner: starting at level " + std::to_string(options.fromLevel));
    }
    InstallStopHandlers();
    timings.Mark("preference store");

    int status = 0;
    {
        Engine::Engine engine;
        RegisterGameScenes(engine);
        timings.Mark("scenes registered");
        std::unique_ptr<App::RunBackends> backends = App::ChooseBackends(engine, options);
        // A browser's page reports its own insets every frame; elsewhere they are asked for.
        Engine::Input::SetSafeArea(options.safeArea);
        if (backends)
            ReducedMotion::Set(ReducedMotionSetting::FollowSystemOnFirstStart(
                backends->SystemPrefersReducedMotion()));
        // Input from a script or the bot goes through the same path as a backend's.
        if (!options.inputScript.empty()) engine.AddInputSource([&script] { script.Feed(); });
        std::unique_ptr<RunnerBot> bot;
        if (options.bot) {
            bot = std::make_unique<RunnerBot>();
            RunnerBot* b = bot.get();
            b->SetSkill(RunnerBot::SkillFromName(options.botSkill), options.botSeed);
            engine.AddInputSource([b] { b->Feed(); });
        }
        // The page's probe can start a bot too (nothing elsewhere).
        App::AddPageProbeVerbs(engine);
        if (!options.recordInput.empty()) recorder.Attach(engine);
        std::unique_ptr<App::LevelTally> tally;
        if (options.levels > 0)
            tally = std::make_unique<App::LevelTally>(engine, options.levels, stdout);
        if (tally && csv)
            tally->WriteRows(csv, options.bot ? options.botSkill : "player",
                             options.bot ? options.botSeed : 0);
        auto wallStart = std::chrono::steady_clock::now();
        if (!backends) {
            status = 1;
        } else if (engine.LoadScene(kBootSceneName)) {
            timings.Mark("boot scene loaded");
            Engine::Log(std::string("runner: ") + backends->Name() + ", data in " + dataDir);
            uint64_t frames = backends->Run(engine, options.frames, [&engine] {
                if (g_stopSignal) engine.Quit();
                return g_stopSignal != 0;
            });
            if (g_stopSignal)
                Engine::Log(std::string("runner: stopping on ") + SignalName(g_stopSignal));
            Engine::Log("runner: stopped after " + std::to_string(frames) + " frames");
            status = backends->ExitStatus();
            if (tally) {
                double wall =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart)
                        .count();
                double game = Engine::Time::TimeSinceStart();
                std::printf("runner: %lld levels, %s s of game time in %s s (%s times real time)\n",
                            static_cast<long long>(tally->Finished()),
                            Engine::FormatFixed(game, 1).c_str(),
                            Engine::FormatFixed(wall, 2).c_str(),
                            Engine::FormatFixed(wall > 0 ? game / wall : 0, 0).c_str());
            }
        } else {
            status = 1;
        }
        if (!options.recordInput.empty()) {
            std::string error;
            if (recorder.WriteTarget(error))
                Engine::Log("runner: input recorded to " + options.recordInput);
            else {
                Engine::LogWarning("runner: " + error);
                if (status == 0) status = 1;
            }
        }
        tally.reset();
        // The scene goes first: its components may still write preferences.
    }
    if (csv) std::fclose(csv);
    Engine::SetPreferences(nullptr);  // closes the store file
    Engine::RemoveLogSink(&file);
    Engine::RemoveLogSink(console.get());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    App::StartupTimings::Get().Start();
    App::RunnerOptions options;
    std::string error;
    switch (App::ParseRunnerOptions(argc, argv, options, error)) {
        case App::ParseOutcome::Help:
            std::fputs(App::RunnerUsage("runner").c_str(), stdout);
            return 0;
        case App::ParseOutcome::Error:
            std::fprintf(stderr, "runner: %s\n\n%s", error.c_str(),
                         App::RunnerUsage("runner").c_str());
            return 2;
        case App::ParseOutcome::Run:
            break;
    }
    return Run(options);
}
