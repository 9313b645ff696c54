#pragma once
// Floats of the store (money, play duration) may come back NaN or infinite from a
// corrupt save, and a sum may overflow to infinity. Such a value would stick for
// good: NaN compares false with every price and every later sum is NaN again. So a
// non-finite stored value reads as the key's default, and a non-finite value is
// never written; both say so in the log.
#include <cmath>
#include <string>

#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace Tavrik {

inline float ReadFiniteFloat(const char* key, float def) {
    float f = Engine::Preferences().GetFloat(key, def);
    if (std::isfinite(f)) return f;
    Engine::Log(std::string("Storage: stored ") + key + " " + Engine::FormatFloat(f) +
                " is not a number; reading " + Engine::FormatFloat(def));
    return def;
}

// False (and nothing stored) when value is not finite.
inline bool WriteFiniteFloat(const char* key, float value) {
    if (!std::isfinite(value)) {
        Engine::Log(std::string("Storage: ") + key + " " + Engine::FormatFloat(value) +
                    " refused; the stored value stays");
        return false;
    }
    Engine::Preferences().SetFloat(key, value);
    return true;
}

}  // namespace Tavrik
