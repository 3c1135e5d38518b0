#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

// Integer helpers every room shares.

// The 64-bit signed integer in which coordinates are worked out without overflow.
using i64 = int64_t;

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
