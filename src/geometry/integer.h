#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

// Integer helpers every room shares.

// The 64-bit signed integer in which coordinates are worked out without overflow.
using i64 = int64_t;
// The 128-bit signed integer of exact products of two i64 values.
__extension__ using i128 = __int128;

// ⌊n / d⌋ for d > 0 (the 64-bit division where both fit, the common case).
inline i128 FloorDiv(i128 n, i128 d) {
    if (n == static_cast<i64>(n) && d == static_cast<i64>(d)) {
        const i64 a = static_cast<i64>(n), b = static_cast<i64>(d);
        const i64 q = a / b;
        return q - (a % b != 0 && a < 0);
    }
    i128 q = n / d;
    if (n % d != 0 && n < 0) --q;
    return q;
}

// ⌈n / d⌉ for d > 0.
inline i128 CeilDiv(i128 n, i128 d) { return -FloorDiv(-n, d); }

// a + b held to T's range instead of wrapping: the one saturating add of the toolkit (wheel
// sums, counter readings, channel sums with a limit below T's own use AddSaturating's bound
// form).
template <class T>
constexpr T AddSaturating(T a, T b) {
    static_assert(std::is_integral_v<T>, "integers only");
    T sum{};
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    if constexpr (std::is_signed_v<T>)
        return b < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    return std::numeric_limits<T>::max();
}

// a + b held at limit (a, b ≥ 0 and a + b not overflowing T): a channel sum held at 255.
template <class T>
constexpr T AddSaturating(T a, T b, T limit) {
    return a + b > limit ? limit : a + b;
}
