#include <kestrova/raster/collide.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "geometry/integer.h"
#include "raster/edge.h"
#include "raster/isqrt.h"

// Every test is the pixel-set rule of the shapes worked out in integers. A circle's pixels on
// the line s of the axis it is scanned along (rows or columns) are the run of half-width
// FloorSqrt(r² + r − (s − a)²) about its centre, on the lines |s − a| ≤ r (a the centre's
// coordinate along that axis): r² ≤ r² + r < (r + 1)².
//
// Two circles share a pixel on line s when their runs meet: with D the distance between the
// centres across the lines, h(s) = FloorSqrt(P) + FloorSqrt(Q) ≥ D, P and Q the two circles'
// r² + r − (s − a)². The real half-widths give g(s) = √P + √Q ≥ h(s), a concave function of s
// (each root is a half circle), greatest at s* = a0 + (a1 − a0)·ρ0 / (ρ0 + ρ1), ρ = √(r² + r),
// where the lines' tangents are parallel; the greatest g over the integer lines is at
// ⌊s*⌋ or ⌈s*⌉ (held to the lines both circles reach). With r in place of ρ (ρ − r < ½) and a
// division rounding towards zero, the estimate of s* is off by less than 1.5, so five lines
// about it hold both. Where g reaches D + 2 there, h ≥ D: the circles meet. Otherwise g < D + 2
// on every line, and the lines with g ≥ D, an interval about that greatest one (g is concave),
// are found by bisection with g ≥ D decided exactly, then h is tried on each of them. g
// bends at least 1/ρ0 + 1/ρ1 per line², so the interval of g ≥ max g − 2 is at most
// 4·√(ρ0·ρ1 / (ρ0 + ρ1)) lines long. Scanning along the axis the centres lie further apart on
// keeps the lens between the circles across few lines when they lie along a row or column.
//
// Ranges: |s − a| ≤ r < 2^31, so P, Q ≤ r² + r < 2^62; D < 2^32 and D² < 2^64; the sums and
// the products of the exact test (below 2^128) are formed in unsigned 64 and 128 bits.

namespace {

// A circle along the scan: its centre's coordinate along the scan axis (a) and across it (b).
struct CScanCircle {
    i64 a;
    i64 b;
    i64 r;
    uint64_t limit;  // r² + r

    CScanCircle(i64 along, i64 across, i64 radius)
        : a(along),
          b(across),
          r(radius),
          limit(static_cast<uint64_t>(radius) * static_cast<uint64_t>(radius + 1)) {}

    // r² + r − (s − a)², for a line s with |s − a| ≤ r.
    uint64_t Bound(i64 s) const {
        const uint64_t d = static_cast<uint64_t>(s < a ? a - s : s - a);
        return limit - d * d;
    }
};

// Whether √p + √q ≥ d, exactly: p + q + 2·√(p·q) ≥ d², so with t = d² − p − q > 0 it is
// 4·p·q ≥ t². For p, q < 2^62 and d < 2^32: t < 2^64, t² < 2^128, 4·p·q < 2^126.
bool RootsReach(uint64_t p, uint64_t q, uint64_t d) {
    const uint64_t d2 = d * d;
    const uint64_t sum = p + q;
    if (sum >= d2) return true;
    const Uint128 t = d2 - sum;
    return t * t <= 4 * (Uint128{p} * q);
}

bool LensHoldsPixel(const CScanCircle& c0, const CScanCircle& c1) {
    const i64 lo = std::max(c0.a - c0.r, c1.a - c1.r);
    const i64 hi = std::min(c0.a + c0.r, c1.a + c1.r);
    if (lo > hi) return false;
    const uint64_t d = static_cast<uint64_t>(c0.b < c1.b ? c1.b - c0.b : c0.b - c1.b);
    const auto runsMeet = [&](i64 s) {
        return FloorSqrt(c0.Bound(s)) + FloorSqrt(c1.Bound(s)) >= d;
    };
    const auto discsMeet = [&](i64 s) { return RootsReach(c0.Bound(s), c1.Bound(s), d); };

    // |a1 − a0| ≤ r0 + r1 here, so the product stays below 2^63.
    const i64 radii = c0.r + c1.r;
    const i64 estimate = radii == 0 ? c0.a : c0.a + (c1.a - c0.a) * c0.r / radii;
    bool found = false;
    i64 inside = 0;  // a line with g ≥ D, once found
    for (i64 s = estimate - 2; s <= estimate + 2; ++s) {
        const i64 line = std::min(std::max(s, lo), hi);
        if (runsMeet(line)) return true;
        if (!found && discsMeet(line)) {
            found = true;
            inside = line;
        }
    }
    if (!found) return false;

    // The first and last lines with g ≥ D, either side of inside.
    i64 first = lo, last = inside;
    while (first < last) {
        const i64 mid = first + (last - first) / 2;
        if (discsMeet(mid))
            last = mid;
        else
            first = mid + 1;
    }
    i64 low = inside, end = hi;
    while (low < end) {
        const i64 mid = end - (end - low) / 2;
        if (discsMeet(mid))
            low = mid;
        else
            end = mid - 1;
    }
    for (i64 s = first; s <= end; ++s)
        if (runsMeet(s)) return true;
    return false;
}

}  // namespace

