#pragma once
// Easing curves: pure functions from linear progress 0..1 to eased progress.
// Every curve gives 0 at 0 and 1 at 1; Back and Flash curves leave 0..1 in
// between (Out* overshoots the end, In* dips below the start). The names are
// the game's own strings, parsed in one place (ParseEase).
#include <string_view>

namespace Tavrik::Engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    InOutElastic,
    InFlash,
    OutFlash,
    InOutFlash,
};

// Used whenever a tween is made without naming an ease.
constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for linear progress t (t outside 0..1 is clamped).
float EvaluateEase(Ease ease, float t);

// "OutBack" -> Ease::OutBack. An empty name gives kDefaultEase silently; an
// unknown one gives kDefaultEase and a log line naming it.
Ease ParseEase(std::string_view name);
const char* EaseName(Ease ease);

}  // namespace Tavrik::Engine
