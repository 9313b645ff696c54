#pragma once
// The haptics service: one emphasis is a short transient with an amplitude and a
// frequency, each 0..1 (values outside are clamped, NaN reads as 0). Every request
// is recorded (the latest kMaxRecorded of them) so tests can read what played; a
// backend, when one is installed, makes the device feel it. Desktop and headless
// install none: there the record is all that happens.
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
};

class Haptics {
  public:
    static constexpr size_t kMaxRecorded = 1024;

    static void Initialize();
    static void PlayEmphasis(float amplitude, float frequency);
    // The device's plain vibration.
    static void Vibrate();

    static void SetBackend(std::unique_ptr<HapticsBackend> backend);

    static const std::vector<HapticEmphasis>& Recorded();
    static int VibrateCount();
    static int InitializeCount();
    static void ClearRecord();
    // Record cleared, counts zero; the backend stays.
    static void Reset();
};

}  // namespace Tavrik::Services
