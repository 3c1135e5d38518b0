#include <kestrova/raster/transform.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include <kestrova/raster/surface.h>
#include "geometry/integer.h"
#include "raster/inverse_map.h"
#include "raster/pixel_memory.h"
#include "raster/sink.h"

// A transformed blit walks the destination rows the image's bounding box crosses; on each it
// solves, exactly, the run of pixels whose centres map inside the source rectangle (in both
// axes), steps the fixed-point sample point along that run, gathers the samples into pieces on
// the stack and hands each piece to the pixel sink as a row of source pixels (tinted and put
// down under the blit's mode, the key compared there).

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr size_t kPiece = 256;  // samples gathered per write
constexpr int kWeightBits = 8;  // bilinear weights: 1/256 of a pixel

// sin and cos of degrees in plain double arithmetic (the same on every IEEE machine): the angle
// reduced to the nearest quarter turn exactly, the rest (within 45°) by its Taylor series to
// the 17th power (error below 10^-16), turned by the quarters. Exactly 0 and ±1 at multiples
// of 90°.
void SinCosDegrees(double degrees, double& sine, double& cosine) {
    if (!std::isfinite(degrees)) {
        sine = cosine = NAN;  // a map that draws nothing
        return;
    }
    const double d = std::fmod(degrees, 360.0);
    const double quarters = std::nearbyint(d / 90.0);
    const double x = (d - 90.0 * quarters) * (kPi / 180.0);
    const double x2 = x * x;
    double s = 1.0 / 355687428096000.0;  // 1 / 17!
    double c = 1.0 / 20922789888000.0;   // 1 / 16!
    s = 1.0 / 1307674368000.0 - x2 * s;
    c = 1.0 / 87178291200.0 - x2 * c;
    s = 1.0 / 6227020800.0 - x2 * s;
    c = 1.0 / 479001600.0 - x2 * c;
    s = 1.0 / 39916800.0 - x2 * s;
    c = 1.0 / 3628800.0 - x2 * c;
    s = 1.0 / 362880.0 - x2 * s;
    c = 1.0 / 40320.0 - x2 * c;
    s = 1.0 / 5040.0 - x2 * s;
    c = 1.0 / 720.0 - x2 * c;
    s = 1.0 / 120.0 - x2 * s;
    c = 1.0 / 24.0 - x2 * c;
    s = 1.0 / 6.0 - x2 * s;
    c = 0.5 - x2 * c;
    s = x - x * x2 * s;
    c = 1.0 - x2 * c;
    switch ((static_cast<int>(quarters) % 4 + 4) % 4) {
        case 1: sine = c, cosine = -s; break;
        case 2: sine = -s, cosine = -c; break;
        case 3: sine = -c, cosine = s; break;
        default: sine = s, cosine = c; break;
    }
}

// The image the blit samples: R, mirrored as the flips say. Pixel (i, j), 0 ≤ i < w, 0 ≤ j < h,
// is origin[j · rowStep + i · colStep].
struct CSampled {
    const CColor* origin;
    i64 colStep, rowStep;
    i64 w, h;

    CColor At(i64 i, i64 j) const { return origin[j * rowStep + i * colStep]; }
    // (i, j) read transparent outside, or held to the nearest pixel when clamped.
    CColor Around(i64 i, i64 j, bool clamp) const {
        if (clamp) return At(std::clamp<i64>(i, 0, w - 1), std::clamp<i64>(j, 0, h - 1));
        if (i < 0 || j < 0 || i >= w || j >= h) return CColor(0u);
        return At(i, j);
    }
};

// The four pixels around the point (ru, rv) of the sampled image (in half units, 2^-33) and
// the point's 8-bit fractions, for pixel `at` of a piece: corner k into c[k][at]. The rows are
// raw storage (a CColor's constructor would fill them on every piece).
struct CCorners {
    alignas(CColor) unsigned char storage[4][sizeof(CColor) * kPiece];
    Uint8 fx[kPiece], fy[kPiece];

    CColor* Row(int k) { return reinterpret_cast<CColor*>(storage[k]); }

    KESTROVA_SINK_INLINE void Take(const CSampled& s, uint64_t ru, uint64_t rv, bool clamp,
                                   size_t at) {
        // r − ½ + 1, never negative: the pixel left of the point is its integer part less one.
        const uint64_t tu = ru + (uint64_t{1} << 32), tv = rv + (uint64_t{1} << 32);
        const i64 i = static_cast<i64>(tu >> kMapShift) - 1;
        const i64 j = static_cast<i64>(tv >> kMapShift) - 1;
        fx[at] = static_cast<Uint8>(tu >> (kMapShift - kWeightBits));
        fy[at] = static_cast<Uint8>(tv >> (kMapShift - kWeightBits));
        CColor* const c0 = Row(0) + at;
        CColor* const c1 = Row(1) + at;
        CColor* const c2 = Row(2) + at;
        CColor* const c3 = Row(3) + at;
        if (i >= 0 && j >= 0 && i + 1 < s.w && j + 1 < s.h) {
            const CColor* p = s.origin + j * s.rowStep + i * s.colStep;
            *c0 = p[0], *c1 = p[s.colStep], *c2 = p[s.rowStep], *c3 = p[s.rowStep + s.colStep];
        } else {
            *c0 = s.Around(i, j, clamp), *c1 = s.Around(i + 1, j, clamp);
            *c2 = s.Around(i, j + 1, clamp), *c3 = s.Around(i + 1, j + 1, clamp);
        }
    }
};

