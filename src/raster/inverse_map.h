#pragma once

#include <cstddef>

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

// The integers X with 0 ≤ step·X + k(Y) < end, k(Y) = k + Y·rise, row after row (Y, Y + 1, …):
// SolveRun's bounds walked with no division after the first row (each bound's quotient and
// remainder stepped exactly), in 64 bits where every value of the walk's rows fits, a batch of
// rows at a time.
class CRunWalk {
public:
    // The bounds at row 0 of the walk (k its value there), for rows rows at most (the counts
    // Cut is given, together).
    void Start(i128 step, i128 k, i128 rise, i128 end, i64 rows);
    // The next count rows' runs, row after row: each [first[k], last[k]) cut to row k's (empty
    // when first[k] ≥ last[k]), then on past them.
    void Cut(size_t count, i64* first, i64* last);

private:
    // ⌈n / d⌉ with n growing by rise each row: q and r with n = q·d − r, 0 ≤ r < d.
    template <typename T>
    struct CCeil {
        T q, r, d, dq, dr;
        void Next() {
            // n + rise = (q + dq)·d − (r − dr), and 0 ≤ r, dr < d: a borrow (r − dr < 0) is one
            // more d, taken without a branch (the borrows come as the slope's digits do).
            q += dq;
            r -= dr;
            const T borrow = -static_cast<T>(r < 0);  // all ones or 0
            q -= borrow;
            r += d & borrow;
        }
    };
    static CCeil<i128> CeilOf(i128 n, i128 divisor, i128 rise);
    // Whether every value of c's walk over rows rows fits in 64 bits.
    static bool Narrow(const CCeil<i128>& c, i64 rows);
    static CCeil<i64> Narrowed(const CCeil<i128>& c);

    bool flat = false;    // step 0: every X or none, as 0 ≤ k(Y) < end
    bool narrow = false;  // the walk in 64 bits (fromNarrow, toNarrow)
    i128 k = 0, rise = 0, end = 0;
    CCeil<i128> from{}, to{};
    CCeil<i64> fromNarrow{}, toNarrow{};
};
