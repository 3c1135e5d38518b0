#pragma once

#include "geometry/integer.h"

// The inverse of a transformed blit's matrix in 32.32 fixed point (raster/transform.h states the
// rule), and the runs of destination pixels whose centres it maps inside the source rectangle.

// One fixed-point unit is 2^-32 pixel; a sample point is held in half units, 2^-33 pixel, so
// that a pixel centre (X + ½) maps exactly.
inline constexpr int kMapShift = 33;
inline constexpr i128 kMapPixel = i128{1} << kMapShift;  // one pixel in half units

// A source point p = A·d + c of a destination offset d, in units of 2^-32.
struct CInverseMap {
    i64 a00, a01, a10, a11;  // |a| < 2^56
    i128 c0, c1;             // |c| < 2^92
};

// The inverse of m (m0 m1 m2 / m3 m4 m5) by the rule, or false when the map draws nothing
// (non-finite, singular, an inverse coefficient of 2^24 or more, a translation beyond 2^60).
bool InverseMapOf(const double m[6], CInverseMap& inverse);

// The integers X with 0 ≤ step·X + k < end (end > 0) inside [lo, hi): [first, last), empty when
// first ≥ last. Exact for any values whose products stay within 2^126.
void SolveRun(i128 step, i128 k, i128 end, i64 lo, i64 hi, i64& first, i64& last);