// The bilinear sample at one point (a border pixel's), as CCorners takes it.
CColor Bilinear(const CSampled& s, uint64_t ru, uint64_t rv, bool clamp) {
    const uint64_t tu = ru + (uint64_t{1} << 32), tv = rv + (uint64_t{1} << 32);
    const i64 i = static_cast<i64>(tu >> kMapShift) - 1;
    const i64 j = static_cast<i64>(tv >> kMapShift) - 1;
    return BilinearSample(s.Around(i, j, clamp), s.Around(i + 1, j, clamp),
                          s.Around(i, j + 1, clamp), s.Around(i + 1, j + 1, clamp),
                          static_cast<Uint8>(tu >> (kMapShift - kWeightBits)),
                          static_cast<Uint8>(tv >> (kMapShift - kWeightBits)));
}

// The image s framed by one pixel on every side, as CPlan::framed: its rows copied (reversed
// for flipX), each frame pixel the zero word or, clamped, its nearest. Held per thread from one
// blit to the next (so no blit but a larger one allocates or clears it).
const CColor* Framed(const CSampled& s, bool clamp) {
    thread_local std::vector<CColor> framed;
    const i64 side = s.w + 2;
    if (framed.size() < static_cast<size_t>(side * (s.h + 2)))
        framed.resize(static_cast<size_t>(side * (s.h + 2)));
    CColor* const corner = framed.data();
    for (i64 j = 0; j < s.h; ++j) {
        CColor* const row = corner + (j + 1) * side;
        const CColor* from = s.origin + j * s.rowStep;
        if (s.colStep == 1)
            std::memcpy(static_cast<void*>(row + 1), from,
                        static_cast<size_t>(s.w) * sizeof(CColor));
        else
            for (i64 i = 0; i < s.w; ++i) row[i + 1] = from[-i];
        row[0] = clamp ? row[1] : CColor(0u);
        row[s.w + 1] = clamp ? row[s.w] : CColor(0u);
    }
    CColor* const last = corner + (s.h + 1) * side;
    if (clamp) {
        std::memcpy(static_cast<void*>(corner), corner + side,
                    static_cast<size_t>(side) * sizeof(CColor));
        std::memcpy(static_cast<void*>(last), last - side,
                    static_cast<size_t>(side) * sizeof(CColor));
    } else {
        std::fill(corner, corner + side, CColor(0u));
        std::fill(last, last + side, CColor(0u));
    }
    return corner;
}

// One blit's placement: the map, the sampled image and the sink.
struct CPlan {
    CInverseMap map;
    CSampled image;
    i64 x, y;                      // the blit's position
    i128 offU, offV;               // 2^33 · (sx − R.x0), 2^33 · (sy − R.y0)
    const CBlendKernels* kernels;  // the sink's
    // The sampled image framed by one pixel on every side (each frame pixel what reading
    // outside gives: the zero word, or the nearest when clamped), rows of w + 2 from the frame's
    // corner (−1, −1); null where the blit reads the image itself.
    const CColor* framed;

    // The sample point of pixel (X, Y) relative to the image, in half units: k + step · X.
    i128 KU(i64 Y) const {
        return i128{map.a00} * (1 - 2 * i128{x}) + i128{map.a01} * (2 * (i128{Y} - y) + 1) +
               2 * map.c0 + offU;
    }
    i128 KV(i64 Y) const {
        return i128{map.a10} * (1 - 2 * i128{x}) + i128{map.a11} * (2 * (i128{Y} - y) + 1) +
               2 * map.c1 + offV;
    }
};

