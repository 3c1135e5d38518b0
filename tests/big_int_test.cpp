/*
 * Checks big-integer arithmetic against results that can be worked out independently: 128-bit
 * machine integers for sums, differences and products, and exact powers of two for conversions and
 * division. Results that fit are brought back to a machine integer by a helper built on floor
 * division, multiplication and subtraction, so a fault in any of those can also surface in the
 * arithmetic and conversion tests.
 */
#include "geometry/big_int.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

__extension__ using i128 = __int128;

// The value of a CBigInt small enough for 128 bits, through its public operations only.
i128 Value(const CBigInt& v) {
    // Split into two halves with FloorDivClamped so that no conversion is trusted.
    const CBigInt base = CBigInt(1).Shifted(62);
    // Flooring keeps the remainder in [0, 2^62) even for negative input, so the low half fits an
    // i64: -1 gives high = -1 and low = 2^62 - 1, which recombine to -1. The quotient must fit an
    // i64 as well, which limits v to [-2^125, 2^125); beyond that the clamp would alter it.
    const i64 high = FloorDivClamped(v, base, INT64_MIN, INT64_MAX);
    const CBigInt low = v - CBigInt(high) * base;
    return static_cast<i128>(high) * (static_cast<i128>(1) << 62) +
           low.Clamped(INT64_MIN, INT64_MAX);
}

TEST(BigInt, ArithmeticAgreesWithMachineIntegersAtTheirEdges) {
    const i64 values[] = {0,
                          1,
                          -1,
                          2,
                          255,
                          -256,
                          INT32_MAX,
                          INT32_MIN,
                          (i64(1) << 40) + 7,
                          -(i64(1) << 52) - 3,
                          INT64_MAX,
                          INT64_MIN,
                          INT64_MAX - 1};
    for (i64 a : values) {
        for (i64 b : values) {
            SCOPED_TRACE(testing::Message() << a << ", " << b);
            const CBigInt x(a), y(b);
            EXPECT_EQ(Compare(x, y), a < b ? -1 : a > b ? 1 : 0);
            // Widening a before the addition matters: INT64_MAX + INT64_MAX would overflow in 64
            // bits.
            EXPECT_EQ(Value(x + y), static_cast<i128>(a) + b);
            EXPECT_EQ(Value(x - y), static_cast<i128>(a) - b);
            // Products of two halves of the range stay inside 128 bits.
            const i64 ha = a / 2, hb = b / 2;
            // Halved operands keep the product within 2^124, so its quotient by 2^62 fits an i64;
            // INT64_MIN squared is 2^126 and its quotient, 2^64, would be clamped.
            EXPECT_EQ(Value(CBigInt(ha) * CBigInt(hb)), static_cast<i128>(ha) * hb);
        }
    }
}

TEST(BigInt, FromDoubleIsExactAndToDoubleRoundsToNearest) {
    EXPECT_EQ(Value(CBigInt::FromDouble(-3.0, 8)), -768);
    EXPECT_EQ(Value(CBigInt::FromDouble(0.5, 1)), 1);
    EXPECT_EQ(Value(CBigInt::FromDouble(std::ldexp(1.0, 100), -90)), 1024);
    const double huge = 3.4e38;
    // Multiplying by 256 changes only the exponent, so the expected double is exact.
    EXPECT_EQ(CBigInt::FromDouble(huge, 8).ToDouble(), huge * 256);
    EXPECT_EQ(CBigInt::FromDouble(-huge).ToDouble(), -huge);
    // Doubles near 2^60 are 256 apart: + 1 rounds down, + 128 is a tie (to even), + 129 up.
    const CBigInt p60 = CBigInt(1).Shifted(60);
    EXPECT_EQ((p60 + CBigInt(1)).ToDouble(), std::ldexp(1.0, 60));
    EXPECT_EQ((p60 + CBigInt(128)).ToDouble(), std::ldexp(1.0, 60));
    EXPECT_EQ((p60 + CBigInt(129)).ToDouble(), std::ldexp(1.0, 60) + 256);
    // The same tie far above 64 bits, decided by a bit far below the top.
    const CBigInt p200 = CBigInt(1).Shifted(200);
    // Doubles just above 2^200 are 2^148 apart, so 2^147 is exactly half a step.
    const CBigInt tie = p200 + CBigInt(1).Shifted(147);
    EXPECT_EQ(tie.ToDouble(), std::ldexp(1.0, 200));
    EXPECT_EQ((tie + CBigInt(1)).ToDouble(), std::ldexp(1.0, 200) + std::ldexp(1.0, 148));
}

TEST(BigInt, FloorDivClampedRoundsDownAndHoldsItsBounds) {
    struct Case {
        i64 num, den, lo, hi, expected;
    };
    const Case cases[] = {
        {7, 2, -100, 100, 3},        {-7, 2, -100, 100, -4}, {7, -2, -100, 100, -4},
        {-7, -2, -100, 100, 3},      {6, 3, -100, 100, 2},   {1000, 1, -100, 100, 100},
        {-1000, 1, -100, 100, -100}, {0, 5, -1, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloorDivClamped(CBigInt(c.num), CBigInt(c.den), c.lo, c.hi), c.expected)
            << c.num << " / " << c.den;
    const CBigInt big = CBigInt(1).Shifted(300) + CBigInt(5);
    // The quotient is 1024 plus a tiny fraction, which flooring drops; negated, the same fraction
    // pulls the result down to -1025. Both lie well inside the bounds, so no clamping takes part.
    EXPECT_EQ(FloorDivClamped(big, CBigInt(1).Shifted(290), 0, 1 << 20), 1024);
    EXPECT_EQ(FloorDivClamped(-big, CBigInt(1).Shifted(290), -(1 << 20), 0), -1025);
}

}  // namespace
