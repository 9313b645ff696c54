/*
 * Computes how strongly fog covers a point at a given distance, from the scene's fog settings.
 */
#include "platform/render/RenderSettings.h"

#include <cmath>

namespace Tavrik::Engine {

float RenderSettings::FogAmount(float d) const {
    if (!fog) return 0;
    switch (fogMode) {
        case FogMode::Linear: {
            float span = fogEndDistance - fogStartDistance;
            // Start and end coincide or are reversed: a hard step at the end distance replaces the
            // division. Otherwise 40 to 150 gives 0.5 at 95.
            if (span <= 1e-6f) return d >= fogEndDistance ? 1.0f : 0.0f;
            return Clamp01((d - fogStartDistance) / span);
        }
        case FogMode::Exponential:
            return Clamp01(1.0f - std::exp(-fogDensity * d));
        case FogMode::ExponentialSquared: {
            float x = fogDensity * d;
            return Clamp01(1.0f - std::exp(-x * x));
        }
    }
    return 0;
}

}  // namespace Tavrik::Engine
