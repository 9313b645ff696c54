#pragma once
// The haptics service: one emphasis is a short transient with an amplitude and a
// frequency, each 0..1 (values outside are clamped, NaN reads as 0). Every request
// is recorded (the latest kMaxRecorded of them) so tests can read what played; a
// backend, when one is installed, makes the device feel it. Desktop and headless
// install none: there the record is all that happens.
//
// The player's vibration switch lives here: while the preference "VibrationEnabled"
// reads 0 (absent reads 1), emphases and vibrations are not played, not recorded and
// do not reach the backend; they are only counted as suppressed. The store is read on
// every request, so a change of the switch applies to the very next pulse.
#include <memory>
#include <vector>

namespace Tavrik::Services {

struct HapticEmphasis {
    float amplitude = 0;
    float frequency = 0;
};

// Installed by app/ for targets that can vibrate (the browser's vibration API).
class HapticsBackend {
  public:
    virtual ~HapticsBackend() = default;
    virtual void Initialize() {}
    virtual void Emphasis(float amplitude, float frequency) = 0;
    virtual void Vibrate() = 0;
    // Whether something on this device can be felt (a phone's browser: yes; a
    // desktop browser that has the API but no motor: no).
    virtual bool CanVibrate() const { return true; }
};

class Haptics {
  public:
    static constexpr size_t kMaxRecorded = 1024;

    static void Initialize();
    static void PlayEmphasis(float amplitude, float frequency);
    // The device's plain vibration.
    static void Vibrate();

    static void SetBackend(std::unique_ptr<HapticsBackend> backend);
    // A backend is installed and says the device can vibrate (settings hide the
    // vibration switch otherwise).
    static bool DeviceCanVibrate();

    static constexpr const char* kVibrationEnabledKey = "VibrationEnabled";
    // The switch as the store holds it now.
    static bool VibrationEnabled();

    static const std::vector<HapticEmphasis>& Recorded();
    // Requests dropped because vibration is switched off.
    static int SuppressedCount();
    static int VibrateCount();
    static int InitializeCount();
    static void ClearRecord();
    // Record cleared, counts zero; the backend stays.
    static void Reset();
};

}  // namespace Tavrik::Services
