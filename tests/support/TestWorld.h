#pragma once
// A headless engine with one empty scene and a fake clock: step(frames) runs
// whole frames of 1/60 s, advance(seconds) runs as many as that takes.
#include <cmath>
#include <string>

#include "platform/Engine.h"
#include "platform/PreferenceStore.h"
#include "platform/Time.h"

namespace Tavrik::Testing {

struct TestWorld {
    Engine::Engine engine;
    float dt = 1.0f / 60.0f;

    explicit TestWorld(const std::string& sceneName = "Test") {
        Engine::SetPreferences(nullptr);  // fresh in-memory store per test
        engine.RegisterScene(sceneName, [](Engine::Scene&) {});
        engine.LoadScene(sceneName);
    }
    Engine::Scene& scene() { return *engine.ActiveScene(); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine.Step(dt);
    }
    void advance(double seconds) {
        int frames = static_cast<int>(std::ceil(seconds / dt - 1e-6));
        step(frames);
    }
};

}  // namespace Tavrik::Testing
