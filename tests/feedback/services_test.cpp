/*
 * Tests the service layer directly, without adapters or a game scene: settings parsing, the
 * publisher SDK's readiness, GameAnalytics, Facebook and the haptics record. Requests such as
 * Initialize and Init are answered on a later frame, so a TestWorld has to be stepped between
 * asking and checking. The services keep static state, which the fixture and explicit resets keep
 * apart. Callbacks capture local variables and are removed before those go out of scope where the
 * service keeps them.
 */
#include <doctest/doctest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/ServicesFixture.h"
#include "support/TestWorld.h"

using namespace Tavrik;
using Services::AnalyticsSettings;
using Services::Oravel;
using Tavrik::Testing::ServicesFixture;
using Tavrik::Testing::TestWorld;

TEST_CASE("analytics settings: the shipped file configures every service") {
    Engine::RecordingLogSink log;
    // Loaded again with the log recorder already listening, so that a complaint about a missing
    // value would be seen.
    AnalyticsSettings::Reload();
    const AnalyticsSettings& s = AnalyticsSettings::Get();
    CHECK_FALSE(s.standardProjectId.empty());
    CHECK_FALSE(s.gaGameKey.empty());
    CHECK_FALSE(s.gaSecretKey.empty());
    CHECK_FALSE(s.facebookAppId.empty());
    CHECK_FALSE(s.facebookClientToken.empty());
    CHECK_FALSE(s.oravelGameId.empty());
    CHECK(log.Lines().empty());
    AnalyticsSettings::Reload();
}

TEST_CASE("analytics settings: bad files give empty values and name what is missing") {
    struct Row {
        const char* text;
        const char* expectLine;  // a log line containing this
        bool gaKeyPresent;
        float delay;
    };
    // The first two rows fail as a whole, the rest only in part. A secret key given as the number
    // 7 counts as not set while the game key beside it is kept, and a delay of -3 falls back to 0.
    const Row rows[] = {
        {"not json", "is not valid JSON", false, 0},
        {"[1,2]", "is not a JSON object", false, 0},
        {R"({"gameAnalytics":{"gameKey":"k1","secretKey":7}})",
         "gameAnalytics.secretKey is not set", true, 0},
        {R"({"gameAnalytics":{"gameKey":"k1"},"oravel":{"readyDelaySeconds":-3}})",
         "readyDelaySeconds out of range", true, 0},
        {R"({"oravel":{"readyDelaySeconds":0.25}})", "facebook.appId is not set", false, 0.25f},
    };
    for (const Row& r : rows) {
        CAPTURE(r.text);
        Engine::RecordingLogSink log;
        AnalyticsSettings s = AnalyticsSettings::Parse(r.text);
        CHECK(log.Contains(r.expectLine));
        // Compares two booleans, so the row also fails if a key turns up where none is expected.
        CHECK((s.gaGameKey == "k1") == r.gaKeyPresent);
        CHECK(s.oravelReadyDelaySeconds == doctest::Approx(r.delay));
        // A value that is present is never echoed into the log.
        CHECK_FALSE(log.Contains("k1"));
    }
}

TEST_CASE("Oravel reports ready at the start of the frame after the request, or after its delay") {
    struct Row {
        float delay;
        int framesBeforeReady;  // whole frames of 1/60 s stepped before IsReady turns true
    };
    // A delay of 0.1 s is 6 frames at 60 per second and 0.5 s is 30. With no delay it still takes
    // one frame, because the report is never given inside the request.
    const Row rows[] = {{0.0f, 1}, {0.1f, 6}, {0.5f, 30}};
    for (const Row& r : rows) {
        CAPTURE(r.delay);
        TestWorld w;
        ServicesFixture f;
        Oravel::SetReadyDelay(r.delay);
        int calls = 0;
        // The address serves as the owner's key, by which the callback is removed at the end of
        // the row.
        Oravel::AddReadyCallback(&calls, [&calls] { ++calls; });
        Oravel::Initialize();
        CHECK_FALSE(Oravel::IsReady());
        int frames = 0;
        // The limit ends the loop if the SDK never becomes ready, so the test fails instead of
        // hanging.
        while (!Oravel::IsReady() && frames < 200) {
            w.step();
            ++frames;
        }
        CHECK(frames == r.framesBeforeReady);
        CHECK(calls == 1);
        // More frames after the report show that it is given once and not on every frame while
        // ready.
        w.step(5);
        CHECK(calls == 1);
        Oravel::RemoveReadyCallbacks(&calls);
    }
}

TEST_CASE("Oravel: repeated requests, late callbacks, removed callbacks and a dead engine") {
    ServicesFixture f;
    int a = 0, b = 0;
    {
        TestWorld w;
        Oravel::AddReadyCallback(&a, [&a] { ++a; });
        Oravel::Initialize();
        Oravel::Initialize();  // pending: one report for both
        w.step();
        CHECK(a == 1);

        // Once ready, a new request reports again, so a late listener hears it.
        Oravel::AddReadyCallback(&b, [&b] { ++b; });
        // Removed before the new request, so the first counter stays at 1 while the second
        // listener gets its report.
        Oravel::RemoveReadyCallbacks(&a);
        Oravel::Initialize();
        w.step();
        CHECK(a == 1);
        CHECK(b == 1);
        Oravel::RemoveReadyCallbacks(&b);
    }

    // The engine that held a pending report is gone: a request on the next one works.
    Oravel::Reset();
    {
        TestWorld w;
        // Asked for but never stepped: this world ends with the report pending, and the next
        // request must not be taken for a repeat of it.
        Oravel::Initialize();
    }
    TestWorld w2;
    Oravel::AddReadyCallback(&a, [&a] { ++a; });
    Oravel::Initialize();
    w2.step();
    CHECK(Oravel::IsReady());
    // One report from the first world and one from this one; the world that was never stepped
    // added none.
    CHECK(a == 2);
    Oravel::RemoveReadyCallbacks(&a);
}

