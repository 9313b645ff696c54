/*
 * Produces repeatable random numbers: NextU32 advances a 64-bit state, the integer and float draws
 * build on it, and Random forwards to one shared stream.
 */
#include "platform/Random.h"

namespace Tavrik::Engine {

namespace {
constexpr uint64_t kInc = 0xda3e39cb94b95bdbULL;
RandomStream g_global;
}  // namespace

void RandomStream::InitState(int seed) {
    state_ = 0;
    // Stepping both before and after adding the seed is part of the sequence; dropping either
    // changes what every seed yields.
    NextU32();
    state_ += static_cast<uint64_t>(static_cast<int64_t>(seed));
    NextU32();
}

uint32_t RandomStream::NextU32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + kInc;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // The mask matters when rot is 0: a shift by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int RandomStream::RandomInt(int a, int b) {
    if (a == b) return a;
    int lo = a < b ? a : b, hi = a < b ? b : a;
    // Widened first, since hi - lo can overflow int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    // Rejection keeps the draw uniform.
    uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r;
    // With a span of 10 the limit is 4294967290, so the six highest values are redrawn and one
    // call may advance the state several times.
    do {
        r = NextU32();
    } while (r >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

float RandomStream::Value() {
    // 24 random bits over [0, 2^24], both ends reachable.
    uint32_t r = NextU32() % ((1u << 24) + 1);
    return static_cast<float>(r) / static_cast<float>(1u << 24);
}

float RandomStream::RandomFloat(float a, float b) {
    return a + (b - a) * Value();
}

void Random::InitState(int seed) {
    g_global.InitState(seed);
}
uint32_t Random::NextU32() {
    return g_global.NextU32();
}
int Random::RandomInt(int a, int b) {
    return g_global.RandomInt(a, b);
}
float Random::Value() {
    return g_global.Value();
}
float Random::RandomFloat(float a, float b) {
    return g_global.RandomFloat(a, b);
}

}  // namespace Tavrik::Engine