bool CircleContains(int cx, int cy, int r, int x, int y) {
    return CircleIntersectsRect(cx, cy, r, CRect{x, y, 1, 1});
}

bool CircleIntersectsRect(int cx, int cy, int r, CRect rect) {
    if (r < 0 || rect.Empty()) return false;
    // The rectangle's pixel nearest the centre on each axis: the centre held to its columns
    // and rows. Each offset is checked against r first, so the squares stay below 2^62.
    const i64 nx = std::min(std::max(i64{cx}, i64{rect.x}), i64{rect.x} + rect.w - 1);
    const i64 ny = std::min(std::max(i64{cy}, i64{rect.y}), i64{rect.y} + rect.h - 1);
    const uint64_t dx = static_cast<uint64_t>(nx < cx ? cx - nx : nx - cx);
    const uint64_t dy = static_cast<uint64_t>(ny < cy ? cy - ny : ny - cy);
    const uint64_t radius = static_cast<uint64_t>(r);
    if (dx > radius || dy > radius) return false;
    return dx * dx + dy * dy <= radius * radius + radius;
}

bool CirclesIntersect(int cx0, int cy0, int r0, int cx1, int cy1, int r1) {
    if (r0 < 0 || r1 < 0) return false;
    const i64 across = cx0 < cx1 ? i64{cx1} - cx0 : i64{cx0} - cx1;
    const i64 down = cy0 < cy1 ? i64{cy1} - cy0 : i64{cy0} - cy1;
    // Lines along the axis the centres lie further apart on: columns when that is x.
    if (across >= down) return LensHoldsPixel(CScanCircle(cx0, cy0, r0), CScanCircle(cx1, cy1, r1));
    return LensHoldsPixel(CScanCircle(cy0, cx0, r0), CScanCircle(cy1, cx1, r1));
}

bool PolygonContains(const CPoint* points, int count, CFillRule rule, int x, int y) {
    if (!points || count < 3) return false;
    const bool evenOdd = rule == CFillRule::kEvenOdd;
    const size_t size = static_cast<size_t>(count);
    i64 sum = 0;
    for (size_t i = 0; i < size; ++i) {
        const CPoint p = points[i];
        const CPoint q = points[i + 1 == size ? 0 : i + 1];
        if (p.y == q.y) continue;  // a horizontal edge crosses no row
        const bool down = q.y > p.y;
        const CPoint top = down ? p : q, bottom = down ? q : p;
        if (y < top.y || y >= bottom.y) continue;
        EdgeWalk walk;
        walk.Start(top.x, top.y, bottom.x, bottom.y, y);
        if (walk.x > x) continue;  // its crossing lies right of the pixel
        sum += evenOdd ? 1 : down ? -1 : 1;
    }
    return evenOdd ? (sum & 1) != 0 : sum != 0;
}
