#pragma once
// Where the settings' REDUCED MOTION switch is kept: the preference store's
// "ReducedMotionEnabled" (absent reads off). On a first start the system's own wish
// (a browser's prefers-reduced-motion) is written there once, so a player who asked
// their device for less motion gets it from the first run and can still switch it
// back. The effects read the flag in game-flow/ReducedMotion.h, which the game sets
// from this value at start and whenever the switch is used.
namespace Tavrik::ReducedMotionSetting {

inline constexpr const char* kKey = "ReducedMotionEnabled";

// The stored switch.
bool Stored();
// When the store holds no value yet, stores `systemPrefersReduced`; otherwise keeps
// what the player chose. Returns the value in force afterwards.
bool FollowSystemOnFirstStart(bool systemPrefersReduced);

}  // namespace Tavrik::ReducedMotionSetting