// The destination rows that may hold the image: its corners' rows, from the exact map in
// double, widened by two rows and held to [lo, hi).
void RowsOf(const CPlan& p, i64 lo, i64 hi, i64& first, i64& last) {
    const double det =
        static_cast<double>(i128{p.map.a00} * p.map.a11 - i128{p.map.a01} * p.map.a10);
    double top = INFINITY, bottom = -INFINITY;
    for (int corner = 0; corner < 4; ++corner) {
        // The point where the sample point is the corner: Y·2a11 + X·2a10 + KV(0) = corner's v.
        const double bu = static_cast<double>((corner & 1 ? p.image.w * kMapPixel : 0) - p.KU(0));
        const double bv = static_cast<double>((corner & 2 ? p.image.h * kMapPixel : 0) - p.KV(0));
        const double yc =
            (static_cast<double>(p.map.a00) * bv - static_cast<double>(p.map.a10) * bu) / (2 * det);
        top = std::min(top, yc), bottom = std::max(bottom, yc);
    }
    const double least = static_cast<double>(lo) - 2, most = static_cast<double>(hi) + 2;
    top = top >= least ? std::min(top, most) : least;  // NaN: every row
    bottom = bottom <= most ? std::max(bottom, least) : most;
    first = std::max<i64>(lo, static_cast<i64>(std::floor(top)) - 2);
    last = std::min<i64>(hi, static_cast<i64>(std::ceil(bottom)) + 2);
}

// Row Y's run of pixels whose centres map inside the image, within [lo, hi).
void RunOf(const CPlan& p, i64 Y, i64 lo, i64 hi, i64& first, i64& last) {
    SolveRun(2 * i128{p.map.a00}, p.KU(Y), p.image.w * kMapPixel, lo, hi, first, last);
    if (first < last)
        SolveRun(2 * i128{p.map.a10}, p.KV(Y), p.image.h * kMapPixel, first, last, first, last);
}

// The nearest samples of n pixels from (X, Y).
void GatherNearest(const CPlan& p, i64 X, i64 Y, size_t n, CColor* out) {
    uint64_t ru = static_cast<uint64_t>(p.KU(Y) + 2 * i128{p.map.a00} * X);
    uint64_t rv = static_cast<uint64_t>(p.KV(Y) + 2 * i128{p.map.a10} * X);
    const uint64_t su = static_cast<uint64_t>(p.map.a00) * 2,
                   sv = static_cast<uint64_t>(p.map.a10) * 2;
    const CSampled& s = p.image;
    for (size_t k = 0; k < n; ++k, ru += su, rv += sv)
        out[k] = s.At(static_cast<i64>(ru >> kMapShift), static_cast<i64>(rv >> kMapShift));
}

// The walk of the framed copy's sample points from pixel X of the row whose KU and KV are ku
// and kv (their low 64 bits: the walk wraps in 64 bits, so they are all it needs) along the
// row: every point of the run reads within the frame (r − ½ + 1 in [½, w + ½)).
CSampleWalk FramedWalk(const CPlan& p, uint64_t ku, uint64_t kv, i64 X) {
    const uint64_t half = uint64_t{1} << 32;
    const uint64_t su = static_cast<uint64_t>(p.map.a00) * 2,
                   sv = static_cast<uint64_t>(p.map.a10) * 2;
    const auto x = static_cast<uint64_t>(X);
    return CSampleWalk{
        p.framed, 1, static_cast<ptrdiff_t>(p.image.w + 2), ku + su * x + half, kv + sv * x + half,
        su,       sv};
}

// The same from (X, Y).
CSampleWalk FramedWalk(const CPlan& p, i64 X, i64 Y) {
    return FramedWalk(p, static_cast<uint64_t>(p.KU(Y)), static_cast<uint64_t>(p.KV(Y)), X);
}

// The bilinear samples of n ≤ kPiece pixels from (X, Y). The points whose four pixels all lie
// inside the image (r − ½ in [0, w − 1) × [0, h − 1), a run within the row's, found from its
// ends) go straight to the sink's walk kernel; those on either side of them, the few along the
// image's edges, have their corners gathered (transparent or clamped) and weighed by the
// gathering kernel.
void GatherBilinear(const CPlan& p, const CBlendKernels& kernels, i64 X, i64 Y, size_t n,
                    bool clamp, CColor* out) {
    const uint64_t half = uint64_t{1} << 32;
    const uint64_t ru = static_cast<uint64_t>(p.KU(Y) + 2 * i128{p.map.a00} * X);
    const uint64_t rv = static_cast<uint64_t>(p.KV(Y) + 2 * i128{p.map.a10} * X);
    const uint64_t su = static_cast<uint64_t>(p.map.a00) * 2,
                   sv = static_cast<uint64_t>(p.map.a10) * 2;
    const uint64_t endU = static_cast<uint64_t>(p.image.w - 1) << kMapShift;
    const uint64_t endV = static_cast<uint64_t>(p.image.h - 1) << kMapShift;
    // Point k inside: r − ½ below the ends (a point left of ½ wraps past them).
    if (p.framed) {
        kernels.rowBilinearWalk(out, FramedWalk(p, X, Y), n);
        return;
    }
    const auto inside = [&](size_t k) {
        return ru + k * su - half < endU && rv + k * sv - half < endV;
    };
    size_t from = 0, to = n;
    while (from < n && !inside(from)) ++from;
    while (to > from && !inside(to - 1)) --to;
    const auto edge = [&](size_t k0, size_t k1) {
        if (k0 >= k1) return;
        CCorners corners;  // left uninitialised
        for (size_t k = k0; k < k1; ++k)
            corners.Take(p.image, ru + k * su, rv + k * sv, clamp, k - k0);
        const CColor* const rows[4] = {corners.Row(0), corners.Row(1), corners.Row(2),
                                       corners.Row(3)};
        kernels.rowBilinear(out + k0, rows, corners.fx, corners.fy, k1 - k0);
    };
    edge(0, from);
    if (from < to) {
        const CSampleWalk walk{p.image.origin,
                               static_cast<ptrdiff_t>(p.image.colStep),
                               static_cast<ptrdiff_t>(p.image.rowStep),
                               ru + from * su - half,
                               rv + from * sv - half,
                               su,
                               sv};
        kernels.rowBilinearWalk(out + from, walk, to - from);
    }
    edge(to, n);
}

