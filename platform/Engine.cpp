#include "platform/Engine.h"

#include <algorithm>
#include <chrono>

#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/input/Input.h"

namespace Tavrik::Engine {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine() {
    g_current = this;
    Time::Reset();
    Input::Reset();
}

Engine::~Engine() {
    scene_.reset();
    if (g_current == this) g_current = nullptr;
}

Engine* Engine::Current() {
    return g_current;
}

void Engine::RegisterScene(const std::string& name, SceneBuilder builder, ScenePreparer prepare) {
    builders_[name] = {std::move(builder), std::move(prepare)};
    preparations_.erase(name);
}

bool Engine::HasScene(const std::string& name) const {
    return builders_.count(name) != 0;
}

bool Engine::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log("Scene '" + name + "' is not registered");
        return false;
    }
    if (busy_ > 0) {
        pendingScene_ = name;
        return true;
    }
    Activate(name);
    RunPendingLoad();
    return true;
}

void Engine::RunPendingLoad() {
    // A scene whose building loads another: follow a few, never forever.
    for (int guard = 0; busy_ == 0 && !pendingScene_.empty() && guard < 8; ++guard) {
        std::string name;
        name.swap(pendingScene_);
        Activate(name);
    }
    if (busy_ == 0 && !pendingScene_.empty()) {
        Log("Scene '" + pendingScene_ + "' not loaded: scenes keep loading each other");
        pendingScene_.clear();
    }
}

bool Engine::PrepareScene(const std::string& name) {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        Log("Scene '" + name + "' is not registered");
        return false;
    }
    if (preparations_.count(name)) return true;
    Preparing& p = preparations_[name];
    p.steps = std::make_unique<ScenePreparation>();
    if (it->second.prepare) it->second.prepare(*p.steps);
    p.fromFrame = std::max<uint64_t>(Time::FrameCount() + 1, 2);
    if (!p.steps->Done()) Timing(name + " preparing");
    return true;
}

float Engine::PreparationProgress(const std::string& name) const {
    auto it = preparations_.find(name);
    if (it == preparations_.end()) return 0.0f;
    return it->second.steps->Fraction();
}

void Engine::AdvancePreparations() {
    for (auto& [name, p] : preparations_) {
        if (p.steps->Done() || Time::FrameCount() < p.fromFrame) continue;
        // One at a time, in the order of their names: the slice is the frame's. A load
        // that waits for the scene has nothing else to wait for: the rest is made now.
        bool awaited = std::any_of(loads_.begin(), loads_.end(),
                                   [&n = name](const std::shared_ptr<SceneLoad>& op) {
                                       return !op->done_ && op->name_ == n;
                                   });
        if (awaited)
            p.steps->RunAll();
        else
            p.steps->RunFor(prepareBudget_);
        if (p.steps->Done() && !p.reported) {
            p.reported = true;
            Timing(name + " prepared (" + FormatFixed(p.steps->SecondsSpent() * 1000.0, 1) +
                   " ms of work)");
        }
        return;
    }
}

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(const std::string& name) {
    if (!HasScene(name)) {
        Log("Scene '" + name + "' is not registered");
        return nullptr;
    }
    PrepareScene(name);
    Timing(name + " loading");
    auto op = std::make_shared<SceneLoad>();
    op->name_ = name;
    loads_.push_back(op);
    return op;
}

void Engine::Activate(const std::string& name) {
    // The new scene is built before the old one goes, as a single-mode load does.
    ++busy_;
    // What the scene could have made ahead, and has not yet, it makes now.
    PrepareScene(name);
    preparations_[name].steps->RunAll();
    Timing(name + " building");
    auto began = std::chrono::steady_clock::now();
    auto next = std::make_unique<Scene>(name);
    std::unique_ptr<Scene> old = std::move(scene_);
    scene_ = std::move(next);
    builders_[name].build(*scene_);
    preparations_.erase(name);
    Timing(name + " built (" +
           FormatFixed(
               std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began)
                   .count(),
               1) +
           " ms)");
    old.reset();
    --busy_;
}

void Engine::Step(float dt) {
    ++busy_;
    // NaN or negative (a clock gone wrong) counts as no time; a stall as kMaxFrameTime.
    dt = dt > 0 ? std::min(dt, kMaxFrameTime) : 0.0f;
    Time::BeginFrame(dt);
    if (inputStage_) inputStage_();  // the backend feeds what happened since the last frame
    for (auto& source : inputSources_)
        source();
    Input::BeginFrame();
    RunPumps();
    if (scene_) scene_->RunFrame();
    if (renderStage_ && scene_) renderStage_(*scene_);
    AdvancePreparations();
    AdvanceLoads();
    --busy_;
    RunPendingLoad();
}

void Engine::RunPumps() {
    if (pumps_.empty() || pumping_) return;
    pumping_ = true;
    // A pump may add pumps: run the ones present now, keep the new ones for next frame
    // (after the kept ones). The two lists trade places and keep their room, so a
    // frame with pumps allocates nothing.
    runningPumps_.swap(pumps_);
    size_t kept = 0;
    for (size_t i = 0; i < runningPumps_.size(); ++i) {
        if (!runningPumps_[i]()) continue;
        if (kept != i) runningPumps_[kept] = std::move(runningPumps_[i]);
        ++kept;
    }
    runningPumps_.resize(kept);
    for (auto& fn : pumps_)
        runningPumps_.push_back(std::move(fn));
    pumps_.clear();
    pumps_.swap(runningPumps_);
    pumping_ = false;
}

void Engine::AdvanceLoads() {
    if (loads_.empty()) return;
    std::vector<std::shared_ptr<SceneLoad>> loads = loads_;
    for (auto& op : loads) {
        if (op->done_) continue;
        bool loadedBefore = op->progress_ >= 0.9f;
        if (!loadedBefore) {
            if (op->framesLoaded_ < loadFrames_) ++op->framesLoaded_;
            float frames = static_cast<float>(op->framesLoaded_) / static_cast<float>(loadFrames_);
            float prepared = PreparationProgress(op->name_);
            // Exactly 0.9 once loaded: the float product can land just below it, and
            // callers wait for progress >= 0.9 while activation is held back. Below it,
            // never: 0.9 says the load is over.
            op->progress_ =
                frames >= 1.0f && prepared >= 1.0f
                    ? 0.9f
                    : std::min(std::max(op->progress_, 0.9f * std::min(frames, prepared)), 0.899f);
            // The scene is activated in a later frame than its load ends in.
            continue;
        }
        if (!op->allowSceneActivation) continue;
        loads_.erase(std::remove(loads_.begin(), loads_.end(), op), loads_.end());
        // A later single-mode load supersedes an earlier one still waiting.
        op->progress_ = 1.0f;
        op->done_ = true;
        Activate(op->name_);
        break;
    }
}

void Engine::SetAppPaused(bool paused) {
    appPaused_ = paused;
    if (scene_) scene_->SendAppPause(paused);
}

}  // namespace Tavrik::Engine
