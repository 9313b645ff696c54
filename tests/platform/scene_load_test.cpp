#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "platform/Log.h"
#include "support/TestWorld.h"

using namespace Tavrik::Engine;
using Tavrik::Testing::TestWorld;

namespace {

std::vector<std::string> g_calls;

struct Tracer : Component {
    std::string name;
    explicit Tracer(std::string n) : name(std::move(n)) {}
    void OnCreate() override { g_calls.push_back(name + ".create"); }
    void OnDisable() override { g_calls.push_back(name + ".disable"); }
    void OnDestroyed() override { g_calls.push_back(name + ".destroyed"); }
};

// Starts the load of the next scene from a component, as the game's flow does.
struct Loader : Component {
    std::shared_ptr<SceneLoad> load;
    void OnFrame() override {
        if (!load) load = Engine::Current()->LoadSceneAsync("Next");
    }
};

}  // namespace

TEST_CASE("an async load reaches 0.9, holds there until allowed, then switches scenes") {
    TestWorld w;
    w.engine.RegisterScene("Next",
                           [](Scene& s) { s.CreateObject("new").AddComponent<Tracer>("new"); });
    g_calls.clear();
    Scene* old = &w.scene();
    Loader& loader = old->CreateObject("loader").AddComponent<Loader>();
    old->CreateObject("old").AddComponent<Tracer>("old");
    Ref<Loader> loaderRef(&loader);
    g_calls.clear();

    w.step();
    std::shared_ptr<SceneLoad> op = loader.load;
    REQUIRE(op);
    op->allowSceneActivation = false;
    CHECK(op->SceneName() == "Next");

    // Progress climbs to 0.9 and never passes it while activation is held back.
    float last = op->Progress();
    CHECK(last >= 0.0f);
    CHECK(last < 0.9f);
    for (int i = 0; i < 30; ++i) {
        w.step();
        CHECK(op->Progress() >= last);
        CHECK(op->Progress() <= 0.9f);
        last = op->Progress();
    }
    CHECK(op->Progress() == doctest::Approx(0.9f));
    CHECK_FALSE(op->IsDone());
    CHECK(w.engine.ActiveScene()->Name() == "Test");
    CHECK(g_calls.empty());

    op->allowSceneActivation = true;
    w.step();
    CHECK(op->IsDone());
    CHECK(op->Progress() == 1.0f);
    CHECK(w.engine.ActiveScene()->Name() == "Next");
    // The new scene is built before the old one goes; the old one's components end.
    CHECK(g_calls == std::vector<std::string>{"new.create", "old.disable", "old.destroyed"});
    CHECK_FALSE(loaderRef);
    CHECK(w.scene().Find("new") != nullptr);
    CHECK(w.scene().Find("old") == nullptr);
}

TEST_CASE(
    "a load that is allowed from the start finishes on its own, an unknown scene does not start") {
    TestWorld w;
    w.engine.RegisterScene("Next", [](Scene&) {});
    RecordingLogSink log;
    CHECK(w.engine.LoadSceneAsync("Nowhere") == nullptr);
    CHECK(log.Contains("Nowhere"));

    std::shared_ptr<SceneLoad> op = w.engine.LoadSceneAsync("Next");
    REQUIRE(op);
    CHECK(op->Progress() == 0.0f);
    int frames = 0;
    while (!op->IsDone() && frames < 100) {
        w.step();
        ++frames;
    }
    CHECK(op->IsDone());
    CHECK(frames > 1);  // asynchronous: not inside the first frame
    CHECK(w.engine.ActiveScene()->Name() == "Next");
}

namespace {
// Reloads its own scene at once from inside a frame, as a restart button might.
struct Restarter : Component {
    bool done = false;
    void OnFrame() override {
        if (done) return;
        done = true;
        Engine::Current()->LoadScene("Test");
        g_calls.push_back("after-load-call");
    }
    void OnDestroyed() override { g_calls.push_back("restarter.destroyed"); }
};
}  // namespace

TEST_CASE("loading a scene at once from inside a frame waits for the frame to end") {
    TestWorld w;
    g_calls.clear();
    w.scene().CreateObject("r").AddComponent<Restarter>();
    w.step();
    // The call returns into a live component; the scene changes after the frame.
    CHECK(g_calls == std::vector<std::string>{"after-load-call", "restarter.destroyed"});
    CHECK(w.scene().ObjectCount() == 0);
    w.step();
}