// The area filter's source pixels along one axis for destination coordinate D (X or Y): the
// pixels whose centres (2k + 1)·2^32 lie in [edge(D), edge(D + 1)), edge(D) = k0 + step · D
// the sample point less half a step.
i64 FirstCentre(i128 edge) { return static_cast<i64>(CeilDiv(edge - (i128{1} << 32), kMapPixel)); }

// The area samples of row Y's run [X0, X1), into out.
class CAreaRow {
public:
    void Gather(const CPlan& p, i64 X0, i64 X1, i64 Y, bool clamp, CColor* out) {
        const i128 stepU = 2 * i128{p.map.a00}, stepV = 2 * i128{p.map.a11};
        const i128 edgeU = p.KU(Y) - p.map.a00, edgeV = p.KV(Y) - p.map.a11;
        const i64 j0 = FirstCentre(edgeV), j1 = FirstCentre(edgeV + stepV);
        const i64 k0 = FirstCentre(edgeU + stepU * X0), k1 = FirstCentre(edgeU + stepU * X1);
        const auto columns = static_cast<size_t>(k1 - k0);
        sums.assign(4 * columns, 0);
        const CSampled& s = p.image;
        for (i64 j = j0; j < j1; ++j) {
            uint32_t* sum = sums.data();
            const bool rowInside = j >= 0 && j < s.h;
            for (i64 k = k0; k < k1; ++k, sum += 4) {
                const CColor c =
                    rowInside && k >= 0 && k < s.w ? s.At(k, j) : s.Around(k, j, clamp);
                sum[0] += c.a, sum[1] += c.a * c.r, sum[2] += c.a * c.g, sum[3] += c.a * c.b;
            }
        }
        const uint64_t rows = static_cast<uint64_t>(j1 - j0);
        i64 from = k0;
        for (i64 X = X0; X < X1; ++X) {
            const i64 to = FirstCentre(edgeU + stepU * (X + 1));
            uint64_t w = 0, r = 0, g = 0, b = 0;
            for (const uint32_t* sum = sums.data() + 4 * (from - k0); from < to; ++from, sum += 4)
                w += sum[0], r += sum[1], g += sum[2], b += sum[3];
            const uint64_t count =
                rows * static_cast<uint64_t>(to - FirstCentre(edgeU + stepU * X));
            *out++ = PremultipliedMean(w, r, g, b, count);
        }
    }

private:
    std::vector<uint32_t> sums;  // per source column: Σ a, Σ a·r, Σ a·g, Σ a·b over the rows
};

// Whether the area filter applies: no rotation or shear, and both axes shrunk by 2 to 256.
bool AreaApplies(const CInverseMap& m) {
    constexpr i64 kLeast = i64{2} << 32, kMost = i64{256} << 32;
    return m.a01 == 0 && m.a10 == 0 && m.a00 >= kLeast && m.a00 <= kMost && m.a11 >= kLeast &&
           m.a11 <= kMost;
}

// Bilinear samples on a map without rotation or shear that keeps the columns' order (A's
// off-diagonal 0, A00 > 0, no flipX): along a destination row the two source rows and their
// fraction fy stay the same, and each column's source column and fraction fx are the same on
// every row. Where a row's corners all lie inside R and share one alpha other than 0, the plain
// weighted sum is the premultiplied mean (and gives a centre's own word), so the two source
// rows are mixed down once (rowMixDown) and then across for each pixel (rowMixAcross).
class CSeparable {
public:
    i64 first = 0, last = 0;  // the part of the run taken by mixed rows

    static bool Applies(const CPlan& p) {
        return p.map.a01 == 0 && p.map.a10 == 0 && p.map.a00 > 0 && p.image.colStep == 1;
    }

