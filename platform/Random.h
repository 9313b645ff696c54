#pragma once
// The one global random generator. A small PCG so that the same seed gives the
// same sequence on every compiler and library we build with (the standard
// distributions differ between libstdc++ and libc++, so none are used).
#include <cstdint>

namespace Tavrik::Engine {

class Random {
  public:
    static void InitState(int seed);
    // a <= r < b. Reversed bounds draw uniformly from [b, a); equal bounds give a.
    static int RandomInt(int a, int b);
    // a <= r <= b; reversed bounds draw between them just the same.
    static float RandomFloat(float a, float b);
    static float Value();  // 0 <= r <= 1
    static uint32_t NextU32();
};

}  // namespace Tavrik::Engine
