#pragma once
// Identifiers and keys of the analytics services, read from assets/analytics.json
// on first use. The values are handed to the services and never written to a log
// or to the analytics file; a missing value is reported by its field name only.
#include <string>

namespace Tavrik::Services {

struct AnalyticsSettings {
    std::string standardProjectId;      // standardEvents.projectId
    std::string gaGameKey;              // gameAnalytics.gameKey
    std::string gaSecretKey;            // gameAnalytics.secretKey
    std::string facebookAppId;          // facebook.appId
    std::string facebookClientToken;    // facebook.clientToken
    std::string oravelGameId;           // oravel.gameId
    float oravelReadyDelaySeconds = 0;  // oravel.readyDelaySeconds; 0: the next frame

    // The settings of this run, loaded from the asset file on first call.
    static const AnalyticsSettings& Get();
    // Replaces them (tests, or a build that ships other values).
    static void Set(const AnalyticsSettings& s);
    // Forgets them: the next Get reads the file again.
    static void Reload();
    // Parses the file's text; a malformed or partial file yields empty values and a
    // log line naming what is missing.
    static AnalyticsSettings Parse(const std::string& text);

    static constexpr const char* kFileName = "analytics.json";
};

}  // namespace Tavrik::Services