    // Prepares row Y of the run [from, to): false when no part of it goes by mixed rows.
    bool Row(const CPlan& p, i64 from, i64 to, i64 Y) {
        if (from != runFrom || to != runTo) Columns(p, from, to);
        if (first >= last) return false;
        const uint64_t tv = static_cast<uint64_t>(p.KV(Y)) + (uint64_t{1} << 32);
        const i64 j = static_cast<i64>(tv >> kMapShift) - 1;
        if (j < 0 || j + 1 >= p.image.h) return false;
        const CColor* top = p.image.origin + j * p.image.rowStep + lowest;
        const CColor* bottom = top + p.image.rowStep;
        // Mixed, and taken where both rows' columns have one alpha, not 0.
        return p.kernels->rowMixDown(mixed.data(), top, bottom, columns,
                                     static_cast<uint32_t>(tv >> (kMapShift - kWeightBits)) & 255);
    }

    // The samples of n ≤ kPiece pixels from X, inside [first, last), of the prepared row.
    void Take(const CPlan& p, i64 X, size_t n, CColor* out) const {
        const auto at = static_cast<size_t>(X - first);
        p.kernels->rowMixAcross(out, mixed.data(), column.data() + at, fx.data() + at, n);
    }

private:
    // The columns of the run [from, to): the part whose corners lie inside R, each pixel's left
    // source column (relative to the lowest) and fraction.
    void Columns(const CPlan& p, i64 from, i64 to) {
        runFrom = from, runTo = to;
        const uint64_t su = static_cast<uint64_t>(p.map.a00) * 2;
        uint64_t tu =
            static_cast<uint64_t>(p.KU(0) + 2 * i128{p.map.a00} * from) + (uint64_t{1} << 32);
        first = last = to;
        column.clear(), fx.clear();
        i64 previous = -1;
        for (i64 X = from; X < to; ++X, tu += su) {
            const i64 i = static_cast<i64>(tu >> kMapShift) - 1;
            if (i < 0 || i + 1 >= p.image.w) {
                if (first < to) break;  // past the inside part: the rest goes pixel by pixel
                continue;
            }
            if (first == to) first = X, lowest = i;
            last = X + 1;
            column.push_back(static_cast<uint32_t>(i - lowest));
            fx.push_back(static_cast<Uint8>(tu >> (kMapShift - kWeightBits)));
            previous = i;
        }
        columns = first < last ? static_cast<size_t>(previous - lowest + 2) : 0;
        mixed.resize(4 * columns);
    }

    i64 runFrom = 0, runTo = 0;  // the run the columns are for
    i64 lowest = 0;              // the left source column of the part's first pixel
    size_t columns = 0;          // the source columns the part reads
    std::vector<uint32_t> column;
    std::vector<Uint8> fx;
    std::vector<uint16_t> mixed;
};

// The samples of the n pixels from (X, Y) under filter, the run's own reads (inside R).
void Gather(const CPlan& p, CFilter filter, bool clamp, CAreaRow& area, i64 X, i64 Y, size_t n,
            CColor* out) {
    switch (filter) {
        case CFilter::kNearest: GatherNearest(p, X, Y, n, out); break;
        case CFilter::kBilinear: GatherBilinear(p, *p.kernels, X, Y, n, clamp, out); break;
        case CFilter::kArea: area.Gather(p, X, X + static_cast<i64>(n), Y, clamp, out); break;
    }
}

// The samples of n border pixels from (X, Y), whose centres may map outside R: each point held
// to R's outermost centres, [½, w − ½] × [½, h − ½], then read nearest or bilinear (the area
// filter's border too): what reading R clamped gives.
void GatherBorder(const CPlan& p, CFilter filter, i64 X, i64 Y, size_t n, CColor* out) {
    const i128 half = i128{1} << 32;
    const i128 hiU = p.image.w * kMapPixel - half, hiV = p.image.h * kMapPixel - half;
    for (size_t k = 0; k < n; ++k) {
        const i64 at = X + static_cast<i64>(k);
        const i128 ru = std::clamp(p.KU(Y) + 2 * i128{p.map.a00} * at, half, hiU);
        const i128 rv = std::clamp(p.KV(Y) + 2 * i128{p.map.a10} * at, half, hiV);
        const auto u = static_cast<uint64_t>(ru), v = static_cast<uint64_t>(rv);
        out[k] = filter == CFilter::kNearest ? p.image.At(static_cast<i64>(u >> kMapShift),
                                                          static_cast<i64>(v >> kMapShift))
                                             : Bilinear(p.image, u, v, true);
    }
}

