/*
 * Keeps the choice as an int in the preference store, with any nonzero value reading as on.
 */
#include "storage/ReducedMotionSetting.h"

#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace Tavrik::ReducedMotionSetting {

bool Stored() {
    return Engine::Preferences().GetInt(kKey, 0) != 0;
}

bool FollowSystemOnFirstStart(bool systemPrefersReduced) {
    // Tests for the key, not its value, so a stored 0 also stays.
    if (!Engine::Preferences().HasKey(kKey)) {
        Engine::Preferences().SetInt(kKey, systemPrefersReduced ? 1 : 0);
        if (systemPrefersReduced) Engine::Log("Settings: the system asks for reduced motion");
    }
    return Stored();
}

}  // namespace Tavrik::ReducedMotionSetting
