#include "app/Backends.h"

#include "app/StartupTimings.h"
#include "platform/render/Font.h"

#include "platform/Engine.h"
#include "platform/PreferenceStore.h"
#include "platform/Time.h"
#include "platform/backends/headless/HeadlessLoop.h"
#include "platform/backends/headless/SilentAudio.h"
#include "platform/backends/shared/openal/OpenAlAudio.h"

#include "platform/Log.h"

#ifndef __EMSCRIPTEN__
#include <cstdio>

#include "platform/backends/native/SqlitePreferenceStore.h"
#include "platform/backends/native/WindowRun.h"
#else
#include <emscripten.h>

#include "platform/backends/web/WebPreferenceStore.h"
#include "platform/backends/web/WebRun.h"
#include "platform/backends/web/WebServices.h"
#include "platform/services/AnalyticsLog.h"
#include "platform/services/Haptics.h"
#endif

namespace Tavrik::App {

namespace {

// No window, no sound: fixed steps, as fast as the machine goes.
class HeadlessBackends : public RunBackends {
  public:
    explicit HeadlessBackends(float step) : loop_(step) {
        Engine::InstallSilentAudio(/*keepCalls=*/false);
    }
    const char* Name() const override { return "headless"; }
    uint64_t Run(Engine::Engine& engine, int64_t maxFrames,
                 const std::function<bool()>& stop) override {
        return loop_.Run(engine, maxFrames, stop);
    }

  private:
    Engine::HeadlessLoop loop_;
};

#ifndef __EMSCRIPTEN__
// A window drawn by the GLES renderer, input from GLFW, real frame time.
class WindowBackends : public RunBackends {
  public:
    const char* Name() const override { return "window"; }
    bool Open(const RunnerOptions& o, std::string& error) {
        Engine::Native::WindowRunOptions wo;
        wo.width = o.windowWidth;
        wo.height = o.windowHeight;
        wo.screenshot = o.screenshot;
        shot_ = o.screenshot;
        StartupTimings& timings = StartupTimings::Get();
        wo.onStartupStep = [&timings](const char* step) {
            if (std::string(step) == "first frame shown")
                timings.FirstFrameShown();
            else
                timings.Mark(step);
        };
        // The font first (the renderer uploads its atlas): cached or baked.
        const Engine::Font& font = Engine::Font::Default();
        timings.Mark(font.LoadedFromCache() ? "font atlas (from the cache)" : "font atlas (baked)");
        if (!run_.Open(wo, error)) return false;
        // Sound: OpenAL, or one log line and silence when there is no device.
        Engine::SetAudioOutput(Engine::OpenSoundOutput());
        timings.Mark("sound output");
        return true;
    }
    uint64_t Run(Engine::Engine& engine, int64_t maxFrames,
                 const std::function<bool()>& stop) override {
        // A screenshot needs a last frame: 60 (one second) unless --frames says.
        if (maxFrames < 0 && !shot_.empty()) maxFrames = 60;
        return run_.Run(engine, maxFrames, stop);
    }
    int ExitStatus() const override { return run_.ScreenshotOk() ? 0 : 1; }

  private:
    Engine::Native::WindowRun run_;
    std::string shot_;
};
#else
// The browser page: WebGL2 on its canvas, its touches and keys, Web Audio through
// OpenAL, the vibration API, analytics events to the console (no network).
class PageBackends : public RunBackends {
  public:
    const char* Name() const override { return "browser page"; }
    bool Open(Engine::Engine& engine, std::string& error) {
        if (!run_.Open(error)) return false;
        // The sound output (a Web Audio context, which can take a tenth of a second to
        // make) opens at the start of the second frame: the first is shown without
        // waiting for it, and the boot scene plays nothing. The game scene's sounds are
        // made after that frame's render, for the output then open.
        engine.CallEachFrame([] {
            if (Engine::Time::FrameCount() < 2) return true;
            Engine::SetAudioOutput(Engine::OpenSoundOutput());
            return false;
        });
        Services::Haptics::SetBackend(std::make_unique<Engine::Web::VibrationHaptics>());
        Services::AnalyticsLog::SetDefaultFileEnabled(false);
        Services::AnalyticsLog::AddSink(&analytics_);
        return true;
    }
    uint64_t Run(Engine::Engine& engine, int64_t maxFrames,
                 const std::function<bool()>& stop) override {
        return run_.Run(engine, maxFrames, stop);
    }
    bool SystemPrefersReducedMotion() const override;

  private:
    Engine::Web::WebRun run_;
    Engine::Web::ConsoleAnalyticsSink analytics_;
};

// clang-format off
EM_JS(int, TavrikPrefersReducedMotion, (), {
    if (typeof window == "undefined" || !window.matchMedia) return 0;
    return window.matchMedia("(prefers-reduced-motion: reduce)").matches ? 1 : 0;
});
// clang-format on

bool PageBackends::SystemPrefersReducedMotion() const {
    return TavrikPrefersReducedMotion() != 0;
}

// clang-format off
EM_JS(void, TavrikPageFailed, (const char* why), {
    if (Module.tavrikFailed) Module.tavrikFailed(UTF8ToString(why));
});
// clang-format on
#endif

}  // namespace

std::unique_ptr<Engine::LogSink> MakeConsoleLogSink() {
#ifndef __EMSCRIPTEN__
    return std::make_unique<Engine::TerminalLogSink>();
#else
    return std::make_unique<Engine::Web::ConsoleLogSink>();
#endif
}

void InstallPreferenceStore(const std::string& dataDir, bool readOnly, const std::string& why) {
#ifndef __EMSCRIPTEN__
    Engine::PreferenceStoreOptions options;
    options.neverWrite = readOnly;
    options.neverWriteReason = why;
    Engine::SetPreferences(
        Engine::OpenSqlitePreferenceStore(Engine::PreferenceStorePath(dataDir), nullptr, options));
#else
    (void)dataDir;
    (void)readOnly;
    (void)why;
    Engine::SetPreferences(Engine::Web::OpenWebPreferenceStore());
#endif
}

std::unique_ptr<RunBackends> ChooseBackends(Engine::Engine& engine, const RunnerOptions& options) {
#ifndef __EMSCRIPTEN__
    if (options.timings) {
        engine.SetTimingsSink([](const std::string& step) { StartupTimings::Get().Note(step); });
        NoteFirstTouch(engine);
    }
    if (!options.headless) {
        auto window = std::make_unique<WindowBackends>();
        std::string error;
        if (window->Open(options, error)) return window;
        std::fprintf(stderr,
                     "runner: cannot open a window (%s); use --headless to run without one\n",
                     error.c_str());
        return nullptr;
    }
    if (!options.screenshot.empty())
        Engine::Log("runner: --screenshot needs a window; a headless run draws nothing");
#else
    // The page's own start-up marks and the engine's go to one timeline.
    engine.SetTimingsSink([](const std::string& step) { Engine::Web::MarkTiming(step); });
    NoteFirstTouch(engine);
    if (!options.headless) {
        auto page = std::make_unique<PageBackends>();
        std::string error;
        if (page->Open(engine, error)) return page;
        Engine::LogWarning("runner: cannot draw in this page (" + error + ")");
        TavrikPageFailed(error.c_str());
        return nullptr;
    }
#endif
    return std::make_unique<HeadlessBackends>(options.fixedStep);
}

}  // namespace Tavrik::App
