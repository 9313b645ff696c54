#include "app/Backends.h"

#include "platform/Engine.h"
#include "platform/PreferenceStore.h"
#include "platform/backends/headless/HeadlessLoop.h"

#ifndef __EMSCRIPTEN__
#include "platform/backends/native/SqlitePreferenceStore.h"
#endif

namespace Tavrik::App {

namespace {

// No window, no sound: fixed steps, as fast as the machine goes.
class HeadlessBackends : public RunBackends {
  public:
    explicit HeadlessBackends(float step) : loop_(step) {}
    const char* Name() const override { return "headless"; }
    uint64_t Run(Engine::Engine& engine, int64_t maxFrames,
                 const std::function<bool()>& stop) override {
        return loop_.Run(engine, maxFrames, stop);
    }

  private:
    Engine::HeadlessLoop loop_;
};

}  // namespace

void InstallPreferenceStore(const std::string& dataDir) {
#ifndef __EMSCRIPTEN__
    Engine::SetPreferences(Engine::OpenSqlitePreferenceStore(Engine::PreferenceStorePath(dataDir)));
#else
    (void)dataDir;
    Engine::SetPreferences(Engine::MakeMemoryPreferenceStore());
#endif
}

std::unique_ptr<RunBackends> ChooseBackends(Engine::Engine& /*engine*/,
                                            const RunnerOptions& options) {
    // The window run (GLFW, GLES renderer, OpenAL, real frame time) is chosen here
    // when there is one and --headless is not given. Until then every run is headless.
    return std::make_unique<HeadlessBackends>(options.fixedStep);
}

}  // namespace Tavrik::App
