#pragma once
// The game's small vocabulary of haptic pulses, callable from anywhere without a
// reference. Each pulse is one emphasis (amplitude, frequency) of the haptics
// service; no setting is consulted. One HapticsHelper in the scene initialises the
// service on its first frame.
#include "platform/Component.h"

namespace Tavrik {

class HapticsHelper : public Engine::Component {
  public:
    HapticsHelper();

    static void ShortLightPulse();     // amplitude 0.7, frequency 0.15
    static void MidLightPulse();       // amplitude 0.8, frequency 0.25
    static void ShortStrongPulse();    // amplitude 1.0, frequency 0.15
    static void StrongPulse();         // amplitude 1.0, frequency 1.0
    static void LevelFail();           // amplitude 1.0, frequency 1.0
    static void LevelSuccess();        // two short strong pulses
    static void CollectibleGrabbed();  // a short light pulse
    static void VibrateHandheld();     // the device's plain vibration
    // Continuous haptics are not used by the game; kept as no-ops for callers.
    static void StartContinuousHaptic();
    static void StopContinous();

  protected:
    void OnFirstFrame() override;
};

}  // namespace Tavrik
