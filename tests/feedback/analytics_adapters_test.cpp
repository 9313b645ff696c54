/*
 * Raises level events on the hub of a full game scene and checks what each analytics channel
 * recorded and which lines the adapters logged. Data runs from the hub or the AnalyticsManager
 * through an adapter to its service, and ends in per-channel summaries that the world's services
 * fixture holds. Order matters: the scene has to step before play begins, and the publisher SDK
 * must be made ready before it takes level notifications. Each case builds its own world, because
 * the summaries accumulate for as long as a world is in use.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "feedback/AnalyticsFacebook.h"
#include "feedback/AnalyticsGA.h"
#include "feedback/AnalyticsManager.h"
#include "feedback/AnalyticsOravel.h"
#include "support/GameSceneWorld.h"

using namespace Tavrik;
using Strings = std::vector<std::string>;
using Tavrik::Testing::GameSceneWorld;

namespace {

// One hub event with the exact log line and event summary that each of the two adapters must
// leave. A summary is the event name followed by key=value pairs in alphabetical key order, so
// adding a field to an event changes these strings.
struct HubRow {
    const char* name;
    std::function<void(LevelController&)> raise;
    const char* gaLog;
    const char* gaEvent;
    const char* oravelLog;
    const char* oravelEvent;
};

// The level number 12 in these strings is the one the test writes into the game data before
// raising the event; the two must change together.
const HubRow kHubRows[] = {
    {"first touch", [](LevelController& h) { h.FirstTouchOccured(); },
     "<color='blue'>GA -> OnStartGame</color>", "progression progression01=12 status=Start",
     "<color='blue'>Oravel -> OnStartGame</color>", "level_started level=12"},
    {"level failed", [](LevelController& h) { h.FailLevel(); },
     "<color='orange'>GA -> OnLevelFailed</color>", "progression progression01=12 status=Fail",
     "<color='orange'>Oravel -> OnLevelFailed</color>", "level_failed level=12"},
    {"level completed", [](LevelController& h) { h.CompleteLevel(); },
     "<color='green'>GA -> OnLevelCompleted</color>",
     "progression progression01=12 status=Complete",
     "<color='green'>Oravel -> OnLevelCompleted</color>", "level_completed level=12"},
};

// What one hub event left on the GameAnalytics and publisher channels.
Strings Progression(const GameSceneWorld& g) {
    Strings s = g.services.analytics.Summary("gameanalytics");
    // Initialisation is recorded on the same channel as the progression events. It is taken out
    // here so that callers can compare against the level events alone, however often the service
    // was started.
    s.erase(std::remove(s.begin(), s.end(), "initialize"), s.end());
    return s;
}
Strings Notifications(const GameSceneWorld& g) {
    Strings s = g.services.analytics.Summary("oravel");
    // Two entries are filtered here because the publisher SDK records both the request and the
    // moment it becomes ready. The result is therefore the same list shape for a ready and an
    // unready SDK.
    s.erase(std::remove_if(s.begin(), s.end(),
                           [](const std::string& e) { return e == "initialize" || e == "ready"; }),
            s.end());
    return s;
}

}  // namespace

TEST_CASE("each hub event reaches GameAnalytics, and the publisher SDK only when it is ready") {
    for (const HubRow& row : kHubRows) {
        for (bool ready : {true, false}) {
            CAPTURE(row.name);
            CAPTURE(ready);
            // A new world for each of the six combinations, three events by two readiness states,
            // so that readiness and recorded events do not carry over.
            GameSceneWorld g;
            g.step();  // first frames: the game is playing level 1
            if (ready) g.MakeOravelReady();
            // Written after the step, which started level 1, so an adapter that remembered the
            // number from the start of play would report 1 and fail.
            g.datas().nLevelNumber = 12;
            // Setup writes log lines of its own; clearing them last makes the counts below cover
            // just the raised event.
            g.services.log.Clear();

            row.raise(g.hub());

            // The whole list is compared, so a duplicate or an extra event fails just as a missing
            // one does.
            CHECK(Progression(g) == Strings{row.gaEvent});
            CHECK(g.services.log.Count(row.gaLog) == 1);
            if (ready) {
                CHECK(Notifications(g) == Strings{row.oravelEvent});
                CHECK(g.services.log.Count(row.oravelLog) == 1);
            } else {
                CHECK(Notifications(g).empty());
                // Searching for the shared prefix catches a line for the wrong event as well as
                // the expected one.
                CHECK_FALSE(g.services.log.Contains("Oravel ->"));
            }
            CHECK(g.services.SecretsKept());
        }
    }
}

TEST_CASE("a disabled adapter reports nothing; enabled again it reports once") {
    GameSceneWorld g;
    g.step();
    g.MakeOravelReady();
    auto* ga = AnalyticsGA::Instance();
    auto* oravel = AnalyticsOravel::Instance();
    REQUIRE(ga);
    REQUIRE(oravel);

    ga->SetEnabled(false);
    oravel->SetEnabled(false);
    // Raised while both adapters are off; the lists checked at the end show that it is dropped and
    // not held back for later.
    g.hub().FirstTouchOccured();
    CHECK(Progression(g).empty());
    CHECK(Notifications(g).empty());

    ga->SetEnabled(true);
    oravel->SetEnabled(true);
    g.hub().FailLevel();
    // Had the earlier first touch been queued, a Start entry would stand before this one. The
    // level is 1 because this case leaves the number the scene began with.
    CHECK(Progression(g) == Strings{"progression progression01=1 status=Fail"});
    CHECK(Notifications(g) == Strings{"level_failed level=1"});
}

TEST_CASE("a first touch before the publisher SDK is ready is lost; the completion later is not") {
    GameSceneWorld g;
    g.step();
    g.hub().FirstTouchOccured();
    g.MakeOravelReady();
    g.hub().CompleteLevel();
    CHECK(Notifications(g) == Strings{"level_completed level=1"});
    // GameAnalytics holds both events since it does not wait for the publisher SDK: readiness
    // gates one channel, not the hub event itself.
    CHECK(Progression(g) == Strings{"progression progression01=1 status=Start",
                                    "progression progression01=1 status=Complete"});
}

TEST_CASE("the standard events: sent only while the manager is switched on") {
    // One manager call and the summary it must produce. The calls differ in argument types, so
    // each is wrapped in a function that takes the manager.
    struct Row {
        const char* name;
        std::function<void(AnalyticsManager&)> call;
        const char* expect;
    };
    const Row rows[] = {
        {"win screen", [](AnalyticsManager& m) { m.ScreenVisit(Services::ScreenName::Win); },
         "screen_visit screen_name=Win"},
        {"lose screen", [](AnalyticsManager& m) { m.ScreenVisit(Services::ScreenName::Lose); },
         "screen_visit screen_name=Lose"},
        {"level fail", [](AnalyticsManager& m) { m.LevelFail(12); }, "level_fail level_index=12"},
        {"level complete", [](AnalyticsManager& m) { m.LevelComplete(7); },
         "level_complete level_index=7"},
        {"ad offer",
         [](AnalyticsManager& m) {
             // The arguments go in as rewarded, network, placement, but the summary lists them by
             // key name, which puts rewarded last.
             m.AdOffer(true, Services::AdvertisingNetwork::EngineAds, "OfferDoubleCoins");
         },
         "ad_offer network=78 placement_id=OfferDoubleCoins rewarded=true"},
        {"tutorial step", [](AnalyticsManager& m) { m.TutorialComplete(3, "intro"); },
         "tutorial_step step_index=3 tutorial_id=intro"},
        {"push click", [](AnalyticsManager& m) { m.PushNotificationEnable("m1"); },
         "push_notification_click message_id=m1"},
        {"user signup",
         [](AnalyticsManager& m) { m.AchievementUnlocked(Services::AuthorizationNetwork::Device); },
         "user_signup authorization_network=Device"},
        {"extra data",
         [](AnalyticsManager& m) {
             // Extra data is a map of its own, and it appears in the summary as JSON text under
             // the single key event_data.
             m.GameStart({{"k", 1}});
         },
         "game_start event_data={\"k\":1}"},
    };
    for (const Row& row : rows) {
        for (bool on : {true, false}) {
            CAPTURE(row.name);
            CAPTURE(on);
            GameSceneWorld g;
            AnalyticsManager* m = AnalyticsManager::Instance();
            REQUIRE(m);
            CHECK(m->bIsEnabled);  // the game scene switches it on
            m->bIsEnabled = on;
            g.step();
            g.MakeOravelReady();
            g.hub().FailLevel();  // the other channels go on regardless
            // The failed level reports through the manager too; only the call's own
            // event is looked at here.
            size_t before = g.services.analytics.Summary("standard").size();
            row.call(*m);
            Strings standard = g.services.analytics.Summary("standard");
            // Cuts off what was there before the call: with one earlier entry, a list of two
            // shrinks to the one the call added.
            standard.erase(standard.begin(),
                           standard.begin() + static_cast<std::ptrdiff_t>(before));
            if (on)
                CHECK(standard == Strings{row.expect});
            else
                CHECK(standard.empty());
            // Checked for both switch positions, which shows that the manager's switch has no hold
            // over the GameAnalytics and publisher adapters.
            CHECK(Progression(g) == Strings{"progression progression01=1 status=Fail"});
            CHECK(Notifications(g) == Strings{"level_failed level=1"});
        }
    }
}

TEST_CASE("Facebook: activation after the SDK is up, and again on every resume") {
    GameSceneWorld g;
    g.step();  // first frame: init requested
    CHECK(g.services.analytics.Summary("facebook").empty());
    g.step();  // initialised: the callback reports activation
    CHECK(g.services.analytics.Summary("facebook") == Strings{"initialize", "activate_app"});

    g.world.engine.SetAppPaused(true);
    // Still two entries: going into the background reports nothing, only coming back does.
    CHECK(g.services.analytics.Summary("facebook").size() == 2);
    g.world.engine.SetAppPaused(false);
    CHECK(g.services.analytics.Summary("facebook") ==
          Strings{"initialize", "activate_app", "activate_app"});
}

TEST_CASE("Facebook: a resume before the SDK is up reuses the one callback") {
    GameSceneWorld g;
    g.step();
    g.world.engine.SetAppPaused(true);
    g.world.engine.SetAppPaused(false);  // a second Init with the same callback
    CHECK(Services::FacebookSdk::InitCalls() == 2);
    g.step();
    // Both requests wait for the same initialisation, so it is recorded once, while the callback
    // runs once per request and gives two activations.
    CHECK(g.services.analytics.Summary("facebook") ==
          Strings{"initialize", "activate_app", "activate_app"});
}

TEST_CASE("GameAnalytics is initialised at creation and again on each resume") {
    GameSceneWorld g;
    CHECK(Services::GameAnalytics::IsInitialized());
    CHECK(Services::GameAnalytics::InitializeCalls() == 1);
    g.step();
    g.world.engine.SetAppPaused(true);
    CHECK(Services::GameAnalytics::InitializeCalls() == 1);
    g.world.engine.SetAppPaused(false);
    CHECK(Services::GameAnalytics::InitializeCalls() == 2);
    // The service was asked twice but recorded one initialisation, so a repeated request must stay
    // harmless and leave no second entry.
    CHECK(g.services.analytics.Summary("gameanalytics") == Strings{"initialize"});
}

TEST_CASE("unconfigured services drop their events but the game plays on") {
    // Default settings carry no keys or ids, which is how a build without a settings file would
    // look to the services.
    GameSceneWorld g{Services::AnalyticsSettings{}};
    g.step(2);
    g.MakeOravelReady();
    g.hub().FirstTouchOccured();
    AnalyticsManager::Instance()->LevelFail(1);
    CHECK(g.services.analytics.Summary("gameanalytics").empty());
    CHECK(g.services.analytics.Summary("standard").empty());
    CHECK(g.services.analytics.Summary("facebook").empty());
    CHECK(Notifications(g).empty());
    // The adapters still log their lines.
    CHECK(g.services.log.Count("<color='blue'>GA -> OnStartGame</color>") == 1);
    // The SDK did become ready, so the adapter goes ahead and logs; the missing id stops the
    // notification further down, inside the service.
    CHECK(g.services.log.Count("<color='blue'>Oravel -> OnStartGame</color>") == 1);
}
