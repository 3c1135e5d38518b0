#pragma once

#include <climits>
#include <random>

// A coordinate for randomised shape tests on a surface `extent` pixels across: near the
// surface, a few surfaces away, and, when far, up to 2^20 away, at either end of the int range,
// or anywhere in it.
inline int RandomCoordinate(std::mt19937& random, int extent, bool far = true) {
    const auto in = [&](long long lo, long long hi) {
        return static_cast<int>(std::uniform_int_distribution<long long>(lo, hi)(random));
    };
    switch (in(0, far ? 5 : 1)) {
        case 0: return in(-3, extent + 2);
        case 1: return in(-4 * extent, 5 * extent);
        case 2: return in(-(1 << 20), 1 << 20);
        case 3: return INT_MIN + in(0, 64);
        case 4: return INT_MAX - in(0, 64);
        default: return in(INT_MIN, INT_MAX);
    }
}
