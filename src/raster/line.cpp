#include <algorithm>
#include <cstdint>
#include <cstring>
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

// By the sign of h: each of `chosen` … takes its value `ifNegative` … when h < 0 and keeps its
// own otherwise, without a branch. The runs' choices follow the slope's digits, in no pattern a
// predictor learns, and compilers turn the plain form back into branches; on x86-64 it is one
// test and three conditional moves.
template <typename A, typename B, typename C>
KESTROVA_INLINE void PickIfNegative(i64 h, A& chosenA, A ifNegativeA, B& chosenB, B ifNegativeB,
                                    C& chosenC, C ifNegativeC) {
#if defined(__GNUC__) && defined(__x86_64__)
    static_assert(sizeof(A) == 8 && sizeof(B) == 8 && sizeof(C) == 8, "a register each");
    asm("test %[h], %[h]\n\t"
        "cmovs %[a], %[chosenA]\n\t"
        "cmovs %[b], %[chosenB]\n\t"
        "cmovs %[c], %[chosenC]"
        : [chosenA] "+r"(chosenA), [chosenB] "+r"(chosenB), [chosenC] "+r"(chosenC)
        : [h] "r"(h), [a] "r"(ifNegativeA), [b] "r"(ifNegativeB), [c] "r"(ifNegativeC)
        : "cc");
#else
    if (h < 0) chosenA = ifNegativeA, chosenB = ifNegativeB, chosenC = ifNegativeC;
#endif
}

