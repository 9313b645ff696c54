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
    // Five steps of preparation, one a frame (no time for more in a slice).
    w.engine.RegisterScene(
        "Next", [](Scene& s) { s.CreateObject("new").AddComponent<Tracer>("new"); },
        [](ScenePreparation& p) {
            for (int i = 0; i < 5; ++i)
                p.Add("step", [] { return false; });
        });
    w.engine.SetPreparationBudget(0);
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
// A scene whose preparation records its steps ("a" once, "b" three calls) and whose
// builder records itself after them.
int g_fills = 0;  // preparations filled

void RegisterPrepared(TestWorld& w) {
    g_fills = 0;
    w.engine.RegisterScene(
        "Next",
        [](Scene& s) {
            g_calls.push_back("build");
            s.CreateObject("new").AddComponent<Tracer>("new");
        },
        [](ScenePreparation& p) {
            ++g_fills;
            p.Add("a", [] {
                g_calls.push_back("a");
                return false;
            });
            p.Add("b", [n = 0]() mutable {
                g_calls.push_back("b");
                return ++n < 3;
            });
        });
}
}  // namespace

TEST_CASE("a scene prepared ahead makes its steps between frames and builds nothing until loaded") {
    TestWorld w;
    g_calls.clear();
    RegisterPrepared(w);
    CHECK(w.engine.PreparationProgress("Next") == 0.0f);
    RecordingLogSink log;
    CHECK_FALSE(w.engine.PrepareScene("Nowhere"));
    CHECK(log.Contains("Nowhere"));

    CHECK(g_fills == 0);  // registered, not started
    REQUIRE(w.engine.PrepareScene("Next"));
    CHECK(w.engine.PrepareScene("Next"));  // asked again: the same preparation
    CHECK(g_fills == 1);
    // The engine's first frame is shown without any of it.
    w.step();
    CHECK(g_calls.empty());
    w.step();
    CHECK(g_calls == std::vector<std::string>{"a", "b", "b", "b"});
    CHECK(w.engine.PreparationProgress("Next") == 1.0f);
    CHECK(w.engine.ActiveScene()->Name() == "Test");
    w.step(3);
    CHECK(g_calls.size() == 4);  // done steps are never called again

    // Prepared: the load is over in its first frame, and activated in the next.
    std::shared_ptr<SceneLoad> op = w.engine.LoadSceneAsync("Next");
    REQUIRE(op);
    op->allowSceneActivation = false;
    w.step();
    CHECK(op->Progress() == 0.9f);
    CHECK(w.engine.ActiveScene()->Name() == "Test");
    op->allowSceneActivation = true;
    w.step();
    CHECK(w.engine.ActiveScene()->Name() == "Next");
    CHECK(g_calls == std::vector<std::string>{"a", "b", "b", "b", "build", "new.create"});
    // The preparation went with the build: another load would prepare again.
    CHECK(w.engine.PreparationProgress("Next") == 0.0f);
}

TEST_CASE("a load waiting for a scene's preparation has the rest made in the next slice") {
    TestWorld w;
    w.engine.SetPreparationBudget(0);  // one call a slice while nobody waits
    g_calls.clear();
    RegisterPrepared(w);
    REQUIRE(w.engine.PrepareScene("Next"));
    w.step(2);  // the first frame makes nothing, the second one call
    CHECK(g_calls == std::vector<std::string>{"a"});
    std::shared_ptr<SceneLoad> op = w.engine.LoadSceneAsync("Next");
    REQUIRE(op);
    op->allowSceneActivation = false;
    w.step();
    CHECK(g_calls == std::vector<std::string>{"a", "b", "b", "b"});
    CHECK(op->Progress() == 0.9f);
    CHECK(w.engine.ActiveScene()->Name() == "Test");
}

TEST_CASE("a scene built before its preparation ends makes the rest first, each step once") {
    struct Case {
        const char* name;
        int framesPrepared;  // frames stepped after PrepareScene, one call a frame; -1: never asked
    };
    const Case cases[] = {
        {"never prepared", -1}, {"prepared for no frame", 0}, {"halfway", 3}, {"fully", 10}};
    for (const Case& c : cases) {
        CAPTURE(c.name);
        TestWorld w;
        w.engine.SetPreparationBudget(0);
        g_calls.clear();
        RegisterPrepared(w);
        if (c.framesPrepared >= 0) {
            REQUIRE(w.engine.PrepareScene("Next"));
            w.step(c.framesPrepared);
        }
        REQUIRE(w.engine.LoadScene("Next"));
        CHECK(g_calls == std::vector<std::string>{"a", "b", "b", "b", "build", "new.create"});
    }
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