// The destination points the map sends R's corners to, in double: corner k is (w if k & 1,
// h if k & 2) relative to R.
void CornersOf(const CPlan& p, CVec2 corners[4], double& left, double& top, double& right,
               double& bottom) {
    const CInverseMap& m = p.map;
    const double a00 = static_cast<double>(m.a00), a01 = static_cast<double>(m.a01);
    const double a10 = static_cast<double>(m.a10), a11 = static_cast<double>(m.a11);
    const double det2 = 2 * static_cast<double>(i128{m.a00} * m.a11 - i128{m.a01} * m.a10);
    // The sample point of destination point D: 2A·D + B.
    const double bu =
        static_cast<double>(-2 * i128{m.a00} * p.x - 2 * i128{m.a01} * p.y + 2 * m.c0 + p.offU);
    const double bv =
        static_cast<double>(-2 * i128{m.a10} * p.x - 2 * i128{m.a11} * p.y + 2 * m.c1 + p.offV);
    left = top = INFINITY, right = bottom = -INFINITY;
    for (int k = 0; k < 4; ++k) {
        const double ru = (k & 1 ? static_cast<double>(p.image.w * kMapPixel) : 0) - bu;
        const double rv = (k & 2 ? static_cast<double>(p.image.h * kMapPixel) : 0) - bv;
        const double x = (a11 * ru - a01 * rv) / det2, y = (a00 * rv - a10 * ru) / det2;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
        corners[k == 2 ? 3 : k == 3 ? 2 : k] = CVec2(static_cast<float>(x), static_cast<float>(y));
    }
}

// The smooth-edged blit: the coverage of the image's parallelogram worked out on a mask over
// its visible box (FillSmoothPolygon's exact areas), then on each row the covered pixels: the
// run whose centres map inside R read as usual (clamped), the border on either side of it read
// held to R, all put down with their coverage.
void SmoothRows(const CPixelSink& sink, const CPlan& p, CFilter filter, const CBlit& o) {
    CVec2 corners[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    double left = 0, top = 0, right = 0, bottom = 0;
    CornersOf(p, corners, left, top, right, bottom);
    const CBox& clip = sink.Clip();
    if (!(left < static_cast<double>(clip.x1) && right > static_cast<double>(clip.x0) &&
          top < static_cast<double>(clip.y1) && bottom > static_cast<double>(clip.y0)))
        return;
    // The box held to the clip (before the conversions, which need values in range).
    const auto in = [](double v, i64 lo, i64 hi) {
        return std::clamp(v, static_cast<double>(lo), static_cast<double>(hi));
    };
    const i64 bx0 = static_cast<i64>(std::floor(in(left, clip.x0 + 1, clip.x1))) - 1;
    const i64 by0 = static_cast<i64>(std::floor(in(top, clip.y0 + 1, clip.y1))) - 1;
    const i64 bx1 = static_cast<i64>(std::ceil(in(right, clip.x0, clip.x1 - 1))) + 1;
    const i64 by1 = static_cast<i64>(std::ceil(in(bottom, clip.y0, clip.y1 - 1))) + 1;
    if (bx0 >= bx1 || by0 >= by1) return;
    std::vector<CColor> cells(static_cast<size_t>((bx1 - bx0) * (by1 - by0)), CColor(0u));
    CSurface mask;
    mask.width = static_cast<int>(bx1 - bx0), mask.height = static_cast<int>(by1 - by0);
    mask.pixels = cells.data();
    for (CVec2& c : corners)
        c = CVec2(static_cast<float>(c.x - static_cast<double>(bx0)),
                  static_cast<float>(c.y - static_cast<double>(by0)));
    mask.FillSmoothPolygon(corners, 4, CFillRule::kNonZero, CColor(0xFFFFFFFFu));

    const CRowWrite write = RowWriteOf(o);
    CAreaRow area;
    alignas(CColor) unsigned char storage[sizeof(CColor) * kPiece];  // left uninitialised
    CColor* const piece = reinterpret_cast<CColor*>(storage);
    Uint8 cover[kPiece];
    for (i64 Y = by0; Y < by1; ++Y) {
        const CColor* row = cells.data() + (Y - by0) * mask.width;
        i64 c0 = 0, c1 = mask.width;
        while (c0 < c1 && row[c0].a == 0) ++c0;
        while (c1 > c0 && row[c1 - 1].a == 0) --c1;
        if (c0 >= c1) continue;
        sink.MarkRows(Y, Y + 1);
        i64 first = 0, last = 0;
        RunOf(p, Y, bx0 + c0, bx0 + c1, first, last);
        if (first >= last) first = last = bx0 + c1;
        for (i64 X = bx0 + c0; X < bx0 + c1;) {
            // A piece within one part: before the run, the run, after it.
            const i64 end = X < first ? first : X < last ? last : bx0 + c1;
            const auto n = static_cast<size_t>(std::min<i64>(kPiece, end - X));
            if (X >= first && X < last)
                Gather(p, filter, true, area, X, Y, n, piece);
            else
                GatherBorder(p, filter, X, Y, n, piece);
            for (size_t k = 0; k < n; ++k) cover[k] = row[X - bx0 + static_cast<i64>(k)].a;
            sink.CoveredRowAt(sink.At(X, Y), piece, cover, n, write, o.tint);
            X += static_cast<i64>(n);
        }
    }
}

}  // namespace

