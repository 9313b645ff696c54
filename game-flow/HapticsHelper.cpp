/*
 * Maps named game moments to fixed-strength requests to the haptics service; the pulses are static
 * and share no state, while a scene instance does the one-time setup.
 */
#include "game-flow/HapticsHelper.h"

#include "platform/services/Haptics.h"

namespace Tavrik {

using Services::Haptics;

HapticsHelper::HapticsHelper() {
    wantsFrame_ = false;
    wantsAfterFrame_ = false;
}

// The static pulses do not check that this has run.
void HapticsHelper::OnFirstFrame() {
    Haptics::Initialize();
}

void HapticsHelper::ShortLightPulse() {
    Haptics::PlayEmphasis(0.7f, 0.15f);
}
void HapticsHelper::MidLightPulse() {
    Haptics::PlayEmphasis(0.8f, 0.25f);
}
void HapticsHelper::ShortStrongPulse() {
    Haptics::PlayEmphasis(1.0f, 0.15f);
}
void HapticsHelper::StrongPulse() {
    Haptics::PlayEmphasis(1.0f, 1.0f);
}
void HapticsHelper::LevelFail() {
    Haptics::PlayEmphasis(1.0f, 1.0f);
}

// Both requests are issued back to back, with no delay between them here.
void HapticsHelper::LevelSuccess() {
    ShortStrongPulse();
    ShortStrongPulse();
}

void HapticsHelper::CollectibleGrabbed() {
    ShortLightPulse();
}
void HapticsHelper::VibrateHandheld() {
    Haptics::Vibrate();
}
void HapticsHelper::StartContinuousHaptic() {}
void HapticsHelper::StopContinous() {}

}  // namespace Tavrik
