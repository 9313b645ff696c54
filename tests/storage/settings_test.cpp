/*
 * Checks how the player's settings are stored and announced. A table describes six switches by
 * key, default, getter, setter and event, so the same checks run over each of them; the player's
 * name and the reduced motion start have tests of their own. The tests count on a new Settings
 * beginning with empty preferences, which is why the loops build one for each row.
 */
#include <doctest/doctest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/PreferenceStore.h"
#include "platform/Scene.h"
#include "storage/GameSettingsManager.h"
#include "storage/ReducedMotionSetting.h"
#include "support/TestWorld.h"

using namespace Tavrik;
using Engine::Preferences;

namespace {

// The manager belongs to the world's scene; gs only points at it and is good for as long as this
// struct lives.
struct Settings {
    Testing::TestWorld world;
    GameSettingsManager* gs;
    Settings() { gs = &world.scene().CreateObject("Settings").AddComponent<GameSettingsManager>(); }
};

struct Switch {
    const char* key;
    int def;
    std::function<int(GameSettingsManager&)> get;
    std::function<void(GameSettingsManager&, int)> set;
    // Must hand back the manager's own event. The lambdas below spell out the reference in their
    // return type because a plain lambda would try to return a copy, and a subscription to a copy
    // would never hear anything.
    std::function<Engine::Event<void()>&(GameSettingsManager&)> changed;
};

// Built once, on the first call. The rows hold no manager but are given one each time, so they
// work with every new Settings.
const std::vector<Switch>& Switches() {
    static const std::vector<Switch> rows = {
        {"MusicEnabled", 1, [](GameSettingsManager& g) { return g.GetMusicIsEnabled(); },
         [](GameSettingsManager& g, int v) { g.SetMusicIsEnabled(v); },
         [](GameSettingsManager& g) -> Engine::Event<void()>& {
             return g.OnMusicActivationChanged;
         }},
        {"SfxEnabled", 1, [](GameSettingsManager& g) { return g.GetSoundFxIsEnabled(); },
         [](GameSettingsManager& g, int v) { g.SetSoundFxIsEnabled(v); },
         [](GameSettingsManager& g) -> Engine::Event<void()>& { return g.OnSfxActivationChanged; }},
        {"RemainderEnabled", 1, [](GameSettingsManager& g) { return g.GetRemainderIsEnabled(); },
         [](GameSettingsManager& g, int v) { g.SetRemainderIsEnabled(v); },
         [](GameSettingsManager& g) -> Engine::Event<void()>& {
             return g.OnRemainderActivationChanged;
         }},
        {"VibrationEnabled", 1, [](GameSettingsManager& g) { return g.GetVibrationIsEnabled(); },
         [](GameSettingsManager& g, int v) { g.SetVibrationIsEnabled(v); },
         [](GameSettingsManager& g) -> Engine::Event<void()>& {
             return g.OnVibrationActivationChanged;
         }},
        {"ReducedMotionEnabled", 0,
         [](GameSettingsManager& g) { return g.GetReducedMotionIsEnabled(); },
         [](GameSettingsManager& g, int v) { g.SetReducedMotionIsEnabled(v); },
         [](GameSettingsManager& g) -> Engine::Event<void()>& { return g.OnReducedMotionChanged; }},
        {"UsageAgreementAccepted", 0,
         [](GameSettingsManager& g) { return g.GetUsageAgreementAccepted(); },
         [](GameSettingsManager& g, int v) { g.SetUsageAgreementAccepted(v); },
         [](GameSettingsManager& g) -> Engine::Event<void()>& {
             return g.OnUsageAgreementAcceptanceChanged;
         }},
    };
    return rows;
}

}  // namespace

