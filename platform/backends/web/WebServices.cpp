/*
 * Carries log lines, analytics records, timing marks, vibration and the screen wake lock from C++
 * to the browser through small EM_JS functions. Text crosses as a pointer, mostly with a byte
 * length, and is decoded before the call returns, so the callers can pass local strings. What the
 * page keeps lives on the Module object, made on first use. The wake lock alone works
 * asynchronously: its state in Module.tavrikWake is brought in line with the wanted value on each
 * change of it and each time the page's visibility changes.
 */
#include "platform/backends/web/WebServices.h"

#include <emscripten.h>

#include <cmath>
#include <string>

namespace Tavrik::Engine::Web {

namespace {

// Module.tavrik is the page's view of the game (log, analytics, frames); a page or a
// test without our shell gets it made here.
// clang-format off
EM_JS(void, TavrikConsoleLine, (int warning, const char* text, int n), {
    var line = UTF8ToString(text, n);
    var t = (Module.tavrik = Module.tavrik || {});
    (t.log = t.log || [])
        .push({time : typeof performance != "undefined" ? performance.now() : 0, line : line});
    if (t.log.length > 4000) t.log.splice(0, 2000);
    if (warning)
        console.warn(line);
    else
        console.log(line);
});
// clang-format on

// clang-format off
EM_JS(void, TavrikAnalyticsLine, (const char* text, int n, int keep), {
    var line = UTF8ToString(text, n);
    var t = (Module.tavrik = Module.tavrik || {});
    (t.analytics = t.analytics || []).push(line);
    if (t.analytics.length > keep) t.analytics.splice(0, t.analytics.length - keep);
    console.log("analytics " + line);
});
// clang-format on

// clang-format off
EM_JS(int, TavrikCanVibrate, (), {
    if (typeof navigator == "undefined" || !navigator.vibrate) return 0;
    return navigator.maxTouchPoints > 0 ? 1 : 0;
});
// clang-format on

// clang-format off
EM_JS(void, TavrikVibrate, (int ms), {
    var t = (Module.tavrik = Module.tavrik || {});
    t.vibrations = (t.vibrations || 0) + 1;
    try {
        // The count above goes up even where there is no vibration API, so it tells the requests
        // made, not the vibrations felt.
        if (typeof navigator != "undefined" && navigator.vibrate) navigator.vibrate(ms);
    } catch (e) {
    }
});
// clang-format on

// clang-format off
EM_JS(void, TavrikWakeLock, (int on), {
    if (typeof navigator == "undefined" || typeof document == "undefined") return;
    var w =
        (Module.tavrikWake = Module.tavrikWake || {wanted : false, lock : null, pending : false});
    w.wanted = !!on;
    if (!w.hooked) {
        // The listener and update are set up once; later calls only change wanted and run update
        // again.
        w.hooked = true;
        // The browser lets go of the lock when the page hides; ask again when it shows.
        document.addEventListener(
            "visibilitychange", function() { w.update(); });
        w.update = function() {
            if (w.wanted && !w.lock && !w.pending && document.visibilityState == "visible" &&
                navigator.wakeLock) {
                // The request is answered later; until then this flag keeps another update from
                // asking for a second lock.
                w.pending = true;
                navigator.wakeLock.request("screen").then(
                    function(lock) {
                        w.pending = false;
                        w.lock = lock;
                        lock.addEventListener(
                            "release", function() {
                                // Only the lock still on record is cleared: by now w.lock may be
                                // null or hold a newer one.
                                if (w.lock == lock) w.lock = null;
                            });
                        // The wish may have been withdrawn while the request was pending, when
                        // update had no lock to release yet, so it is released here.
                        if (!w.wanted) {
                            w.lock = null;
                            lock.release();
                        }
                    },
                    function(e) {
                        w.pending = false;
                        if (!w.failed)
                            console.log("Screen wake lock refused: " + (e && e.name || e));
                        // Silences only further log lines; a later update still asks again.
                        w.failed = true;
                    });
            } else if (!w.wanted && w.lock) {
                var l = w.lock;
                // Cleared before the release, so an update that comes before the release event
                // already sees no lock and can request a new one.
                w.lock = null;
                l.release();
            }
            (Module.tavrik = Module.tavrik || {}).wakeLockWanted = w.wanted;
        };
    }
    w.update();
});
// clang-format on

// clang-format off
EM_JS(void, TavrikMark, (const char* step), {
    if (typeof performance != "undefined" && performance.mark)
        performance.mark("tavrik:" + UTF8ToString(step));
});
// clang-format on

}  // namespace

void MarkTiming(const std::string& step) {
    TavrikMark(step.c_str());
}

void ConsoleLogSink::Write(LogLevel level, std::string_view line) {
    std::string text = StripRichText(line);
    if (level == LogLevel::Warning) text = "Warning: " + text;
    TavrikConsoleLine(level == LogLevel::Warning ? 1 : 0, text.data(),
                      static_cast<int>(text.size()));
}

void ConsoleAnalyticsSink::Write(const Services::AnalyticsRecord& r) {
    std::string line = Services::FormatAnalyticsLine(r);
    TavrikAnalyticsLine(line.data(), static_cast<int>(line.size()), kMaxKept);
}

int VibrationHaptics::EmphasisMilliseconds(float amplitude) {
    // Written as a negation so that NaN gives 0 too. Above that, 0.5 gives 25 ms, and 1 or more
    // gives 40.
    if (!(amplitude > 0)) return 0;
    // A phone motor needs about 10 ms to be felt; a full-strength tap is about 40.
    return static_cast<int>(std::lround(10.0f + 30.0f * std::fmin(amplitude, 1.0f)));
}

void VibrationHaptics::Emphasis(float amplitude, float) {
    // Zero is not passed on, since navigator.vibrate(0) would stop a vibration already running.
    if (int ms = EmphasisMilliseconds(amplitude); ms > 0) TavrikVibrate(ms);
}

bool VibrationHaptics::CanVibrate() const {
    return TavrikCanVibrate() != 0;
}

void VibrationHaptics::Vibrate() {
    TavrikVibrate(kVibrateMilliseconds);
}

void ScreenWakeLock::Want(bool on) {
    int w = on ? 1 : 0;
    // wanted_ starts at -1, so the first call reaches the page whether on or off.
    if (w == wanted_) return;
    wanted_ = w;
    TavrikWakeLock(w);
}

}  // namespace Tavrik::Engine::Web
