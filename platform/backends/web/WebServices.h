#pragma once
// What the page offers beside drawing and input: the browser console for the log and
// the analytics events (kept in memory too, where the page's tests read them; nothing
// goes over the network), the vibration API for haptics, and the screen wake lock.
#include <string>
#include <string_view>

#include "platform/Log.h"
#include "platform/services/AnalyticsLog.h"
#include "platform/services/Haptics.h"

namespace Tavrik::Engine::Web {

// Log lines to console.log / console.warn with the colour tags taken out; the page
// also keeps them, with the time since navigation, in Module.tavrik.log.
class ConsoleLogSink : public LogSink {
  public:
    void Write(LogLevel level, std::string_view line) override;
};

// Each record as "analytics <the file's JSON line>" on the console, and the line in
// Module.tavrik.analytics (the newest kMaxKept of them).
class ConsoleAnalyticsSink : public Services::AnalyticsSink {
  public:
    static constexpr int kMaxKept = 2000;
    void Write(const Services::AnalyticsRecord& r) override;
};

// A step of the start-up as the performance mark "tavrik:STEP" (its time is the time
// since navigation), beside the page's own marks; tests/browser/measure.mjs prints them.
void MarkTiming(const std::string& step);

// navigator.vibrate where the browser has it (phones' Chrome and Firefox; not Safari).
class VibrationHaptics : public Services::HapticsBackend {
  public:
    void Emphasis(float amplitude, float frequency) override;
    void Vibrate() override;
    // The API is there and the screen takes touches: a phone or a tablet, not a
    // desktop browser (which has the API and nothing to vibrate).
    bool CanVibrate() const override;
    // Milliseconds of vibration for an emphasis (0: none).
    static int EmphasisMilliseconds(float amplitude);
    static constexpr int kVibrateMilliseconds = 400;
};

// Keeps the screen on while wanted and the page is visible (navigator.wakeLock where
// the browser has it; the browser lets go of it when the page hides, and it is asked
// for again when the page shows). Call Want every frame; it costs a comparison.
class ScreenWakeLock {
  public:
    void Want(bool on);

  private:
    int wanted_ = -1;
};

}  // namespace Tavrik::Engine::Web