CTransform CTransform::Matrix(float m0, float m1, float m2, float m3, float m4, float m5) const {
    CTransform t = *this;
    const double m[6] = {m0, m1, m2, m3, m4, m5};
    std::copy(m, m + 6, t.m);
    return t;
}

CTransform CTransform::Then(const double n[6]) const {
    CTransform t = *this;
    t.m[0] = n[0] * m[0] + n[1] * m[3];
    t.m[1] = n[0] * m[1] + n[1] * m[4];
    t.m[2] = n[0] * m[2] + n[1] * m[5] + n[2];
    t.m[3] = n[3] * m[0] + n[4] * m[3];
    t.m[4] = n[3] * m[1] + n[4] * m[4];
    t.m[5] = n[3] * m[2] + n[4] * m[5] + n[5];
    return t;
}

CTransform CTransform::Rotate(float degrees, float px, float py) const {
    double s = 0, c = 0;
    SinCosDegrees(degrees, s, c);
    const double r[6] = {c, -s, px - c * px + s * py, s, c, py - s * px - c * py};
    return Then(r);
}

CTransform CTransform::Scale(float fx, float fy, float px, float py) const {
    const double r[6] = {fx, 0, px - double{fx} * px, 0, fy, py - double{fy} * py};
    return Then(r);
}

CTransform CTransform::Translate(float dx, float dy) const {
    const double r[6] = {1, 0, dx, 0, 1, dy};
    return Then(r);
}

