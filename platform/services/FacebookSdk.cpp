/*
 * Queues each Init callback and completes initialisation through a frame call, or at once when no
 * engine runs. Completion marks the state initialised, logs the event the first time, then runs
 * the queued callbacks. Activation is logged only after that. A generation number ties each frame
 * call to the state that scheduled it.
 */
#include "platform/services/FacebookSdk.h"

#include <vector>

#include "platform/Log.h"
#include "platform/services/AnalyticsLog.h"
#include "platform/services/AnalyticsSettings.h"
#include "platform/services/FrameCall.h"

namespace Tavrik::Services {

namespace {

struct FacebookState {
    bool initialized = false;
    int initCalls = 0;
    std::vector<FacebookSdk::InitDelegate> waiting;
    unsigned generation = 0;
    bool warnedUnconfigured = false;
    bool warnedDropped = false;
};

FacebookState& State() {
    static FacebookState s;
    return s;
}

void CompleteInit() {
    FacebookState& st = State();
    if (!st.initialized) {
        st.initialized = true;
        AnalyticsLog::Write("facebook", "initialize");
    }
    std::vector<FacebookSdk::InitDelegate> calls;
    // The queue is emptied before the callbacks run, because one of them may call Init and grow it
    // during the loop. Two Inits in one frame are both served by the first completion; the second
    // finds nothing waiting.
    calls.swap(st.waiting);
    for (auto& cb : calls)
        if (cb) cb();
}

}  // namespace

bool FacebookSdk::IsInitialized() {
    return State().initialized;
}

int FacebookSdk::InitCalls() {
    return State().initCalls;
}

void FacebookSdk::Init(InitDelegate onInitComplete) {
    FacebookState& st = State();
    ++st.initCalls;
    const AnalyticsSettings& cfg = AnalyticsSettings::Get();
    if (cfg.facebookAppId.empty() || cfg.facebookClientToken.empty()) {
        if (!st.warnedUnconfigured) {
            st.warnedUnconfigured = true;
            Engine::Log(
                "FacebookSdk: app id or client token missing in the analytics settings; "
                "not initialised");
        }
        // The callback is not queued here, so filling in the settings later does not run it; Init
        // must be called again.
        return;
    }
    st.waiting.push_back(std::move(onInitComplete));
    unsigned gen = st.generation;
    bool scheduled = CallEachFrame([gen] {
        // A Reset in between changes the generation, so a call left over from before it does
        // nothing.
        if (State().generation == gen) CompleteInit();
        return false;
    });
    if (!scheduled) CompleteInit();
}

void FacebookSdk::ActivateApp() {
    FacebookState& st = State();
    if (!st.initialized) {
        if (!st.warnedDropped) {
            st.warnedDropped = true;
            Engine::Log("FacebookSdk: app activation before initialisation is dropped");
        }
        return;
    }
    AnalyticsLog::Write("facebook", "activate_app");
}

void FacebookSdk::Reset() {
    FacebookState& st = State();
    // The generation must outlive the cleared state; starting again at 0 could match a frame call
    // that is still pending.
    unsigned gen = st.generation + 1;
    st = FacebookState{};
    st.generation = gen;
}

}  // namespace Tavrik::Services
