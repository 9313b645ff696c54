#pragma once
// Counts read from the store may hold anything a corrupt or tampered save holds;
// adding to them must not overflow (undefined behaviour), so sums stop at the ends
// of the int range instead.
#include <climits>
#include <cstdint>

namespace Tavrik {

inline int SaturatingAdd(int a, int b) {
    std::int64_t s = static_cast<std::int64_t>(a) + static_cast<std::int64_t>(b);
    if (s > INT_MAX) return INT_MAX;
    if (s < INT_MIN) return INT_MIN;
    return static_cast<int>(s);
}

inline int SaturatingSub(int a, int b) {
    std::int64_t s = static_cast<std::int64_t>(a) - static_cast<std::int64_t>(b);
    if (s > INT_MAX) return INT_MAX;
    if (s < INT_MIN) return INT_MIN;
    return static_cast<int>(s);
}

}  // namespace Tavrik