TEST_CASE("Oravel notifications: dropped until ready, then recorded with the level") {
    TestWorld w;
    ServicesFixture f;
    // Sent before the request, and the failed level below while it is pending. Neither shows up in
    // the list, so being initialised is not enough.
    Oravel::NotifyLevelStarted(3);
    Oravel::Initialize();
    Oravel::NotifyLevelFailed(3);
    w.step();
    Oravel::NotifyLevelCompleted(3);
    Oravel::NotifyLevelStarted(4);
    CHECK(f.analytics.Summary("oravel") == std::vector<std::string>{"initialize", "ready",
                                                                    "level_completed level=3",
                                                                    "level_started level=4"});
    CHECK(f.SecretsKept());
}

TEST_CASE("Oravel without a game id still becomes ready, so the game can boot") {
    TestWorld w;
    ServicesFixture f(AnalyticsSettings{});
    Oravel::Initialize();
    w.step();
    CHECK(Oravel::IsReady());
    Oravel::NotifyLevelStarted(1);
    Oravel::NotifyLevelStarted(2);
    // Readiness is reported as usual, while both notifications are missing from the record.
    CHECK(f.analytics.Summary("oravel") == std::vector<std::string>{"initialize", "ready"});
    // Two notifications were dropped but the reason is logged a single time.
    CHECK(f.log.Count("Oravel: no game id in the analytics settings; notifications are dropped") ==
          1);
}

TEST_CASE("GameAnalytics and the Facebook SDK need their keys") {
    TestWorld w;
    ServicesFixture f(AnalyticsSettings{});
    Services::GameAnalytics::Initialize();
    Services::GameAnalytics::NewProgressionEvent(Services::GAProgressionStatus::Start, "1");
    int inits = 0;
    Services::FacebookSdk::Init([&inits] { ++inits; });
    w.step();
    Services::FacebookSdk::ActivateApp();
    CHECK_FALSE(Services::GameAnalytics::IsInitialized());
    CHECK_FALSE(Services::FacebookSdk::IsInitialized());
    // A callback given to an SDK that cannot start is not called, so code must not wait for it to
    // go on.
    CHECK(inits == 0);
    CHECK(f.analytics.Records().empty());
    CHECK(f.log.Contains("GameAnalytics: game key or secret key missing"));
    CHECK(f.log.Contains("FacebookSdk: app id or client token missing"));
}

TEST_CASE("the Facebook SDK initialises on the next frame and then calls each waiting callback") {
    TestWorld w;
    ServicesFixture f;
    int inits = 0;
    Services::FacebookSdk::Init([&inits] { ++inits; });
    Services::FacebookSdk::Init([&inits] { ++inits; });
    CHECK_FALSE(Services::FacebookSdk::IsInitialized());
    w.step();
    CHECK(Services::FacebookSdk::IsInitialized());
    // Two requests before the frame lead to one initialisation, yet each callback is called; the
    // extra frames must not call them again.
    CHECK(inits == 2);
    w.step(3);
    CHECK(inits == 2);
    CHECK(f.analytics.Summary("facebook") == std::vector<std::string>{"initialize"});
}

TEST_CASE("haptics clamps each emphasis into 0..1 and keeps a bounded record") {
    ServicesFixture f;
    Services::Haptics::PlayEmphasis(1.5f, -0.2f);
    // NaN fails every ordinary comparison, so a plain clamp could let it through; it has to end up
    // as 0.
    Services::Haptics::PlayEmphasis(0.5f, std::numeric_limits<float>::quiet_NaN());
    const auto& rec = Services::Haptics::Recorded();
    REQUIRE(rec.size() == 2);
    CHECK(rec[0].amplitude == 1.0f);
    CHECK(rec[0].frequency == 0.0f);
    CHECK(rec[1].amplitude == 0.5f);
    CHECK(rec[1].frequency == 0.0f);

    // Plays three times as many as the record may hold, with amplitudes running through 0.0 to 0.9
    // so that the last one can be recognised.
    for (size_t i = 0; i < 3 * Services::Haptics::kMaxRecorded; ++i)
        Services::Haptics::PlayEmphasis(static_cast<float>(i % 10) / 10.0f, 0.1f);
    // Only an upper bound is checked, which leaves the service free to drop old entries one by one
    // or in batches.
    CHECK(Services::Haptics::Recorded().size() <= Services::Haptics::kMaxRecorded);
    // The newest stays.
    size_t last = 3 * Services::Haptics::kMaxRecorded - 1;
    // The expected value follows from the last index: if the limit were 100, that would be 299,
    // whose last digit gives 0.9.
    CHECK(Services::Haptics::Recorded().back().amplitude ==
          doctest::Approx(static_cast<float>(last % 10) / 10.0f));
}
