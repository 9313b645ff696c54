#pragma once
// The publisher's SDK. The game registers ready callbacks, asks it to initialise, and
// tells it when a level starts, completes or fails. It reports ready a short moment
// after the initialise request: at the start of the next frame, or later when
// oravel.readyDelaySeconds (or SetReadyDelay) asks for more. Notifications go to the
// analytics log on the channel "oravel"; they are dropped while the SDK is not ready.
#include <functional>

namespace Tavrik::Services {

class Oravel {
  public:
    using ReadyCallback = std::function<void()>;

    // Called once per ready report, at the start of a frame. `owner` keys the
    // callback so its owner can remove it before it dies.
    static void AddReadyCallback(const void* owner, ReadyCallback cb);
    static void RemoveReadyCallbacks(const void* owner);
    // How many callbacks wait for a ready report.
    static size_t ReadyCallbackCount();

    // Starts initialising; ready is reported one frame (plus the delay) later. A
    // request while one is pending changes nothing; a request once ready reports
    // ready again, so a callback registered late still hears it. Without a running
    // engine the report comes at once.
    static void Initialize();
    static bool IsReady();
    static bool IsInitializing();

    // Seconds of real time between the request and the report (at least one frame);
    // negative goes back to the settings' value.
    static void SetReadyDelay(float seconds);

    static void NotifyLevelStarted(int level);
    static void NotifyLevelCompleted(int level);
    static void NotifyLevelFailed(int level);

    // Not ready, no callbacks, no pending report, delay from the settings.
    static void Reset();
};

}  // namespace Tavrik::Services
