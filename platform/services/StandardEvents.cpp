/*
 * Turns typed event parameters into JSON values and passes named events on to the analytics log. A
 * caller builds its fields with the ToField overloads and hands them to Send, which either drops
 * the event or counts and writes it. The count and the warning flag live in one shared state
 * object, which Reset puts back to its start.
 */
#include "platform/services/StandardEvents.h"

#include "platform/Log.h"
#include "platform/services/AnalyticsLog.h"
#include "platform/services/AnalyticsSettings.h"

namespace Tavrik::Services {

namespace {

struct StandardState {
    int sent = 0;
    bool warnedUnconfigured = false;
};

StandardState& State() {
    static StandardState s;
    return s;
}

// N comes from the array itself, so the bounds check follows the table. Hint is 11 and gives
// "Hint"; 17 or -1 falls outside the screen names and stays a number.
template <size_t N>
nlohmann::json Named(int v, const char* const (&names)[N]) {
    if (v >= 0 && static_cast<size_t>(v) < N) return names[v];
    return v;
}

}  // namespace

nlohmann::json ToField(ScreenName v) {
    // The position is the enum value: a name put in the wrong place shifts those after it.
    static const char* const kNames[] = {
        "None",    "MainMenu",  "Settings",    "Map",          "Lose",         "Win",
        "Credits", "Title",     "IAPPromo",    "CrossPromo",   "FeaturePromo", "Hint",
        "Pause",   "Inventory", "Leaderboard", "Achievements", "Lobby"};
    return Named(static_cast<int>(v), kNames);
}
nlohmann::json ToField(ShareType v) {
    static const char* const kNames[] = {"None",  "TextOnly", "Image",
                                         "Video", "Invite",   "Achievement"};
    return Named(static_cast<int>(v), kNames);
}
nlohmann::json ToField(SocialNetwork v) {
    static const char* const kNames[] = {"None", "Email", "TextMessage", "SocialFeed", "Other"};
    return Named(static_cast<int>(v), kNames);
}
nlohmann::json ToField(AuthorizationNetwork v) {
    static const char* const kNames[] = {"None", "Internal", "Device", "Social", "Other"};
    return Named(static_cast<int>(v), kNames);
}
nlohmann::json ToField(StoreType v) {
    static const char* const kNames[] = {"Soft", "Premium"};
    return Named(static_cast<int>(v), kNames);
}
nlohmann::json ToField(AcquisitionType v) {
    static const char* const kNames[] = {"Soft", "Premium"};
    return Named(static_cast<int>(v), kNames);
}
nlohmann::json ToField(AdvertisingNetwork v) {
    // The service knows networks by number.
    return static_cast<int>(v);
}

void StandardEvents::Send(const std::string& eventName, nlohmann::json fields) {
    StandardState& st = State();
    // Checked before the count goes up, so a dropped event leaves SentCount alone.
    if (AnalyticsSettings::Get().standardProjectId.empty()) {
        if (!st.warnedUnconfigured) {
            st.warnedUnconfigured = true;
            Engine::Log(
                "StandardEvents: no project id in the analytics settings; events are dropped");
        }
        return;
    }
    ++st.sent;
    AnalyticsLog::Write("standard", eventName, std::move(fields));
}

int StandardEvents::SentCount() {
    return State().sent;
}

void StandardEvents::Reset() {
    // Clears the warning flag too, so the next dropped event logs its line again.
    State() = StandardState{};
}

}  // namespace Tavrik::Services
