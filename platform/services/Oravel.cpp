/*
 * Turns an initialise request into a delayed ready report, then lets level notifications through
 * to the analytics log. Initialize schedules a frame call that waits for a later frame and for the
 * delay to pass, then marks the service ready and raises the callbacks; without an engine it
 * reports at once. Level notifications are dropped silently until then, and also while the game id
 * is missing, which is logged once.
 */
#include "platform/services/Oravel.h"

#include <memory>
#include <string>

#include "platform/Event.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/services/AnalyticsLog.h"
#include "platform/services/AnalyticsSettings.h"
#include "platform/services/FrameCall.h"

namespace Tavrik::Services {

namespace {

using OnReadyDelegate = void();

struct OravelState {
    Engine::Event<OnReadyDelegate> onReady;
    bool ready = false;
    bool pending = false;
    float delayOverride = -1;
    unsigned generation = 0;  // a Reset orphans a pending report
    // Lives as long as the frame call: expired while pending means the engine that
    // would have reported is gone, so the next request schedules afresh.
    std::weak_ptr<char> pumpAlive;
    bool warnedUnconfigured = false;
};

OravelState& State() {
    static OravelState s;
    return s;
}

void ReportReady() {
    OravelState& st = State();
    // Both flags change before the callbacks run: one that calls Initialize would otherwise be
    // ignored as a duplicate, and one that sends a level notification would have it dropped.
    st.pending = false;
    st.ready = true;
    AnalyticsLog::Write("oravel", "ready");
    st.onReady.Raise();
}

void Notify(const char* event, int level) {
    OravelState& st = State();
    if (!st.ready) return;
    if (AnalyticsSettings::Get().oravelGameId.empty()) {
        if (!st.warnedUnconfigured) {
            st.warnedUnconfigured = true;
            Engine::Log("Oravel: no game id in the analytics settings; notifications are dropped");
        }
        return;
    }
    AnalyticsLog::Write("oravel", event, {{"level", level}});
}

}  // namespace

void Oravel::AddReadyCallback(const void* owner, ReadyCallback cb) {
    if (cb) State().onReady.Subscribe(owner, std::move(cb));
}

void Oravel::RemoveReadyCallbacks(const void* owner) {
    OravelState& st = State();
    // Unsubscribe removes one entry per call; an owner may have added several.
    for (size_t n = st.onReady.Count(); n > 0; --n)
        st.onReady.Unsubscribe(owner);
}

size_t Oravel::ReadyCallbackCount() {
    return State().onReady.Count();
}

void Oravel::Initialize() {
    OravelState& st = State();
    // Only a request still waiting blocks a new one. After a report, another call starts a new
    // wait and raises the callbacks again.
    if (st.pending && !st.pumpAlive.expired()) return;
    st.pending = true;
    AnalyticsLog::Write("oravel", "initialize");

    // An override of 0 counts as set and means the next frame; only a negative one falls back to
    // the settings.
    float delay =
        st.delayOverride >= 0 ? st.delayOverride : AnalyticsSettings::Get().oravelReadyDelaySeconds;
    uint64_t requestFrame = Engine::Time::FrameCount();
    double readyAt = Engine::Time::UnscaledTime() + delay;
    unsigned gen = st.generation;
    auto alive = std::make_shared<char>(0);
    // Only a weak reference is kept here. Once this method returns, the frame call's copies alone
    // keep the token alive, so it expires with them.
    st.pumpAlive = alive;
    bool scheduled = CallEachFrame([gen, requestFrame, readyAt, alive] {
        OravelState& s = State();
        if (s.generation != gen) return false;
        // The frame test stops a delay of 0 from finishing in the requesting frame. With a request
        // at 20.0 and a delay of 0.5, frames wait until 20.5; the 1e-9 absorbs rounding.
        bool due = Engine::Time::FrameCount() > requestFrame &&
                   Engine::Time::UnscaledTime() + 1e-9 >= readyAt;
        if (!due) return true;
        ReportReady();
        return false;
    });
    if (!scheduled) ReportReady();
}

bool Oravel::IsReady() {
    return State().ready;
}

bool Oravel::IsInitializing() {
    return State().pending;
}

void Oravel::SetReadyDelay(float seconds) {
    // Any negative value is stored as -1, which hands the choice back to the settings.
    State().delayOverride = seconds < 0 ? -1 : seconds;
}

void Oravel::NotifyLevelStarted(int level) {
    Notify("level_started", level);
}
void Oravel::NotifyLevelCompleted(int level) {
    Notify("level_completed", level);
}
void Oravel::NotifyLevelFailed(int level) {
    Notify("level_failed", level);
}

void Oravel::Reset() {
    OravelState& st = State();
    // Carried over and raised, so a waiting frame call sees a mismatch and ends. The rest starts
    // afresh, including the subscribed callbacks and the delay override.
    unsigned gen = st.generation + 1;
    st = OravelState{};
    st.generation = gen;
}

}  // namespace Tavrik::Services
