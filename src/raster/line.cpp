#include <algorithm>
#include <cstdint>
#include <type_traits>

#include <kestrova/raster/surface.h>
#include "geometry/integer.h"
#include "raster/sink.h"

// Bresenham with the clipping built in. A line is walked along its major axis: pixel k of its
// M + 1 pixels (k = 0 … M) lies k major steps and f(k) = floor((2·k·m + M) / (2·M)) minor
// steps from the first end point, m ≤ M being the minor length. Pixel k is inside the buffer
// when k lies in an interval set by the two major-axis edges and f(k) in an interval set by the
// two minor-axis edges; f never decreases, so the second is an interval of k too. The visible
// pixels are therefore the run between the first and the last k inside both, found directly,
// and only that run is walked, from the exact error term of its first pixel: the same pixels as
// the unclipped line, in time proportional to the visible part.
//
// The buffer here is the pixel sink's clip box: coordinates are taken relative to its top-left
// pixel, its extent is the box's and a row step is the surface's width. The pixels found go
// down through the sink's pens (raster/sink.h).
//
// The walk itself has no bounds tests and no divisions in its loops. Rows are one fill and
// columns one strided loop; flat x-major lines go run by run, each run a span; the others go
// pixel by pixel. The pointer only ever moves onto a pixel that is then written.
//
// Range of the arithmetic: int end points give M, m ≤ 2^32 − 1, and the minor offsets the cuts
// look for are at most m, so every product below (n·M, k·m) is below 2^64 and is formed in
// unsigned 64 bits; the doubled error term of the walk stays within ±2^34.

#if defined(__GNUC__)
#define KESTROVA_INLINE inline __attribute__((always_inline))
#define KESTROVA_NOINLINE __attribute__((noinline))
#else
#define KESTROVA_INLINE inline
#define KESTROVA_NOINLINE
#endif

