/*
 * Gates progression events behind an initialisation that finishes inside the call, with no wait
 * for a frame. Initialize needs both keys from the settings; once it succeeds, events pass to the
 * analytics log, and before that they are dropped. One process-wide state holds the flag, the call
 * count and the two marks that limit each warning to one log line.
 */
#include "platform/services/GameAnalytics.h"

#include "platform/Log.h"
#include "platform/services/AnalyticsLog.h"
#include "platform/services/AnalyticsSettings.h"

namespace Tavrik::Services {

namespace {

struct GAState {
    bool initialized = false;
    int initializeCalls = 0;
    bool warnedUnconfigured = false;
    bool warnedDropped = false;
};

GAState& State() {
    static GAState s;
    return s;
}

const char* StatusName(GAProgressionStatus s) {
    switch (s) {
        case GAProgressionStatus::Start:
            return "Start";
        case GAProgressionStatus::Complete:
            return "Complete";
        case GAProgressionStatus::Fail:
            return "Fail";
        // Undefined shares the final return with values outside the enum, so a name is returned
        // for whatever number was cast to it.
        case GAProgressionStatus::Undefined:
            break;
    }
    return "Undefined";
}

}  // namespace

void GameAnalytics::Initialize() {
    GAState& st = State();
    // Counted before the checks, so repeated and failed calls are included.
    ++st.initializeCalls;
    if (st.initialized) return;
    const AnalyticsSettings& cfg = AnalyticsSettings::Get();
    if (cfg.gaGameKey.empty() || cfg.gaSecretKey.empty()) {
        if (!st.warnedUnconfigured) {
            st.warnedUnconfigured = true;
            Engine::Log(
                "GameAnalytics: game key or secret key missing in the analytics settings; "
                "not initialised");
        }
        // The state stays uninitialised, so a later call checks the settings again and can still
        // succeed, though a second failure is silent.
        return;
    }
    st.initialized = true;
    AnalyticsLog::Write("gameanalytics", "initialize");
}

bool GameAnalytics::IsInitialized() {
    return State().initialized;
}

int GameAnalytics::InitializeCalls() {
    return State().initializeCalls;
}

void GameAnalytics::NewProgressionEvent(GAProgressionStatus status,
                                        const std::string& progression01) {
    GAState& st = State();
    if (!st.initialized) {
        if (!st.warnedDropped) {
            st.warnedDropped = true;
            Engine::Log("GameAnalytics: not initialised; progression events are dropped");
        }
        return;
    }
    // Each inner pair starts with a string, so the library builds an object from the list.
    // AnalyticsLog::Write would replace anything else with an empty object.
    AnalyticsLog::Write("gameanalytics", "progression",
                        {{"status", StatusName(status)}, {"progression01", progression01}});
}

void GameAnalytics::Reset() {
    // Also rearms both warnings, so each can be logged once more.
    State() = GAState{};
}

}  // namespace Tavrik::Services
