#pragma once
// The engine loop: owns the active scene and the registered scene builders, and
// runs one frame at a time.
//
// One frame (Step):
//   time advances -> input stage -> Scene::RunFrame (drag reports, first frames,
//   per-frame steps, sequences, tweens, path followers, contacts, after-all steps,
//   end-of-frame destruction) -> render stage -> a slice of scene preparation ->
//   pending scene loads advance / activate.
// Headless runs pass a fixed step; windowed runs pass the real frame time, which is
// clamped to kMaxFrameTime so that a stall does not teleport the game.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Scene.h"
#include "platform/ScenePreparation.h"

namespace Tavrik::Engine {

// An asynchronous scene load in single mode (the new scene replaces the current
// one). Progress runs from 0 to 0.9 while the scene loads (its preparation, see
// ScenePreparation.h, over at least the engine's load frames) and waits there while
// activation is held back; once allowed, the scene is activated, progress is 1 and
// IsDone is true.
class SceneLoad {
  public:
    float Progress() const { return progress_; }
    bool IsDone() const { return done_; }
    bool allowSceneActivation = true;
    const std::string& SceneName() const { return name_; }

  private:
    friend class Engine;
    std::string name_;
    float progress_ = 0;
    bool done_ = false;
    int framesLoaded_ = 0;
};

using SceneBuilder = std::function<void(Scene&)>;
// Fills a scene's preparation with its steps; called when the preparation starts.
using ScenePreparer = std::function<void(ScenePreparation&)>;

class Engine {
  public:
    static constexpr float kMaxFrameTime = 0.1f;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this run, or none.
    static Engine* Current();

    // Scenes by name, each with the work that may be done before it is built.
    void RegisterScene(const std::string& name, SceneBuilder builder, ScenePreparer prepare = {});
    bool HasScene(const std::string& name) const;
    // Replaces the active scene: at once between frames (e.g. at start-up); called
    // during a frame or while a scene is being built, at the end of that frame or build,
    // so the caller's scene is never freed under it.
    bool LoadScene(const std::string& name);
    // Starts an asynchronous load; none if no such scene is registered.
    std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
    Scene* ActiveScene() const { return scene_.get(); }
    // Frames an asynchronous load spends loading, at the least, before it reaches 0.9.
    void SetLoadFrames(int frames) { loadFrames_ = frames < 1 ? 1 : frames; }

    // Starts preparing a registered scene ahead of its load: its steps run a slice of
    // each frame, after the render, from the next frame on (never in the engine's
    // first frame, which is shown as soon as it can be); once an asynchronous load of
    // the scene waits for them, the rest run in the next slice at once. Building the
    // scene runs what is left first; the preparation then goes with the build. Asking
    // again while one runs changes nothing. False for an unknown name.
    bool PrepareScene(const std::string& name);
    // How far the scene's preparation is, 0..1: 1 once done or with nothing to do, 0
    // while not started.
    float PreparationProgress(const std::string& name) const;
    // Wall-clock seconds a frame's slice of preparation may take (at least one step).
    void SetPreparationBudget(double seconds) { prepareBudget_ = seconds > 0 ? seconds : 0; }

    // Hears the engine's steps of loading scenes, for start-up timings: "NAME preparing",
    // "NAME prepared (N ms of work)", "NAME loading", "NAME building", "NAME built (N ms)".
    void SetTimingsSink(std::function<void(const std::string& step)> f) { timings_ = std::move(f); }
    // A step of someone else's for the same sink (the program's own moments).
    void NoteTiming(const std::string& step) const { Timing(step); }

    // One frame of `dt` seconds (clamped to kMaxFrameTime).
    void Step(float dt);

    // Services that live outside any scene (the publisher SDK, analytics SDKs) and
    // need the main thread once a frame: `fn` runs each frame after the input stage
    // and before the scene's frame, until it returns false. Pumps go with the engine.
    void CallEachFrame(std::function<bool()> fn) { pumps_.push_back(std::move(fn)); }

    // Input that does not come from the backend (a script, a bot): each source runs in
    // the input stage after the backend's own, before the frame's input is read, for as
    // long as the engine lives. Sources must outlive the engine's use of them.
    void AddInputSource(std::function<void()> f) { inputSources_.push_back(std::move(f)); }

    // Stages filled by the backends chosen in app/.
    void SetInputStage(std::function<void()> f) { inputStage_ = std::move(f); }
    void SetRenderStage(std::function<void(Scene&)> f) { renderStage_ = std::move(f); }

    // Application settings the game asks for; a window honours them, headless ignores them.
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    // -1: never sleep. The desktop window keeps the screen awake then on X11 only
    // (GlfwWindow.h); other values leave the system's own timeout alone.
    int SleepTimeout() const { return sleepTimeout_; }
    void SetSleepTimeout(int t) { sleepTimeout_ = t; }
    // True while the game is in motion (a run going on), where frames matter more than
    // the sharpness of its text: a backend that adapts its drawing to the frame time
    // may then draw the UI with fewer pixels too. False (the default) keeps the UI at
    // the device's pixels. A window and headless runs ignore it.
    bool InMotion() const { return inMotion_; }
    void SetInMotion(bool motion) { inMotion_ = motion; }

    // Focus lost (true) or regained (false): OnAppPause on the active scene.
    void SetAppPaused(bool paused);
    bool AppPaused() const { return appPaused_; }

    void Quit() { quit_ = true; }
    bool QuitRequested() const { return quit_; }

  private:
    void AdvanceLoads();
    void AdvancePreparations();
    void RunPumps();
    void Timing(const std::string& step) const {
        if (timings_) timings_(step);
    }
    void Activate(const std::string& name);
    void RunPendingLoad();

    struct Registered {
        SceneBuilder build;
        ScenePreparer prepare;
    };
    std::map<std::string, Registered> builders_;
    struct Preparing {
        std::unique_ptr<ScenePreparation> steps;
        uint64_t fromFrame = 0;  // its slices run from this frame on
        bool reported = false;
    };
    std::map<std::string, Preparing> preparations_;
    std::function<void(const std::string&)> timings_;
    double prepareBudget_ = 0.02;
    std::unique_ptr<Scene> scene_;
    std::vector<std::shared_ptr<SceneLoad>> loads_;
    std::vector<std::function<bool()>> pumps_;
    std::vector<std::function<bool()>> runningPumps_;  // this frame's, while they run
    bool pumping_ = false;  // a pump stepping the engine runs no pumps in that step
    std::function<void()> inputStage_;
    std::vector<std::function<void()>> inputSources_;
    std::function<void(Scene&)> renderStage_;
    int loadFrames_ = 1;
    int targetFrameRate_ = -1;
    int sleepTimeout_ = 0;
    bool inMotion_ = false;
    bool appPaused_ = false;
    bool quit_ = false;
    int busy_ = 0;              // > 0 inside Step or a scene build
    std::string pendingScene_;  // a LoadScene that came while busy
};

}  // namespace Tavrik::Engine
