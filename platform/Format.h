#pragma once
// Number text of the game's log lines and labels, the same on every build: the
// decimal point is always '.', whatever locale the process runs in.
//
//   FormatFloat   the default form: the shortest text that reads back as the same
//                 value ("7.25", "1", "0.5", "-3", "0.1"); scientific as "1E+15" or
//                 "1E-05" outside 1e-4 <= |v| < 1e15; "NaN", "Infinity", "-Infinity".
//                 A negative zero prints as "0".
//   FormatFixed   exactly `decimals` digits after the point ("F2": 7.25 -> "7.25",
//                 0.5 -> "0.50", 3 -> "3.00"); a tie rounds away from zero (0.125 ->
//                 "0.13"); a value that rounds to zero has no sign.
//   FormatVector  "(x, y)" and "(x, y, z)", each part with `decimals` fixed digits
//                 (two by default, as vectors are logged), or the default form when
//                 decimals is negative.
#include <string>

#include "platform/Math.h"

namespace Tavrik::Engine {

std::string FormatFloat(float v);
std::string FormatFloat(double v);
std::string FormatFixed(double v, int decimals);
std::string FormatVector(Vec2 v, int decimals = 2);
std::string FormatVector(Vec3 v, int decimals = 2);

}  // namespace Tavrik::Engine
