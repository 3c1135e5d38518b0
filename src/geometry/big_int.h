#pragma once

#include <cstdint>
#include <vector>

#include "geometry/integer.h"

// An integer of any size, for the few places where exact arithmetic on huge coordinates is
// needed (a float of 1e38 snapped to 1/256 pixel is a 136-bit integer, and products of such
// values grow further). Slow next to machine integers: used only on rare paths.
class CBigInt {
public:
    CBigInt() = default;
    CBigInt(i64 value);  // NOLINT: implicit, as an integer literal would convert
    // d × 2^shift, which must be an integer (d finite): exact.
    static CBigInt FromDouble(double d, int shift = 0);

    int Sign() const { return sign_; }
    bool IsZero() const { return sign_ == 0; }
    // The nearest double (ties to even), ±infinity beyond the double range.
    double ToDouble() const;
    // The value when it lies in [lo, hi]; otherwise lo or hi, whichever it is beyond.
    i64 Clamped(i64 lo, i64 hi) const;

    CBigInt operator-() const;
    friend CBigInt operator+(const CBigInt& a, const CBigInt& b);
    friend CBigInt operator-(const CBigInt& a, const CBigInt& b);
    friend CBigInt operator*(const CBigInt& a, const CBigInt& b);
    // a × 2^bits, for bits ≥ 0.
    CBigInt Shifted(int bits) const;
    // −1, 0 or 1 as a < b, a = b, a > b.
    friend int Compare(const CBigInt& a, const CBigInt& b);

    friend bool operator==(const CBigInt& a, const CBigInt& b) { return Compare(a, b) == 0; }
    friend bool operator!=(const CBigInt& a, const CBigInt& b) { return Compare(a, b) != 0; }
    friend bool operator<(const CBigInt& a, const CBigInt& b) { return Compare(a, b) < 0; }
    friend bool operator<=(const CBigInt& a, const CBigInt& b) { return Compare(a, b) <= 0; }
    friend bool operator>(const CBigInt& a, const CBigInt& b) { return Compare(a, b) > 0; }
    friend bool operator>=(const CBigInt& a, const CBigInt& b) { return Compare(a, b) >= 0; }

private:
    using CLimbs = std::vector<uint32_t>;  // the magnitude, least significant limb first

    static int CompareMagnitude(const CLimbs& a, const CLimbs& b);
    static CLimbs AddMagnitude(const CLimbs& a, const CLimbs& b);
    static CLimbs SubtractMagnitude(const CLimbs& a, const CLimbs& b);  // |a| ≥ |b|
    static void Trim(CLimbs& limbs);
    static CBigInt Make(int sign, CLimbs limbs);

    int sign_ = 0;  // −1, 0 or 1; 0 with no limbs
    CLimbs limbs_;
};

// ⌊num / den⌋ for den ≠ 0, held to [lo, hi] (the bound it lies beyond when it does).
i64 FloorDivClamped(const CBigInt& num, const CBigInt& den, i64 lo, i64 hi);
