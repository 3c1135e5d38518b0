#pragma once

#include <cstdint>

// Exact integer square roots, in integer arithmetic alone: FloorSqrt(n) is the largest s with
// s · s ≤ n, for every n.

__extension__ using Uint128 = unsigned __int128;

// Newton's iteration x ← (x + n / x) / 2 from a start x ≥ floor(√n) falls strictly until it
// reaches floor(√n), then stops falling: the usual exact integer square root. Every x it visits
// is at least floor(√n) and n / x is then at most about √n + 2, so x + n / x never overflows T.
template <typename T>
T NewtonSqrt(T n, T x) {
    for (;;) {
        const T next = (x + n / x) / 2;
        if (next >= x) return x;
        x = next;
    }
}

// floor(√n) for a 64-bit n, below 2^32.
inline uint64_t FloorSqrt(uint64_t n) {
    if (n < 2) return n;
    // n < 2^bits, so 2^ceil(bits / 2) > √n: a start from above, at most 2^32.
    const int bits = 64 - __builtin_clzll(n);
    return NewtonSqrt<uint64_t>(n, uint64_t{1} << ((bits + 1) / 2));
}

// floor(√n) for a 128-bit n, below 2^64.
inline uint64_t FloorSqrt(Uint128 n) {
    const uint64_t high = static_cast<uint64_t>(n >> 64);
    if (high == 0) return FloorSqrt(static_cast<uint64_t>(n));
    // With 2k the even shift that leaves 63 or 64 bits, t = floor(√(n >> 2k)) ≥ 2^31 and
    // n < (t + 1)² · 2^2k: the start (t + 1) · 2^k ≤ 2^64 lies above √n by a relative 2^-30
    // at most, so two or three steps finish.
    const int bits = 128 - __builtin_clzll(high);
    const int k = (bits - 63) / 2;
    const uint64_t t = FloorSqrt(static_cast<uint64_t>(n >> (2 * k)));
    return static_cast<uint64_t>(NewtonSqrt<Uint128>(n, Uint128{t + 1} << k));
}
