#include "feedback/AnalyticsFacebook.h"

#include "platform/Ref.h"

namespace Tavrik {

using Services::FacebookSdk;

AnalyticsFacebook::AnalyticsFacebook() {
    wantsFrame_ = false;
    wantsAfterFrame_ = false;
}

void AnalyticsFacebook::OnFirstFrame() {
    InitAndActivate();
}

void AnalyticsFacebook::OnAppPause(bool pauseStatus) {
    if (!pauseStatus) InitAndActivate();
}

void AnalyticsFacebook::InitAndActivate() {
    if (FacebookSdk::IsInitialized()) {
        FacebookSdk::ActivateApp();
        return;
    }
    if (!onInitComplete_) {
        // The SDK may call back after this component is gone (scene switch): the weak
        // reference makes that call a no-op.
        Engine::Ref<AnalyticsFacebook> self(this);
        onInitComplete_ = [self] {
            if (self) FacebookSdk::ActivateApp();
        };
    }
    FacebookSdk::Init(onInitComplete_);
}

}  // namespace Tavrik