// chosen takes ifNegative when h < 0 and keeps its own value otherwise, without a branch.
template <typename A>
KESTROVA_INLINE void PickIfNegative(i64 h, A& chosen, A ifNegative) {
#if defined(__GNUC__) && defined(__x86_64__)
    static_assert(sizeof(A) == 8, "a register");
    asm("test %[h], %[h]\n\t"
        "cmovs %[a], %[chosen]"
        : [chosen] "+r"(chosen)
        : [h] "r"(h), [a] "r"(ifNegative)
        : "cc");
#else
    if (h < 0) chosen = ifNegative;
#endif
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

// One step of the walk from the pixel just written to the next. The minor step is taken as
// often as the slope says, in no pattern a predictor follows, so both outcomes are worked out
// and one is picked without a branch: on x86-64 by two conditional moves on the flags of the
// error's own addition (compilers turn the plain form below back into a branch), which keeps
// the walk's chain at two operations a pixel.
KESTROVA_INLINE void Step(CColor*& pixel, i64& e, const Steps& s, i64 diagonal) {
    i64 next = e;
    const i64 stepped = e + (s.twoM - s.twoBigM);  // the error after a minor step
    CColor* along = pixel + s.major;
    CColor* const across = pixel + diagonal;
#if defined(__GNUC__) && defined(__x86_64__)
    asm("add %[twoM], %[next]\n\t"
        "cmovns %[stepped], %[next]\n\t"
        "cmovns %[across], %[along]"
        : [next] "+&r"(next), [along] "+r"(along)
        : [twoM] "r"(s.twoM), [stepped] "r"(stepped), [across] "r"(across)
        : "cc");
#else
    next += s.twoM;
    const bool minor = next >= 0;
    next = minor ? stepped : next;
    along = minor ? across : along;
#endif
    e = next;
    pixel = along;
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

// Run-slice, for x-major lines with M ≥ 2m: the pixels come in runs of q = floor(M / m) ≥ 2 or
// q + 1 pixels on the same row, so the walk decides once per run instead of once per pixel and
// writes each run with the two overlapping block stores of FillBetween<kBlock>, inline and
// without a branch (kBlock ≤ q and q + 1 ≤ 2·kBlock; kBlock 0 for q ≥ 16, a loop of blocks).
// With E = e + 2M at the first pixel of a run (0 ≤ E < 2m) and r = M mod m, the run is long
// exactly when E < 2r, and the next run starts with E' = E − 2r, plus 2m after a long run.
// The walk starts anywhere in a run: `first` pixels (1 ≤ first ≤ q + 1) are left in it. The
// pixels after the last whole run all lie in the next run's row, which holds at least q: one
// span. Every pixel walk.k … last is written once; nothing else is.
struct Runs {
    i64 q;
    i64 twoR;
    i64 first;
};

// Stores pixels[0 … count − 1] for 1 ≤ count ≤ 2·kBlock (any count ≥ 1 for kBlock 0): the
// start or the end of a run-sliced line, with as few tests as the block size allows.
template <size_t kBlock>
KESTROVA_INLINE void FillPart(CColor* pixels, i64 count, const CFillWord& fill) {
    const auto n = static_cast<size_t>(count);
    if constexpr (kBlock == 2) {
        if (n >= 2)
            FillBetween<2>(pixels, n, fill);
        else
            StoreBlock<1>(pixels, fill);
    } else if constexpr (kBlock == 4 || kBlock == 8) {
        FillShort(pixels, n, fill);
    } else {
        if (n <= 16)
            FillShort(pixels, n, fill);
        else
            FillLong(pixels, n, fill);
    }
}

// kBlock as for FillBetween, 0 for runs longer than 16; kLeft for leftward lines, whose runs
// end at their first pixel.
template <size_t kBlock, bool kLeft>
KESTROVA_INLINE void RunByRun(Walk walk, i64 last, const Steps& s, Runs runs, CColor color) {
    const CFillWord fill(color);
    CColor* pixel = walk.pixel;    // the first pixel of the run, its left end when rightwards
    i64 rest = last - walk.k + 1;  // pixels still to write
    // The first run, or what of it the walk starts in.
    if (runs.first >= rest) {
        FillPart<kBlock>(kLeft ? pixel - (rest - 1) : pixel, rest, fill);
        return;
    }
    FillPart<kBlock>(kLeft ? pixel - (runs.first - 1) : pixel, runs.first, fill);
    pixel += (kLeft ? -runs.first : runs.first) + s.minor;
    rest -= runs.first;
    // h = E − 2r: the run is long when h < 0; a run moves h by −2r, and by 2m more when long.
    i64 h = walk.e + runs.first * s.twoM - runs.twoR;

    const i64 q = runs.q;
    const i64 shortStep = (kLeft ? -q : q) + s.minor;  // from a run's first pixel to the next's
    const i64 longStep = shortStep + (kLeft ? -1 : 1);
    const i64 afterLong = s.twoM - runs.twoR;
    while (rest > q) {
        i64 length = q;
        i64 step = shortStep;
        i64 next = h - runs.twoR;
        PickIfNegative(h, length, q + 1, step, longStep, next, h + afterLong);
        CColor* const left = kLeft ? pixel - (length - 1) : pixel;
        if constexpr (kBlock == 0) {
            FillLong(left, static_cast<size_t>(length), fill);
        } else {
            FillBetween<kBlock>(left, static_cast<size_t>(length), fill);
        }
        pixel += step;
        rest -= length;
        h = next;
    }
    if (rest > 0) FillPart<kBlock>(kLeft ? pixel - (rest - 1) : pixel, rest, fill);
}

// The run-slice walk with its block size and direction chosen once for the line.
template <bool kLeft>
KESTROVA_INLINE void RunByRunOf(Walk walk, i64 last, const Steps& s, Runs runs, CColor color) {
    if (runs.q >= 8) {
        if (runs.q >= 16)
            RunByRun<0, kLeft>(walk, last, s, runs, color);
        else
            RunByRun<8, kLeft>(walk, last, s, runs, color);
    } else if (runs.q >= 4) {
        RunByRun<4, kLeft>(walk, last, s, runs, color);
    } else {
        RunByRun<2, kLeft>(walk, last, s, runs, color);
    }
}

// Run-slice with a stride, for the lines whose runs are not rows: the pixels come in runs of
// `base` or base + 1 pixels, each pixel of a run `along` from the last, and the next run starts
// `across` from a run's last pixel. Steep lines with M ≥ 2m have columns for runs (base q, along
// a major step, across a diagonal one); lines with 2m > M, steep or flat, diagonal runs (along
// a diagonal step, across a major one). A run is long exactly when h < 0, and the next run's h
// is h − c, plus g after a long run (see DrawSloped for each kind's h, c and g).
// Each run writes its first `base` pixels in a loop whose count is the line's, then one more:
// the run's last pixel when it is long, the next run's first when it is short (which that run
// writes again). The walk starts with `first` pixels (1 ≤ first ≤ base + 1) left in its run;
// the pixels after the last whole run lie in the next one.
struct StridedRuns {
    i64 base;
    i64 along;
    i64 across;
    i64 first;
    i64 h;
    i64 c;
    i64 g;
};

// kBase is the run's base length when it is small enough to write the run's pixels as straight
// code, 0 for a loop of r.base.
template <int kBase>
KESTROVA_INLINE void RunByRunStrided(CColor* pixel, i64 rest, const StridedRuns& r, CColor color) {
    const CFillWord fill(color);
    const i64 along = r.along;
    CColor scratch;
    // count pixels from at: for short runs, 0 ≤ count ≤ kBase + 1, as kBase + 1 stores with no
    // branch, those past the count into the scratch word.
    const auto part = [along, &fill, &scratch](CColor* at, i64 count) {
        if constexpr (kBase > 0) {
            for (int j = 0; j <= kBase; ++j) {
                CColor* target = &scratch;
                PickIfNegative(j - count, target, at + j * along);
                StoreBlock<1>(target, fill);
            }
        } else {
            static_cast<void>(scratch);  // long runs' ends go pixel by pixel
            for (; count > 0; --count, at += along) StoreBlock<1>(at, fill);
        }
    };
    if (r.first >= rest) {
        part(pixel, rest);
        return;
    }
    part(pixel, r.first);
    pixel += (r.first - 1) * along + r.across;
    rest -= r.first;
    const i64 base = kBase > 0 ? kBase : r.base;
    i64 h = r.h;
    // From a run's first pixel to past its base pixels, and to the next run's first pixel.
    // Every address of a run is worked out from its first pixel, so the walk's own chain is
    // one addition a run.
    const i64 baseSpan = base * along;
    const i64 shortStep = baseSpan - along + r.across;
    const i64 longStep = baseSpan + r.across;
    const i64 gLessC = r.g - r.c;
    while (rest > base) {
        if constexpr (kBase > 0) {
            for (int j = 0; j < kBase; ++j) StoreBlock<1>(pixel + j * along, fill);
        } else {
            CColor* at = pixel;
            for (i64 count = base; count > 0; --count, at += along) StoreBlock<1>(at, fill);
        }
        // h < 0: the run has base + 1 pixels. A short run's extra store goes to the scratch
        // word, not to a pixel: storing the next run's first pixel there instead would touch
        // its cache line twice.
        CColor* extra = &scratch;
        i64 step = shortStep;
        i64 next = h - r.c;
        PickIfNegative(h, extra, pixel + baseSpan, step, longStep, next, h + gLessC);
        StoreBlock<1>(extra, fill);
        pixel += step;
        rest -= base - (h >> 63);  // h >> 63: −1 when h < 0
        h = next;
    }
    part(pixel, rest);
}

// The strided walk with short runs written as straight code.
KESTROVA_INLINE void RunByRunStridedOf(CColor* pixel, i64 rest, const StridedRuns& r,
                                       CColor color) {
    switch (r.base) {
        case 2: RunByRunStrided<2>(pixel, rest, r, color); break;
        case 3: RunByRunStrided<3>(pixel, rest, r, color); break;
        case 4: RunByRunStrided<4>(pixel, rest, r, color); break;
        case 5: RunByRunStrided<5>(pixel, rest, r, color); break;
        default: RunByRunStrided<0>(pixel, rest, r, color); break;
    }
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
    CColor* const first = t.origin + y * Stride(t) + x.first;
    const i64 count = x.last - x.first + 1;
    if constexpr (std::is_same_v<Ink, CStorePen>) {
        // Inline, as a row-sliced line's runs are: most rows are short.
        FillPart<0>(first, count, CFillWord(ink.color));
    } else {
        ink.Run(first, static_cast<size_t>(count));
    }
}

// A column from y0 to y1 on column x, which is inside: the part inside.
template <typename Target, typename Ink>
KESTROVA_INLINE void DrawColumn(const Target& t, i64 x, i64 y0, i64 y1, Ink ink) {
    const Span y(y0, y1, t.h);
    CColor* pixel = t.origin + x + y.first * Stride(t);
    if constexpr (std::is_same_v<Ink, CStorePen>) {
        // From a general register: the runs keep the colour in a vector register too, and
        // stores from there measured slower down a column.
        uint32_t word = ink.color.Word();
#if defined(__GNUC__)
        asm("" : "+r"(word));
#endif
        for (i64 count = y.last - y.first; count >= 0; --count, pixel += Stride(t))
            std::memcpy(static_cast<void*>(pixel), &word, sizeof word);
    } else {
        for (i64 count = y.last - y.first; count >= 0; --count, pixel += Stride(t)) ink.Put(pixel);
    }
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

    // Stores go run by run: rows as spans of overlapping blocks, other runs pixel by pixel.
    // Both write a pixel twice now and then, which only a store may do. M, m < 2^32: the run
    // lengths are found in 32 bits.
    if constexpr (Ink::kMayRewrite) {
        const i64 diagonal = s.major + s.minor;
        const i64 rest = kLast - walk.k + 1;
        if (m == bigM) {  // one diagonal run
            RunByRunStrided<0>(walk.pixel, rest, {rest, diagonal, 0, rest, 0, 0, 0}, ink.color);
            return;
        }
        if (bigM >= 2 * m) {
            // Runs of q = floor(M / m) or q + 1 pixels along the major axis, a minor step
            // between them: E = e + 2M at a run's first pixel, long when E < 2r (r = M mod m).
            const i64 q = static_cast<uint32_t>(bigM) / static_cast<uint32_t>(m);
            const i64 r = bigM - q * m;
            i64 first = 0;
            if (walk.e == -bigM) {
                // At the first end point: f(k) = 0 while 2·k·m < M, so ceil(M / 2m) pixels.
                first = ((q + 1) >> 1) + ((q & 1) == 0 && r > 0);
            } else {
                // The least j ≥ 1 with e + 2m·j ≥ 0.
                first =
                    static_cast<i64>(static_cast<u64>(-walk.e - 1) / static_cast<u64>(s.twoM)) + 1;
            }
            if (xMajor) {
                const Runs runs{q, 2 * r, first};
                if (s.major < 0)
                    RunByRunOf<true>(walk, kLast, s, runs, ink.color);
                else
                    RunByRunOf<false>(walk, kLast, s, runs, ink.color);
                return;
            }
            // h = E − 2r; a run moves E by −2r, and by 2m more when long.
            const i64 bigE = walk.e + first * s.twoM;
            RunByRunStridedOf(walk.pixel, rest,
                              {q, s.major, diagonal, first, bigE - 2 * r, 2 * r, s.twoM},
                              ink.color);
            return;
        }
        // 2m > M: diagonal runs of Q + 1 or Q + 2 pixels, Q = floor(m / n), n = M − m the
        // major-only steps between them. A diagonal step lowers e by 2n, a major step raises it
        // by 2m. With G = e + 4m − 2n·Q at a run's first pixel, the run is long when G ≥ 0, and
        // the next run's G is G + 2ρ (ρ = m mod n), less 2n after a long run; h = −G − 1.
        const i64 n = bigM - m;
        const i64 bigQ = static_cast<uint32_t>(m) / static_cast<uint32_t>(n);
        const i64 rho = m - bigQ * n;
        // The run the walk starts in ends at the least j ≥ 0 with e − 2n·j < −2m.
        i64 lastOfFirst = 0;
        if (walk.e == -bigM) {
            lastOfFirst = ((bigQ - 1) >> 1) + 1;  // (2m − M) / 2n = (Q − 1) / 2 + ρ / 2n
        } else if (walk.e + s.twoM >= 0) {
            lastOfFirst =
                static_cast<i64>(static_cast<u64>(walk.e + s.twoM) / static_cast<u64>(2 * n)) + 1;
        }
        const i64 bigG = walk.e - 2 * n * lastOfFirst + 2 * s.twoM - 2 * n * bigQ;
        RunByRunStridedOf(walk.pixel, rest,
                          {bigQ + 1, diagonal, s.major, lastOfFirst + 1, -bigG - 1, 2 * rho, 2 * n},
                          ink.color);
        return;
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