namespace {

// Whether m is the identity moved by whole pixels, t = (m2, m5): its inverse is then A = 1 and
// c = −t exactly, every pixel sampled on its centre. With the blit's corner moved by t, (x, y)
// + t, an int: then (bx, by).
bool WholeShift(const double m[6], int x, int y, int& bx, int& by) {
    if (m[0] != 1 || m[1] != 0 || m[3] != 0 || m[4] != 1) return false;
    // Exact sums where they land inside the int range (m2 and m5 then below 2^33 in size), so
    // whole exactly when m2 and m5 are; NaN fails the range.
    const double cx = x + m[2], cy = y + m[5];
    if (!(cx >= INT_MIN && cx <= INT_MAX && cy >= INT_MIN && cy <= INT_MAX)) return false;
    bx = static_cast<int>(cx), by = static_cast<int>(cy);
    return bx == cx && by == cy;
}

// The blit by any other map: every row's run worked out and sampled by the filter. Apart from
// BlitTransformed, whose whole-pixel shift then costs Blit's call alone, not this one's frame.
__attribute__((noinline)) void BlitMapped(CSurface& target, const CSurface& source, int x, int y,
                                          const CTransform& transform, CBlit o) {
    const i64 w = source.width, h = source.height;
    if (!target.pixels || !source.pixels || w <= 0 || h <= 0 || o.sw <= 0 || o.sh <= 0) return;
    const i64 rx0 = std::max<i64>(o.sx, 0), ry0 = std::max<i64>(o.sy, 0);
    const i64 rx1 = std::min<i64>(i64{o.sx} + o.sw, w), ry1 = std::min<i64>(i64{o.sy} + o.sh, h);
    if (rx0 >= rx1 || ry0 >= ry1) return;
    CPlan p{};
    if (!InverseMapOf(transform.m, p.map)) return;
    const CPixelSink sink(target, o.blend);
    if (sink.Empty()) return;
    const CBox& clip = sink.Clip();
    p.x = x, p.y = y;
    p.kernels = &sink.Kernels();
    p.offU = kMapPixel * (o.sx - rx0);
    p.offV = kMapPixel * (o.sy - ry0);
    p.image.w = rx1 - rx0, p.image.h = ry1 - ry0;

    // R's pixels: the source's own, or a copy where the source shares this surface's memory.
    const CColor* base = source.pixels + ry0 * w + rx0;
    i64 stride = w;
    std::vector<CColor> copy;
    if (PixelsOverlap(source.pixels, w * h, target.pixels, i64{target.width} * target.height)) {
        copy.resize(static_cast<size_t>(p.image.w * p.image.h));
        for (i64 v = 0; v < p.image.h; ++v)
            std::memcpy(static_cast<void*>(copy.data() + v * p.image.w), base + v * w,
                        static_cast<size_t>(p.image.w) * sizeof(CColor));
        base = copy.data(), stride = p.image.w;
    }
    p.image.colStep = o.flipX ? -1 : 1;
    p.image.rowStep = o.flipY ? -stride : stride;
    p.image.origin =
        base + (o.flipX ? p.image.w - 1 : 0) + (o.flipY ? (p.image.h - 1) * stride : 0);

    CFilter filter = o.keyed ? CFilter::kNearest : transform.filter;
    if (filter == CFilter::kArea && !AreaApplies(p.map)) filter = CFilter::kBilinear;
    if (transform.smoothEdge && !o.keyed) {
        SmoothRows(sink, p, filter, o);
        return;
    }
    i64 top = 0, bottom = 0;
    RowsOf(p, clip.y0, clip.y1, top, bottom);
    // A bilinear blit reads a framed copy where making it costs no more than the rows the
    // image may cross could (so every point goes by the walk kernel, none by the edge's path).
    const i64 side = p.image.w + 2, framedArea = side * (p.image.h + 2);
    if (filter == CFilter::kBilinear &&
        framedArea <= std::max<i64>(bottom - top, 0) * (clip.x1 - clip.x0))
        p.framed = Framed(p.image, transform.clampEdge);
    const CRowWrite write = RowWriteOf(o);
    CAreaRow area;
    alignas(CColor) unsigned char storage[sizeof(CColor) * kPiece];  // left uninitialised
    CColor* const piece = reinterpret_cast<CColor*>(storage);
    const bool direct = write == CRowWrite::kCopy && o.tint == CColor(0xFFFFFFFFu);
    // An untinted alpha blit from the framed copy blends its samples as it walks them.
    const bool walkOver = p.framed && write == CRowWrite::kOver && o.tint == CColor(0xFFFFFFFFu);
    CSeparable separable;
    const bool byRows = filter == CFilter::kBilinear && CSeparable::Applies(p);
    // Each row's run, walked down the rows: for u then v, 0 ≤ 2·a·X + K(Y) < extent.
    CRunWalk walkU, walkV;
    walkU.Start(2 * i128{p.map.a00}, p.KU(top), 2 * i128{p.map.a01}, p.image.w * kMapPixel,
                bottom - top);
    walkV.Start(2 * i128{p.map.a10}, p.KV(top), 2 * i128{p.map.a11}, p.image.h * kMapPixel,
                bottom - top);
    // Each row's KU and KV, stepped down the rows in 64 bits (all the walk kernel takes).
    uint64_t ku = static_cast<uint64_t>(p.KU(top)), kv = static_cast<uint64_t>(p.KV(top));
    const uint64_t downU = static_cast<uint64_t>(p.map.a01) * 2,
                   downV = static_cast<uint64_t>(p.map.a11) * 2;
    // The rows written, marked once after them (the image's rows are one span: it is convex).
    i64 marked0 = bottom, marked1 = bottom;
    // The runs worked out for a batch of rows at a time, then the rows drawn.
    constexpr size_t kRows = 64;
    i64 firsts[kRows], lasts[kRows];
    for (i64 Y0 = top; Y0 < bottom; Y0 += static_cast<i64>(kRows)) {
        const auto rows = static_cast<size_t>(std::min<i64>(kRows, bottom - Y0));
        std::fill(firsts, firsts + rows, clip.x0);
        std::fill(lasts, lasts + rows, clip.x1);
        walkU.Cut(rows, firsts, lasts);
        walkV.Cut(rows, firsts, lasts);
        for (size_t row = 0; row < rows; ++row, ku += downU, kv += downV) {
            const i64 Y = Y0 + static_cast<i64>(row), first = firsts[row], last = lasts[row];
            if (first >= last) continue;
            marked0 = std::min(marked0, Y), marked1 = Y + 1;
            // The part of the run whose samples go by mixed rows, if any; the rest pixel by
            // pixel.
            i64 inner = last, outer = last;
            if (byRows && separable.Row(p, first, last, Y))
                inner = separable.first, outer = separable.last;
            if (walkOver && inner == last) {
                p.kernels->rowBilinearWalkOver(sink.At(first, Y), FramedWalk(p, ku, kv, first),
                                               static_cast<size_t>(last - first));
                continue;
            }
            for (i64 X = first; X < last;) {
                const i64 end = X < inner ? inner : X < outer ? outer : last;
                const auto n = static_cast<size_t>(std::min<i64>(kPiece, end - X));
                // An untinted copy samples straight into the destination (a source sharing its
                // memory is a copy by now).
                CColor* const out = direct ? sink.At(X, Y) : piece;
                if (X >= inner && X < outer)
                    separable.Take(p, X, n, out);
                else
                    Gather(p, filter, transform.clampEdge, area, X, Y, n, out);
                if (!direct) sink.SourceRowAt(sink.At(X, Y), piece, n, write, o.key, o.tint);
                X += static_cast<i64>(n);
            }
        }
    }
    sink.MarkRows(marked0, marked1);
}

}  // namespace

void CSurface::BlitTransformed(const CSurface& source, int x, int y, const CTransform& transform,
                               CBlit o) {
    // The identity moved by whole pixels samples every pixel on its centre: Blit's own copy,
    // moved (the map takes the place of CBlit's integer scale).
    if (int bx = 0, by = 0; !transform.smoothEdge && WholeShift(transform.m, x, y, bx, by)) {
        Blit(source, bx, by, o.Scale(1));
        return;
    }
    BlitMapped(*this, source, x, y, transform, o);
}