namespace {

using u64 = uint64_t;

// The clip box as the walks see it: its top-left pixel, its extent and the row stride.
struct Boxed {
    CColor* origin;
    i64 w;
    i64 h;
    i64 stride;
};

// The whole surface, where the stride is the width: one register fewer on the walks' paths,
// which is the default's speed.
struct Whole {
    CColor* origin;
    i64 w;
    i64 h;
};

template <typename T>
i64 Stride(const T& t) {
    if constexpr (std::is_same_v<T, Whole>) {
        return t.w;
    } else {
        return t.stride;
    }
}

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

// x-major lines at least this flat (M ≥ 3m) and this long (in visible pixels) are walked run
// by run; below that the per-run work costs more than it saves.
constexpr i64 kRunSliceSlope = 3;
constexpr i64 kRunSliceLength = 16;

// A walk along a sloped line: the pixel k about to be written and the error term e of that
// pixel before its increment, −2M ≤ e < 0. Stepping from k to k + 1 moves the minor
// coordinate too exactly when e + 2m ≥ 0.
struct Walk {
    CColor* pixel;
    i64 k;
    i64 e;
};

// The line's constants for a walk: 2m, 2M and the strides of a major and a minor step.
struct Steps {
    i64 twoM;
    i64 twoBigM;
    i64 major;
    i64 minor;
};

// One step of the walk from the pixel just written to the next.
KESTROVA_INLINE void Step(CColor*& pixel, i64& e, const Steps& s, i64 diagonal) {
    e += s.twoM;
    if (e >= 0) {
        e -= s.twoBigM;
        pixel += diagonal;
    } else {
        pixel += s.major;
    }
}

// Writes pixels walk.k … last, one at a time, four to a turn of the loop.
template <typename Ink>
KESTROVA_INLINE void PixelByPixel(Walk walk, i64 last, Steps s, Ink ink) {
    CColor* pixel = walk.pixel;
    i64 e = walk.e;
    const i64 diagonal = s.major + s.minor;
    i64 after = last - walk.k;  // pixels still to come after the current one
    for (; after >= 4; after -= 4) {
        ink.Put(pixel);
        Step(pixel, e, s, diagonal);
        ink.Put(pixel);
        Step(pixel, e, s, diagonal);
        ink.Put(pixel);
        Step(pixel, e, s, diagonal);
        ink.Put(pixel);
        Step(pixel, e, s, diagonal);
    }
    for (; after > 0; --after) {
        ink.Put(pixel);
        Step(pixel, e, s, diagonal);
    }
    ink.Put(pixel);
}

// Run-slice, for x-major lines: the pixels come in runs of q = floor(M / m) or q + 1 pixels
// on the same row, so the walk decides once per run instead of once per pixel and writes each
// run as a span.
// With E = e + 2M at the first pixel of a run (0 ≤ E < 2m) and r = M mod m, the run is long
// exactly when E < 2r, and the next run starts with E' = E − 2r, plus 2m after a long run.
// Each run writes its first q pixels, then pixel q: the run's last pixel when the run is
// long, the next run's first pixel when it is short (that run writes it again).
// Starts anywhere in a run and stops before a run that could pass `last`; returns the walk
// at the first pixel it has not written for good (k = last + 1 when the line is done).
KESTROVA_INLINE Walk RunByRun(Walk walk, i64 last, Steps s, CStorePen ink) {
    CColor* pixel = walk.pixel;
    i64 k = walk.k;
    i64 e = walk.e;
    // The rest of the run the walk starts in.
    for (;;) {
        ink.Put(pixel);
        if (k == last) return {pixel, last + 1, e};
        ++k;
        e += s.twoM;
        if (e >= 0) break;
        pixel += s.major;
    }
    pixel += s.major + s.minor;

    const i64 m = s.twoM / 2;
    const i64 bigM = s.twoBigM / 2;
    const i64 q = bigM / m;
    const i64 twoR = 2 * (bigM % m);
    const i64 spanStart = s.major < 0 ? -(q - 1) : 0;  // leftwards, a span ends at the pixel
    i64 bigE = e;  // pixel k starts a run: its e is the e above less 2M, so its E is that e
    while (k + q <= last) {
        const i64 d = bigE - twoR;
        const i64 longRun = -static_cast<i64>(d < 0);  // all ones when the run has q + 1 pixels
        ink.Run(pixel + spanStart, static_cast<size_t>(q));
        ink.Put(pixel + q * s.major + (s.minor & ~longRun));
        const i64 length = q - longRun;
        k += length;
        if (k > last) return {pixel, k, 0};  // the line ended with this run
        pixel += length * s.major + s.minor;
        bigE = d + (s.twoM & longRun);
    }
    return {pixel, k, bigE - s.twoBigM};
}

// The walk's first visible pixel for a line that crosses the buffer's edge, or false when no
// pixel of it is inside. major and minor are the line's axes, M and m their lengths.
bool EnterBuffer(const Axis& major, const Axis& minor, i64 bigM, i64 m, i64& kFirst, i64& kLast,
                 i64& minorSteps, i64& e) {
    // The k whose major coordinate is inside, and the minor offsets that are inside.
    kFirst = std::max<i64>(major.FirstInside(), 0);
    kLast = std::min<i64>(major.LastInside(), bigM);
    const i64 nFirst = minor.FirstInside();
    const i64 nLast = minor.LastInside();
    if (nLast < 0 || nFirst > m) return false;  // the line passes beside the buffer
    if (nFirst > 0) kFirst = std::max<i64>(kFirst, FirstStepReaching(nFirst, m, bigM));
    if (nLast < m) kLast = std::min<i64>(kLast, FirstStepReaching(nLast + 1, m, bigM) - 1);
    if (kFirst > kLast) return false;

    // The error term the unclipped walk would have at kFirst:
    // e = 2·(k·m − f(k)·M) − M, before the pixel's own increment of 2m. At k = 0 that is −M.
    minorSteps = 0;
    e = -bigM;
    if (kFirst > 0) {
        const u64 km = static_cast<u64>(kFirst) * static_cast<u64>(m);
        const i64 q = static_cast<i64>(km / static_cast<u64>(bigM));
        const i64 r = static_cast<i64>(km % static_cast<u64>(bigM));
        const bool halfOrMore = 2 * r >= bigM;
        minorSteps = q + halfOrMore;
        e = 2 * r - bigM - (halfOrMore ? 2 * bigM : 0);
    }
    return true;
}

// The coordinates from a to b, either way round, that lie in 0 … extent − 1: first ≤ last
// whenever the two overlap.
struct Span {
    i64 first;
    i64 last;

