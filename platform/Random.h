#pragma once
// The one global random generator. A small PCG so that the same seed gives the
// same sequence on every compiler and library we build with (the standard
// distributions differ between libstdc++ and libc++, so none are used).
//
// The level spawner seeds the global generator with the level number, so a level
// follows from its number only while nothing else draws from it. Anything that wants
// randomness of its own (effects, pools, shakes) keeps a RandomStream instead.
#include <cstdint>

namespace Tavrik::Engine {

// One generator with its own state; the global one below is one of these.
class RandomStream {
  public:
    RandomStream() = default;
    explicit RandomStream(int seed) { InitState(seed); }

    void InitState(int seed);
    // a <= r < b. Reversed bounds draw uniformly from [b, a); equal bounds give a
    // without a draw.
    int RandomInt(int a, int b);
    // a <= r <= b; reversed bounds draw between them just the same.
    float RandomFloat(float a, float b);
    float Value();  // 0 <= r <= 1
    uint32_t NextU32();

  private:
    uint64_t state_ = 0x853c49e6748fea9bULL;
};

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
