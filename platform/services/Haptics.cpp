/*
 * Checks the player's switch on each pulse, then records or counts it before passing it to the
 * backend, if one is installed. The record, the counters and the owned backend share one
 * process-wide state. Initialize does not look at the switch.
 */
#include "platform/services/Haptics.h"

#include <algorithm>
#include <cmath>

#include "platform/PreferenceStore.h"

namespace Tavrik::Services {

namespace {

struct HapticsState {
    std::vector<HapticEmphasis> recorded;
    int vibrations = 0;
    int initializations = 0;
    int suppressed = 0;
    std::unique_ptr<HapticsBackend> backend;
};

HapticsState& State() {
    static HapticsState s;
    return s;
}

// NaN is tested first because its comparisons are false and clamp would return it unchanged.
// Otherwise 1.7 gives 1 and -0.2 gives 0.
float Unit(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void Haptics::Initialize() {
    HapticsState& st = State();
    ++st.initializations;
    if (st.backend) st.backend->Initialize();
}

bool Haptics::VibrationEnabled() {
    return Engine::Preferences().GetInt(kVibrationEnabledKey, 1) != 0;
}

void Haptics::PlayEmphasis(float amplitude, float frequency) {
    HapticsState& st = State();
    if (!VibrationEnabled()) {
        ++st.suppressed;
        return;
    }
    HapticEmphasis e{Unit(amplitude), Unit(frequency)};
    // Keep the newest: drop the older half at once rather than one at a time.
    if (st.recorded.size() >= kMaxRecorded)
        st.recorded.erase(st.recorded.begin(),
                          st.recorded.begin() + static_cast<std::ptrdiff_t>(kMaxRecorded / 2));
    // At 1024 entries the step above leaves the newest 512, and this makes 513.
    st.recorded.push_back(e);
    if (st.backend) st.backend->Emphasis(e.amplitude, e.frequency);
}

void Haptics::Vibrate() {
    HapticsState& st = State();
    if (!VibrationEnabled()) {
        ++st.suppressed;
        return;
    }
    // Plain vibrations are only counted; they do not appear in Recorded.
    ++st.vibrations;
    if (st.backend) st.backend->Vibrate();
}

void Haptics::SetBackend(std::unique_ptr<HapticsBackend> backend) {
    // The previous backend is destroyed, and null removes it. Initialize is not called on the new
    // one here.
    State().backend = std::move(backend);
}

bool Haptics::DeviceCanVibrate() {
    const std::unique_ptr<HapticsBackend>& b = State().backend;
    return b && b->CanVibrate();
}

const std::vector<HapticEmphasis>& Haptics::Recorded() {
    // This is the live record, so later pulses and clears change what the caller sees.
    return State().recorded;
}

int Haptics::VibrateCount() {
    return State().vibrations;
}

int Haptics::SuppressedCount() {
    return State().suppressed;
}

int Haptics::InitializeCount() {
    return State().initializations;
}

void Haptics::ClearRecord() {
    State().recorded.clear();
}

void Haptics::Reset() {
    HapticsState& st = State();
    // Cleared field by field, since assigning a fresh state would destroy the backend.
    st.recorded.clear();
    st.vibrations = 0;
    st.initializations = 0;
    st.suppressed = 0;
}

}  // namespace Tavrik::Services
