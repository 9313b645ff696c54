/*
 * Loads the services' settings once and keeps them in a process-wide optional, where empty means
 * not loaded yet. Get fills it from the asset file, Set overwrites it and Reload empties it, so
 * only the next Get reads again. Parse uses the same conversion on given text but leaves the kept
 * settings alone.
 */
#include "platform/services/AnalyticsSettings.h"

#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/DataFolder.h"
#include "platform/Log.h"

namespace Tavrik::Services {

namespace {

std::optional<AnalyticsSettings>& Current() {
    static std::optional<AnalyticsSettings> s;
    return s;
}

// A missing section, a missing key, a value that is not a string and an empty string all end the
// same way: one log line and an empty result.
std::string Text(const nlohmann::json& j, const char* section, const char* key) {
    if (j.is_object()) {
        auto sec = j.find(section);
        if (sec != j.end() && sec->is_object()) {
            auto v = sec->find(key);
            if (v != sec->end() && v->is_string() && !v->get<std::string>().empty())
                return v->get<std::string>();
        }
    }
    Engine::Log(std::string("Analytics settings: ") + section + "." + key + " is not set");
    return {};
}

constexpr const char* kWho = "Analytics settings";
constexpr const char* kUnconfigured = "the services run unconfigured";

// The settings from the file's object (an empty one gives empty values, each named).
AnalyticsSettings FromJson(const nlohmann::json& j) {
    AnalyticsSettings s;
    s.standardProjectId = Text(j, "standardEvents", "projectId");
    s.gaGameKey = Text(j, "gameAnalytics", "gameKey");
    s.gaSecretKey = Text(j, "gameAnalytics", "secretKey");
    s.facebookAppId = Text(j, "facebook", "appId");
    s.facebookClientToken = Text(j, "facebook", "clientToken");
    s.oravelGameId = Text(j, "oravel", "gameId");
    // On a value that is not an object, find returns end(), so j needs no type check here.
    auto ov = j.find("oravel");
    if (ov != j.end() && ov->is_object()) {
        auto d = ov->find("readyDelaySeconds");
        if (d != ov->end() && d->is_number()) {
            double v = d->get<double>();
            // A publisher that takes minutes to be ready is a broken setting, not a wait.
            if (std::isfinite(v) && v >= 0 && v <= 10) {
                s.oravelReadyDelaySeconds = static_cast<float>(v);
            } else {
                Engine::Log(
                    "Analytics settings: oravel.readyDelaySeconds out of range 0..10; "
                    "using the next frame");
            }
        }
    }
    return s;
}

}  // namespace

AnalyticsSettings AnalyticsSettings::Parse(const std::string& text) {
    nlohmann::json j;
    // The result is not checked: FromJson copes with a j that holds no object and then names each
    // missing text field.
    Engine::DataFolder::ParseJsonObject(text, kFileName, j, kWho, kUnconfigured);
    return FromJson(j);
}

const AnalyticsSettings& AnalyticsSettings::Get() {
    auto& cur = Current();
    if (!cur) {
        nlohmann::json j;
        // A failed read stores default settings too, so the file is not tried again on every call,
        // only after Reload.
        if (Engine::DataFolder::ReadJsonObject(kFileName, j, kWho, kUnconfigured))
            cur = FromJson(j);
        else
            cur = AnalyticsSettings{};
    }
    // The reference points into the optional, so it must not be used after Reload.
    return *cur;
}

void AnalyticsSettings::Set(const AnalyticsSettings& s) {
    Current() = s;
}

void AnalyticsSettings::Reload() {
    Current().reset();
}

}  // namespace Tavrik::Services
