/*
 * Runs an engine frame by frame and checks when the run ends and what the clock reports. The first
 * case lets HeadlessLoop do the stepping while a component counts frames inside the scene, so the
 * loop's return value, the component and Time must agree. The second calls Step directly to see
 * how odd frame times are bounded.
 */
#include <doctest/doctest.h>

#include <limits>

#include "platform/Engine.h"
#include "platform/Time.h"
#include "platform/backends/headless/HeadlessLoop.h"

using namespace Tavrik::Engine;

namespace {

// Asks the engine to quit in its `quitAt`th frame, and notes the frame times it saw.
struct Quitter : Component {
    int quitAt = -1;
    int frames = 0;
    float lastDelta = 0;
    void OnFrame() override {
        // Counted before the comparison, so frames are numbered from 1 and a quitAt of -1 never
        // matches.
        ++frames;
        lastDelta = Time::DeltaTime();
        if (frames == quitAt) Engine::Current()->Quit();
    }
};

}  // namespace

TEST_CASE("a headless run steps a fixed frame time until a frame limit, a stop or a quit") {
    struct Case {
        const char* name;
        // Negative means no limit, so those rows end by a quit or the stop predicate.
        int64_t maxFrames;
        int quitAt;
        int stopAfter;  // the stop predicate says yes before this frame; -1: never
        uint64_t expectedFrames;
    };
    const Case cases[] = {
        {"frame limit", 25, -1, -1, 25},         {"zero frames", 0, -1, -1, 0},
        {"quit from a component", -1, 7, -1, 7}, {"quit before the limit", 100, 3, -1, 3},
        {"stop predicate", -1, -1, 12, 12},
    };
    for (const Case& c : cases) {
        std::string name = c.name;
        CAPTURE(name);
        Engine engine;
        Quitter* q = nullptr;
        engine.RegisterScene("S", [&](Scene& s) {
            q = &s.CreateObject("q").AddComponent<Quitter>();
            q->quitAt = c.quitAt;
        });
        engine.LoadScene("S");
        int asked = 0;
        HeadlessLoop loop(0.025f);
        // With stopAfter 12 the predicate says no while asked is 0 to 11 and yes on the 13th call,
        // after 12 frames.
        uint64_t ran = loop.Run(engine, c.maxFrames,
                                [&] { return c.stopAfter >= 0 && asked++ >= c.stopAfter; });
        CHECK(ran == c.expectedFrames);
        CHECK(q->frames == static_cast<int>(c.expectedFrames));
        CHECK(Time::FrameCount() == c.expectedFrames);
        // With no frames run, lastDelta still holds its initial 0.
        if (ran > 0) CHECK(q->lastDelta == 0.025f);
        CHECK(Time::TimeSinceStart() == doctest::Approx(0.025 * static_cast<double>(ran)));
    }
}

TEST_CASE("a frame lasts at most the longest frame time, and a bad clock reading counts as none") {
    struct Case {
        float dt;
        float expected;
    };
    const Case cases[] = {
        {1.0f / 60.0f, 1.0f / 60.0f},
        {5.0f, Engine::kMaxFrameTime},  // a stall does not teleport the game
        {std::numeric_limits<float>::infinity(), Engine::kMaxFrameTime},
        {-0.5f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Case& c : cases) {
        CAPTURE(c.dt);
        // Time is read through static calls, so a count of 1 in each row also shows that its
        // totals start over with a new engine.
        Engine engine;
        engine.RegisterScene("S", [](Scene&) {});
        engine.LoadScene("S");
        engine.Step(c.dt);
        CHECK(Time::DeltaTime() == c.expected);
        CHECK(Time::UnscaledDeltaTime() == c.expected);
        CHECK(Time::TimeSinceStart() == doctest::Approx(c.expected));
        CHECK(Time::FrameCount() == 1);
    }
}
