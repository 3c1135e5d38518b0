/*
 * Turns a 2×3 matrix of doubles into a fixed-point inverse, and finds the integer intervals on
 * which a linear function stays in range. Floating point ends in InverseMapOf; the interval code
 * is exact integer work. SolveRun divides afresh for one row, whereas CRunWalk divides in Start
 * and then advances two ceilings by addition in Cut. Start comes before Cut, and successive Cut
 * calls carry on from the row where the last one stopped.
 */
#include "raster/inverse_map.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFixedOne = 4294967296.0;                  // 2^32
constexpr double kMostCoefficient = 16777216.0;             // 2^24
constexpr double kMostTranslation = 1152921504606846976.0;  // 2^60

// v in 32.32 fixed point, rounded to nearest (ties to even), when |v| < limit.
bool Fixed(double v, double limit, double& fixed) {
    if (!(std::fabs(v) < limit)) return false;  // NaN too
    fixed = std::nearbyint(v * kFixedOne);
    return true;
}

}  // namespace

bool InverseMapOf(const double m[6], CInverseMap& inverse) {
    for (int k = 0; k < 6; ++k)
        if (!std::isfinite(m[k])) return false;
    const double det = m[0] * m[4] - m[1] * m[3];
    if (det == 0 || !std::isfinite(det)) return false;
    double a00 = 0, a01 = 0, a10 = 0, a11 = 0;
    if (!Fixed(m[4] / det, kMostCoefficient, a00) || !Fixed(-m[1] / det, kMostCoefficient, a01) ||
        !Fixed(-m[3] / det, kMostCoefficient, a10) || !Fixed(m[0] / det, kMostCoefficient, a11))
        return false;
    // Both products below 2^112: exact in 128 bits.
    inverse.a00 = static_cast<i64>(a00), inverse.a01 = static_cast<i64>(a01);
    inverse.a10 = static_cast<i64>(a10), inverse.a11 = static_cast<i64>(a11);
    // Rounding can make an invertible matrix singular: with m[0] = m[4] = 2^34 and no shear, each
    // diagonal coefficient is 2^-34, a quarter of a unit, and becomes 0.
    if (i128{inverse.a00} * inverse.a11 == i128{inverse.a01} * inverse.a10) return false;
    // c = −A·t from the rounded coefficients (a / 2^32 is exact in a double).
    const double c0 = -(a00 / kFixedOne * m[2] + a01 / kFixedOne * m[5]);
    const double c1 = -(a10 / kFixedOne * m[2] + a11 / kFixedOne * m[5]);
    double f0 = 0, f1 = 0;
    if (!Fixed(c0, kMostTranslation, f0) || !Fixed(c1, kMostTranslation, f1)) return false;
    inverse.c0 = static_cast<i128>(f0);
    inverse.c1 = static_cast<i128>(f1);
    return true;
}

void SolveRun(i128 step, i128 k, i128 end, i64 lo, i64 hi, i64& first, i64& last) {
    first = lo, last = lo;
    if (lo >= hi) return;
    if (step == 0) {
        if (k >= 0 && k < end) last = hi;
        return;
    }
    // For step = −2, k = 5, end = 4 this gives step 2, k = −2, so from = ⌈2 / 2⌉ = 1 and to = ⌈6 /
    // 2⌉ = 3: X is 1 or 2, where −2·X + 5 is 3 or 1.
    if (step < 0) step = -step, k = end - 1 - k;  // 0 ≤ −step·X − k + end − 1 < end, the same X
    const i128 from = CeilDiv(-k, step), to = CeilDiv(end - k, step);
    const i128 a = from > lo ? from : i128{lo}, b = to < hi ? to : i128{hi};
    if (a < b) first = static_cast<i64>(a), last = static_cast<i64>(b);
}

CRunWalk::CCeil<i128> CRunWalk::CeilOf(i128 n, i128 divisor, i128 growth) {
    CCeil<i128> c{};
    c.d = divisor;
    c.q = CeilDiv(n, c.d);
    c.r = c.q * c.d - n;
    // Floor division keeps dr in 0 … d − 1 for negative growth too, as the single borrow in Next
    // requires: n = 7, d = 3, growth −4 gives q 3, r 2, dq −2, dr 2, and the next row has q 1, r
    // 0, for n = 3.
    c.dq = FloorDiv(growth, c.d);
    c.dr = growth - c.dq * c.d;
    return c;
}

bool CRunWalk::Narrow(const CCeil<i128>& c, i64 rows) {
    // r, dr < d and each step moves q by dq or dq + 1: |q| stays below |q₀| + rows·(|dq| + 1).
    constexpr i128 kLimit = i128{1} << 62;
    const i128 q = c.q < 0 ? -c.q : c.q, dq = c.dq < 0 ? -c.dq : c.dq;
    // rows and dq are bounded before the last test, so that its product cannot overflow 128 bits.
    return c.d < kLimit && rows >= 0 && rows < (i64{1} << 32) && dq < (i128{1} << 60) &&
           q < kLimit && q + rows * (dq + 1) < kLimit;
}

CRunWalk::CCeil<i64> CRunWalk::Narrowed(const CCeil<i128>& c) {
    return {static_cast<i64>(c.q), static_cast<i64>(c.r), static_cast<i64>(c.d),
            static_cast<i64>(c.dq), static_cast<i64>(c.dr)};
}

void CRunWalk::Start(i128 step, i128 k0, i128 growth, i128 limit, i64 rows) {
    // narrow is cleared before the flat return because Cut tests it first; a walk started again
    // would otherwise keep stepping its old bounds.
    flat = step == 0, narrow = false;
    k = k0, rise = growth, end = limit;
    if (flat) return;
    if (step > 0) {
        // X from ⌈−k / step⌉ up to ⌈(end − k) / step⌉.
        from = CeilOf(-k0, step, -growth);
        to = CeilOf(limit - k0, step, -growth);
    } else {
        // As SolveRun: 0 ≤ −step·X + (end − 1 − k) < end.
        from = CeilOf(k0 - limit + 1, -step, growth);
        to = CeilOf(k0 + 1, -step, growth);
    }
    narrow = Narrow(from, rows) && Narrow(to, rows);
    if (narrow) fromNarrow = Narrowed(from), toNarrow = Narrowed(to);
}

void CRunWalk::Cut(size_t count, i64* first, i64* last) {
    if (narrow) {
        // The bounds held in locals (registers) while the rows go by.
        CCeil<i64> a = fromNarrow, b = toNarrow;
        for (size_t k = 0; k < count; ++k, a.Next(), b.Next()) {
            first[k] = std::max(first[k], a.q);
            last[k] = std::min(last[k], b.q);
        }
        fromNarrow = a, toNarrow = b;
        return;
    }
    for (size_t row = 0; row < count; ++row) {
        if (flat) {
            if (!(k >= 0 && k < end)) last[row] = first[row];
            k += rise;
            continue;
        }
        // Compared in 128 bits, since q may not fit an i64 here; when a < b both lie within the
        // row's given run, so the casts lose nothing.
        const i128 a = from.q > first[row] ? from.q : i128{first[row]};
        const i128 b = to.q < last[row] ? to.q : i128{last[row]};
        if (a < b)
            first[row] = static_cast<i64>(a), last[row] = static_cast<i64>(b);
        else
            last[row] = first[row];
        // The bounds advance past an empty row too, to stay in step with the row number.
        from.Next(), to.Next();
    }
}