TEST_CASE("a switch set to what it already reads writes nothing; a change stores, then announces") {
    for (const Switch& sw : Switches()) {
        INFO(sw.key);
        Settings s;
        GameSettingsManager& g = *s.gs;
        std::vector<int> heard;  // the value handlers read back
        // The handler reads the value through the getter instead of just counting. If the event
        // came before the store, the old value would land in the list.
        sw.changed(g).Subscribe(&heard, [&] { heard.push_back(sw.get(g)); });

        CHECK(sw.get(g) == sw.def);
        sw.set(g, sw.def);  // the default already reads this way
        CHECK_FALSE(Preferences().HasKey(sw.key));
        CHECK(heard.empty());

        // Flips the default: 1 gives 0 and 0 gives 1.
        int other = 1 - sw.def;
        sw.set(g, other);
        // The fallback of -1 tells a stored 0 from a key that was never written.
        CHECK(Preferences().GetInt(sw.key, -1) == other);
        CHECK(heard == std::vector<int>{other});
        sw.set(g, other);
        CHECK(heard.size() == 1);

        sw.set(g, 5);  // any other int is a change too
        CHECK(heard == std::vector<int>{other, 5});
        // Back to the default, but from 5, so it counts as a change. For a switch that starts at 1
        // the list is now 0, 5, 1.
        sw.set(g, sw.def);
        CHECK(heard == std::vector<int>{other, 5, sw.def});
    }
}

// All the handlers write into one list, which is compared after every single change, so a stray
// event from another switch fails at the switch that caused it.
TEST_CASE("only a switch's own event fires when it changes") {
    Settings s;
    GameSettingsManager& g = *s.gs;
    std::vector<std::string> heard;
    for (const Switch& sw : Switches())
        sw.changed(g).Subscribe(&heard, [&heard, key = sw.key] { heard.emplace_back(key); });
    std::vector<std::string> expected;
    for (const Switch& sw : Switches()) {
        sw.set(g, 1 - sw.def);
        expected.emplace_back(sw.key);
        CHECK(heard == expected);
    }
}

TEST_CASE("a fresh install reads the name Player; an empty name stores Player") {
    Settings s;
    GameSettingsManager& g = *s.gs;
    CHECK(g.GetPlayerName() == "Player");
    // Reading the name gives the default without storing it.
    CHECK_FALSE(Preferences().HasKey("PlayerName"));
    g.SetPlayerName("Ana");
    CHECK(Preferences().GetString("PlayerName") == "Ana");
    g.SetPlayerName("");
    CHECK(Preferences().GetString("PlayerName") == "Player");
    CHECK(g.GetPlayerName() == "Player");
}

// The system's wish counts only while nothing is stored. With 0 stored and the system asking for
// reduced motion, the answer stays off.
TEST_CASE("reduced motion follows the system on a first start only, then the player's switch") {
    struct Row {
        int stored;  // -1: no value yet
        bool system;
        bool on;
    };
    for (Row r :
         {Row{-1, true, true}, Row{-1, false, false}, Row{0, true, false}, Row{1, false, true}}) {
        CAPTURE(r.stored);
        CAPTURE(r.system);
        Settings s;
        if (r.stored >= 0) Preferences().SetInt(ReducedMotionSetting::kKey, r.stored);
        CHECK(ReducedMotionSetting::FollowSystemOnFirstStart(r.system) == r.on);
        // The first start also writes its answer down, even when it is off: 0 is expected here,
        // not the -1 of a missing key. That stored value is what makes the later call ignore the
        // system.
        CHECK(Preferences().GetInt(ReducedMotionSetting::kKey, -1) == (r.on ? 1 : 0));
        CHECK(ReducedMotionSetting::Stored() == r.on);
        // The manager and ReducedMotionSetting must read the same key, or the switch would show
        // something other than what is in force.
        CHECK(s.gs->GetReducedMotionIsEnabled() == (r.on ? 1 : 0));
        // The system changing its mind later leaves the stored choice alone.
        CHECK(ReducedMotionSetting::FollowSystemOnFirstStart(!r.system) == r.on);
    }
}
