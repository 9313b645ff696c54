#pragma once
// The Facebook-style SDK: initialise (completing on the next frame, then calling the
// given callback) and report app activation. Initialising needs facebook.appId and
// .clientToken from the analytics settings; without them it never completes.
// Events go to the analytics log on the channel "facebook".
#include <functional>

namespace Tavrik::Services {

class FacebookSdk {
  public:
    using InitDelegate = std::function<void()>;

    static bool IsInitialized();
    // Each call's callback runs once, when the SDK has initialised (at the start of
    // the next frame; at once without a running engine).
    static void Init(InitDelegate onInitComplete);
    static int InitCalls();
    // Dropped (one log line) before the SDK has initialised.
    static void ActivateApp();

    static void Reset();
};

}  // namespace Tavrik::Services