    Span(i64 a, i64 b, i64 extent)
        : first(std::max<i64>(std::min(a, b), 0)),
          last(std::min<i64>(std::max(a, b), extent - 1)) {}
};

// A row from x0 to x1 (x0 ≠ x1) on row y, which is inside: the span inside, as one run.
template <typename Target, typename Ink>
KESTROVA_INLINE void DrawRow(const Target& t, i64 x0, i64 x1, i64 y, Ink ink) {
    const Span x(x0, x1, t.w);
    ink.Run(t.origin + y * Stride(t) + x.first, static_cast<size_t>(x.last - x.first + 1));
}

// A column from y0 to y1 on column x, which is inside: the part inside.
template <typename Target, typename Ink>
KESTROVA_INLINE void DrawColumn(const Target& t, i64 x, i64 y0, i64 y1, Ink ink) {
    const Span y(y0, y1, t.h);
    CColor* pixel = t.origin + x + y.first * Stride(t);
    for (i64 count = y.last - y.first; count >= 0; --count, pixel += Stride(t)) ink.Put(pixel);
}

// A line with dx ≠ 0 and dy ≠ 0 whose bounding box meets the buffer.
template <typename Target, typename Ink>
KESTROVA_INLINE void DrawSloped(const Target& t, i64 x0, i64 y0, i64 x1, i64 y1, Ink ink) {
    const i64 w = t.w;
    const i64 h = t.h;
    const i64 dx = x1 - x0;
    const i64 dy = y1 - y0;
    const i64 xSign = dx > 0 ? 1 : -1;
    const i64 ySign = dy > 0 ? 1 : -1;
    const i64 adx = dx * xSign;
    const i64 ady = dy * ySign;
    const bool xMajor = adx >= ady;
    const i64 bigM = xMajor ? adx : ady;  // M, the major length
    const i64 m = xMajor ? ady : adx;     // m, the minor length, 1 ≤ m ≤ M
    const i64 row = Stride(t);
    const Steps s{2 * m, 2 * bigM, xMajor ? xSign : ySign * row, xMajor ? ySign * row : xSign};

    // With both end points inside, the whole line is: the walk starts at the first of them.
    Walk walk{nullptr, 0, -bigM};
    i64 kLast = bigM;
    const bool inside =
        x0 >= 0 && x0 < w && y0 >= 0 && y0 < h && x1 >= 0 && x1 < w && y1 >= 0 && y1 < h;
    if (inside) {
        walk.pixel = t.origin + x0 + y0 * row;
    } else {
        const Axis x{x0, xSign, w};
        const Axis y{y0, ySign, h};
        i64 minorSteps = 0;
        if (!EnterBuffer(xMajor ? x : y, xMajor ? y : x, bigM, m, walk.k, kLast, minorSteps,
                         walk.e))
            return;
        const i64 majorSteps = walk.k;
        walk.pixel = t.origin + (x0 + xSign * (xMajor ? majorSteps : minorSteps)) +
                     (y0 + ySign * (xMajor ? minorSteps : majorSteps)) * row;
    }

    // Runs pay for rows once they are a few pixels long and there are several of them. They
    // write a pixel twice now and then, which only a store may do.
    if constexpr (Ink::kMayRewrite) {
        if (xMajor && bigM >= kRunSliceSlope * m && kLast - walk.k >= kRunSliceLength) {
            walk = RunByRun(walk, kLast, s, ink);
            if (walk.k > kLast) return;
        }
    }
    PixelByPixel(walk, kLast, s, ink);
}

// The line in clip-box coordinates: x0 … y1 are relative to the box's top-left pixel.
template <typename Target, typename Ink>
KESTROVA_INLINE void DrawIn(const Target& t, i64 x0, i64 y0, i64 x1, i64 y1, Ink ink) {
    if (std::max(x0, x1) < 0 || std::min(x0, x1) >= t.w || std::max(y0, y1) < 0 ||
        std::min(y0, y1) >= t.h)
        return;  // no pixel of the line can be inside

    // Rows and columns: every pixel gets the same colour, so only the span inside matters.
    if (y0 == y1) {
        if (x0 != x1) DrawRow(t, x0, x1, y0, ink);
        return;  // a zero-length line draws nothing
    }
    if (x0 == x1) {
        DrawColumn(t, x0, y0, y1, ink);
        return;
    }
    DrawSloped(t, x0, y0, x1, y1, ink);
}

// Lines inside a clip box, or blended: out of the default path, which keeps its registers.
template <typename Ink>
KESTROVA_NOINLINE void DrawClipped(Boxed t, i64 x0, i64 y0, i64 x1, i64 y1, Ink ink) {
    DrawIn(t, x0, y0, x1, y1, ink);
}

}  // namespace

void CSurface::DrawLine(int x0, int y0, int x1, int y1, CColor color) {
    if (!pixels) return;
    // The default: stores, and a clip that covers the whole surface.
    if (blend == CBlend::kReplace && clip.x0 == 0 && clip.y0 == 0 && clip.x1 >= width &&
        clip.y1 >= height && width > 0 && height > 0) {
        CPixelSink::MarkRows(*this, std::min(y0, y1), i64{std::max(y0, y1)} + 1);
        DrawIn(Whole{pixels, width, height}, x0, y0, x1, y1, CStorePen{color});
        return;
    }
    const CPixelSink sink(*this);
    const CBox& box = sink.Clip();
    if (box.Empty()) return;
    sink.MarkRows(std::min(y0, y1), i64{std::max(y0, y1)} + 1);
    const Boxed t{sink.At(box.x0, box.y0), box.x1 - box.x0, box.y1 - box.y0, sink.Stride()};
    const i64 ax = x0 - i64{box.x0}, ay = y0 - i64{box.y0};
    const i64 bx = x1 - i64{box.x0}, by = y1 - i64{box.y0};
    switch (sink.WriteOf(color)) {
        case CSolidWrite::kStore: DrawClipped(t, ax, ay, bx, by, CStorePen{color}); break;
        case CSolidWrite::kOver:
            DrawClipped(t, ax, ay, bx, by, sink.BlendPen<CSolidWrite::kOver>(color));
            break;
        case CSolidWrite::kPlus:
            DrawClipped(t, ax, ay, bx, by, sink.BlendPen<CSolidWrite::kPlus>(color));
            break;
        case CSolidWrite::kSkip: break;
    }
}
