#include <algorithm>
#include <cstdint>

#include "raster/screen.h"

// Bresenham with the clipping built in. A line is walked along its major axis: pixel k of its
// M + 1 pixels (k = 0 … M) lies k major steps and f(k) = floor((2·k·m + M) / (2·M)) minor
// steps from the first end point, m ≤ M being the minor length. Pixel k is inside the buffer
// when k lies in an interval set by the two major-axis edges and f(k) in an interval set by the
// two minor-axis edges; f never decreases, so the second is an interval of k too. The visible
// pixels are therefore the run between the first and the last k inside both, found directly,
// and only that run is walked, from the exact error term of its first pixel: the same pixels as
// the unclipped line, in time proportional to the visible part.
//
// Range of the arithmetic: int end points give M, m ≤ 2^32 − 1, and the minor offsets the cuts
// look for are at most m, so every product below (n·M, k·m) is below 2^64 and is formed in
// unsigned 64 bits; the doubled error term of the walk stays within ±2^34.

namespace {

using u64 = uint64_t;
using i64 = int64_t;

// The smallest k with f(k) ≥ n, for 1 ≤ n ≤ m (so m ≥ 1): the least k with
// 2·k·m ≥ (2n − 1)·M, i.e. ceil((2n − 1)·M / (2m)). With n·M = q·m + r this is
// q + ceil((2r − M) / (2m)), where −M < 2r − M < 2m.
u64 FirstStepReaching(u64 n, u64 m, u64 major) {
    const u64 q = n * major / m;
    const u64 r = n * major % m;
    if (2 * r > major) return q + 1;
    return q - (major - 2 * r) / (2 * m);
}

// The pixels of one axis of the line: its start, its direction (±1) and the buffer's extent.
struct Axis {
    i64 start;
    i64 sign;
    i64 extent;

    // The k for which start + sign·k lies in 0 … extent − 1 (may be empty: first > last).
    i64 FirstInside() const { return sign > 0 ? -start : start - (extent - 1); }
    i64 LastInside() const { return sign > 0 ? extent - 1 - start : start; }
};

}  // namespace

void CScreen::DrawLine(int x0, int y0, int x1, int y1, CColor color) {
    if (!pixels) return;
    if (std::max(x0, x1) < 0 || std::min(x0, x1) >= width || std::max(y0, y1) < 0 ||
        std::min(y0, y1) >= height)
        return;  // no pixel of the line can be inside

    const i64 dx = i64{x1} - x0;
    const i64 dy = i64{y1} - y0;
    const i64 w = width;
    const i64 h = height;

    // Rows and columns: every pixel gets the same colour, so only the span inside matters.
    if (dy == 0) {
        if (dx == 0) return;  // a zero-length line draws nothing
        const i64 first = std::max<i64>(std::min(x0, x1), 0);
        const i64 last = std::min<i64>(std::max(x0, x1), w - 1);
        std::fill(pixels + y0 * w + first, pixels + y0 * w + last + 1, color);
        return;
    }
    if (dx == 0) {
        const i64 first = std::max<i64>(std::min(y0, y1), 0);
        const i64 last = std::min<i64>(std::max(y0, y1), h - 1);
        for (i64 y = first; y <= last; ++y) pixels[x0 + y * w] = color;
        return;
    }

    const Axis x{x0, dx > 0 ? 1 : -1, w};
    const Axis y{y0, dy > 0 ? 1 : -1, h};
    const i64 adx = dx < 0 ? -dx : dx;
    const i64 ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx >= ady;
    const Axis& major = xMajor ? x : y;
    const Axis& minor = xMajor ? y : x;
    const i64 bigM = xMajor ? adx : ady;  // M, the major length
    const i64 m = xMajor ? ady : adx;     // m, the minor length, 1 ≤ m ≤ M

    // The k whose major coordinate is inside, and the minor offsets that are inside.
    i64 kFirst = std::max<i64>(major.FirstInside(), 0);
    i64 kLast = std::min<i64>(major.LastInside(), bigM);
    const i64 nFirst = minor.FirstInside();
    const i64 nLast = minor.LastInside();
    if (nLast < 0 || nFirst > m) return;  // the line passes beside the buffer
    if (nFirst > 0) kFirst = std::max<i64>(kFirst, FirstStepReaching(nFirst, m, bigM));
    if (nLast < m) kLast = std::min<i64>(kLast, FirstStepReaching(nLast + 1, m, bigM) - 1);
    if (kFirst > kLast) return;

    // The first visible pixel, and the error term the unclipped walk would have there:
    // e = 2·(k·m − f(k)·M) − M, before the pixel's own increment of 2m.
    const u64 km = static_cast<u64>(kFirst) * static_cast<u64>(m);
    const i64 q = static_cast<i64>(km / static_cast<u64>(bigM));
    const i64 r = static_cast<i64>(km % static_cast<u64>(bigM));
    const bool halfOrMore = 2 * r >= bigM;
    const i64 steps = q + halfOrMore;
    i64 e = 2 * r - bigM - (halfOrMore ? 2 * bigM : 0);

    const i64 u = major.start + major.sign * kFirst;
    const i64 v = minor.start + minor.sign * steps;
    i64 index = xMajor ? u + v * w : v + u * w;
    const i64 majorStride = xMajor ? major.sign : major.sign * w;
    const i64 minorStride = xMajor ? minor.sign * w : minor.sign;

    for (i64 count = kLast - kFirst; ; --count) {
        e += 2 * m;
        pixels[index] = color;
        if (count == 0) break;
        if (e >= 0) {
            index += minorStride;
            e -= 2 * bigM;
        }
        index += majorStride;
    }
}
