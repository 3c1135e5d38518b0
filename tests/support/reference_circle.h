#pragma once

#include "reference_line.h"

// Circles and ellipses pixel by pixel, straight from their rules, in 128-bit arithmetic.

__extension__ using UWide = unsigned __int128;

// FillCircle's rule: (px − cx)² + (py − cy)² ≤ r² + r; nothing for r < 0. Each square is
// below 2^64, so the sum fits.
inline bool InCircle(long long px, long long py, long long cx, long long cy, long long r) {
    if (r < 0) return false;
    const Wide dx = px - cx, dy = py - cy;
    return dx * dx + dy * dy <= Wide{r} * r + r;
}

// FillEllipse's rule: (2dx)²·B² + (2dy)²·A² ≤ A²·B² with A = 2rx + 1, B = 2ry + 1; nothing
// for a negative semi-axis. A²·B² < 2^128: when |2dx| > A or |2dy| > B one term alone is
// larger, and otherwise each term is at most A²·B², so the comparison is made as
// (2dx)²·B² ≤ A²·B² − (2dy)²·A², all of it in unsigned 128 bits.
inline bool InEllipse(long long px, long long py, long long cx, long long cy, long long rx,
                      long long ry) {
    if (rx < 0 || ry < 0) return false;
    const UWide a = 2 * rx + 1, b = 2 * ry + 1;
    const UWide x = 2 * static_cast<UWide>(px > cx ? px - cx : cx - px);
    const UWide y = 2 * static_cast<UWide>(py > cy ? py - cy : cy - py);
    if (x > a || y > b) return false;
    return x * x * b * b <= a * a * b * b - y * y * a * a;
}

// floor(√(r² + r − dy²)) for the row dy = y − cy of the circle, |dy| ≤ r: the half-width of its
// run, the largest h with (cx + h, y) inside, found by bisection on InCircle.
inline long long CircleHalfWidth(long long cy, long long r, long long y) {
    long long lo = 0, hi = r;
    while (lo < hi) {
        const long long mid = hi - (hi - lo) / 2;
        if (InCircle(mid, y, 0, cy, r))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

// Whether FillCircle's sets of two circles share a pixel, tried on every row both reach (the
// smaller radius bounds the cost): their runs cx ± CircleHalfWidth there overlap.
inline bool CirclesShareARow(long long ax, long long ay, long long ar, long long bx, long long by,
                             long long br) {
    if (ar < 0 || br < 0) return false;
    const long long top = ay - ar > by - br ? ay - ar : by - br;
    const long long bottom = ay + ar < by + br ? ay + ar : by + br;
    for (long long y = top; y <= bottom; ++y) {
        const long long wa = CircleHalfWidth(ay, ar, y), wb = CircleHalfWidth(by, br, y);
        const long long left = ax - wa > bx - wb ? ax - wa : bx - wb;
        const long long right = ax + wa < bx + wb ? ax + wa : bx + wb;
        if (left <= right) return true;
    }
    return false;
}
