#pragma once
// Puts every service of platform/services back to its start, with known settings,
// a fixed analytics clock and recording sinks for analytics records and log lines.
// Declare after the TestWorld so it is torn down first.
#include <string>
#include <vector>

#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/services/AnalyticsLog.h"
#include "platform/services/AnalyticsSettings.h"
#include "platform/services/FacebookSdk.h"
#include "platform/services/GameAnalytics.h"
#include "platform/services/Haptics.h"
#include "platform/services/Oravel.h"
#include "platform/services/StandardEvents.h"

namespace Tavrik::Testing {

// The haptic pulses played since the record was cleared, as "amplitude/frequency"
// with two decimals: "1.00/0.15" is a short strong pulse.
inline std::vector<std::string> HapticPulses() {
    std::vector<std::string> out;
    for (const Services::HapticEmphasis& e : Services::Haptics::Recorded())
        out.push_back(Engine::FormatFixed(e.amplitude, 2) + "/" +
                      Engine::FormatFixed(e.frequency, 2));
    return out;
}

struct ServicesFixture {
    Services::RecordingAnalyticsSink analytics;
    Engine::RecordingLogSink log;

    static Services::AnalyticsSettings Configured() {
        Services::AnalyticsSettings s;
        s.standardProjectId = "secret-project-7311";
        s.gaGameKey = "secret-ga-game-7312";
        s.gaSecretKey = "secret-ga-key-7313";
        s.facebookAppId = "secret-fb-app-7314";
        s.facebookClientToken = "secret-fb-token-7315";
        s.oravelGameId = "secret-oravel-7316";
        return s;
    }
    static std::vector<std::string> SecretValues() {
        Services::AnalyticsSettings s = Configured();
        return {s.standardProjectId, s.gaGameKey,           s.gaSecretKey,
                s.facebookAppId,     s.facebookClientToken, s.oravelGameId};
    }

    explicit ServicesFixture(const Services::AnalyticsSettings& settings = Configured()) {
        ResetAll();
        Services::AnalyticsSettings::Set(settings);
        Services::AnalyticsLog::SetClock([] { return 1700000000.5; });
    }
    ~ServicesFixture() {
        ResetAll();
        Services::AnalyticsSettings::Reload();
        Services::AnalyticsLog::SetClock({});
    }
    ServicesFixture(const ServicesFixture&) = delete;
    ServicesFixture& operator=(const ServicesFixture&) = delete;

    static void ResetAll() {
        Services::Oravel::Reset();
        Services::GameAnalytics::Reset();
        Services::FacebookSdk::Reset();
        Services::StandardEvents::Reset();
        Services::Haptics::Reset();
    }

    // True when no log line and no analytics record holds an identifier or key.
    bool SecretsKept() const {
        for (const std::string& v : SecretValues()) {
            if (log.Contains(v)) return false;
            for (const auto& r : analytics.Records())
                if (Services::FormatAnalyticsLine(r).find(v) != std::string::npos) return false;
        }
        return true;
    }
};

}  // namespace Tavrik::Testing
