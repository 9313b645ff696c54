#pragma once
// The one switch for motion a player may turn off: camera shakes, the flash at the
// screen edge on a hit, the punch of the level label and the win confetti. Off by
// default; the settings turn it on or off, and every effect reads it when it would
// start, so a change holds from the next effect on. Nothing of the game's rules,
// events or numbers reads it: it only leaves motion out.
namespace Tavrik::ReducedMotion {

namespace detail {
inline bool& Flag() {
    static bool on = false;
    return on;
}
}  // namespace detail

inline bool IsOn() {
    return detail::Flag();
}
inline void Set(bool on) {
    detail::Flag() = on;
}

}  // namespace Tavrik::ReducedMotion
