#pragma once
// List helpers. Every random draw goes through the engine's one global generator,
// so a seeded level shuffles the same way every time.
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/Random.h"

namespace Tavrik {

class IListExtensions {
  public:
    // Forward Fisher-Yates: for i from 0 to n-2, j drawn with i <= j < n, swap. A list
    // of 0 or 1 elements is left alone and draws nothing; otherwise n-1 draws in
    // order of i.
    template <class T>
    static void Shuffle(std::vector<T>& ts) {
        int n = static_cast<int>(ts.size());
        for (int i = 0; i + 1 < n; ++i) {
            int j = Engine::Random::RandomInt(i, n);
            std::swap(ts[static_cast<size_t>(i)], ts[static_cast<size_t>(j)]);
        }
    }

    // Rotates ts in place to start at a randomly drawn element, keeping the cyclic
    // order, and returns it. An empty list is returned as it is, without a draw.
    template <class T>
    static std::vector<T>& GetRandomStartingPoint(std::vector<T>& ts) {
        size_t n = ts.size();
        if (n == 0) return ts;
        size_t a = static_cast<size_t>(Engine::Random::RandomInt(0, static_cast<int>(n)));
        std::vector<T> rotated;
        rotated.reserve(n);
        for (size_t i = 0; i < n; ++i)
            rotated.push_back(std::move(ts[(a + i) % n]));
        ts.clear();
        for (T& t : rotated)
            ts.push_back(std::move(t));
        return ts;
    }

    // An array of toCount - startingFrom elements holding 0, 1, 2, ...; empty when
    // toCount is not above startingFrom.
    static std::vector<int> FillStartingFromtoCount(int startingFrom, int toCount) {
        long long len = static_cast<long long>(toCount) - startingFrom;
        std::vector<int> out;
        if (len <= 0) return out;
        out.resize(static_cast<size_t>(len));
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<int>(i);
        return out;
    }
};

}  // namespace Tavrik
