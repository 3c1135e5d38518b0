#include "raster/coverage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "geometry/big_int.h"
#include "geometry/integer.h"

// How the exact area is found fast.
//
// Edges are cut to the box of pixels that can change (the clip, narrowed to the path's bounds)
// and walked in fine units of 2^-24 pixel, AGG's and FreeType's way: each pixel cell an edge
// passes through gathers the edge's vertical travel across it (cover) and the part of that
// travel's area left of the edge (area); a pixel's value is the sum of the covers of the cells
// left of it and its own, less its own area. Coordinates on the 1/256 grid, and the lines
// between them that run straight, vertically or at 45°, give exact fine values, so such pieces
// give exact sums (a rectangle on half pixels is exact). The other pieces round each crossing
// of a pixel's edge to the fine grid, off by less than one fine unit, and mark every cell they
// pass (and each neighbour, where an unrounded crossing may fall) with a count of such pieces.
// A cell's error is then below 8 fine units per count; a pixel whose value is that close to a
// rounding threshold of the byte (rare: one in 10^4 or so of the marked pixels) is worked out
// again from the snapped edges, each edge's part as exact integer ratios rounded once (within
// 2^-40 of a pixel), and, when that is still too close to tell, in rational arithmetic
// (CBigInt). So every byte is the exact one (but for a pixel crossed by more than
// kMostExactTerms edges, whose rational sum would outgrow any memory: it takes the 2^-40
// value's byte); each such pixel costs a pass over the edges.

namespace {

constexpr int kFine = 24;               // fine units per pixel: 2^kFine
constexpr i64 kOne = i64(1) << kFine;   // a pixel, in fine units
constexpr int kGridToFine = kFine - 8;  // grid units (1/256 pixel) to fine units
constexpr i64 kErrorPerCount = 8;       // the bound, in fine units, of one rounded piece's error
constexpr i64 kShortGap = 32;  // cells: a shorter gap between touched cells joins their run
// The most edges crossing one pixel whose exact sum of areas is worked out in rationals.
constexpr int kMostExactTerms = 1024;
constexpr double kSmallGrid = 4503599627370496.0;  // 2^52: grid values the 128-bit path takes

// An edge of the snapped polygon, in grid units (integers held in doubles), absolute.
struct CGridEdge {
    double x0, y0, x1, y1;
};

// Whether the edge's grid values are small enough for products of two in 128 bits.
bool IsSmall(const CGridEdge& e) {
    return std::fabs(e.x0) <= kSmallGrid && std::fabs(e.y0) <= kSmallGrid &&
           std::fabs(e.x1) <= kSmallGrid && std::fabs(e.y1) <= kSmallGrid;
}

// A piece of an edge inside the box, running downwards (y0 < y1), in fine units relative to
// the box's top-left corner, with 0 ≤ x ≤ the box's width.
struct CPiece {
    i64 x0, y0, x1, y1;
    int winding;   // +1 when the edge runs downwards, −1 upwards
    bool inexact;  // its crossings of pixel edges are rounded
    // The walk down the rows, carried from band to band: the point reached, and
    // (Y − y0) · (x1 − x0) = q · (y1 − y0) + r at the next row edge Y, stepped per row.
    bool started = false;
    i64 x = 0, y = 0, q = 0, r = 0, stepQ = 0, stepR = 0;
    // The walk across the columns: the next column edge cx the piece crosses, y at it
    // (⌊y0 + |cx − x0| · (y1 − y0) / |x1 − x0|⌋, remainder cr), stepped per column.
    i64 cx = 0, cy = 0, cr = 0, cStepQ = 0, cStepR = 0;
};

// ⌊n / d⌋ (d ≠ 0) held to [lo, hi], and whether the division was exact.
i64 FloorDivBox(i128 n, i128 d, i64 lo, i64 hi, bool& exact) {
    if (d < 0) n = -n, d = -d;
    exact = exact && n % d == 0;
    const i128 q = FloorDiv(n, d);
    return q < lo ? lo : q > hi ? hi : static_cast<i64>(q);
}

i64 FloorDivBox(const CBigInt& n, const CBigInt& d, i64 lo, i64 hi, bool& exact) {
    const i64 q = FloorDivClamped(n, d, lo, hi);
    if (exact && !(CBigInt(q) * d == n)) exact = false;
    return q;
}

// A value known to lie in the i64 range.
i64 ToI64(i128 v) { return static_cast<i64>(v); }
i64 ToI64(const CBigInt& v) { return v.Clamped(INT64_MIN, INT64_MAX); }

// Cuts the edge (x0, y0) → (x1, y1), in grid units relative to the box, to the box
// [0, boxW] × [0, boxH] (grid units): the parts above and below it go, the parts right of it
// add nothing to its pixels and go, the parts left of it become a vertical piece on its left
// edge (which adds to each pixel of a row exactly the vertical travel they had). T is the
// integer the products are taken in: 128 bits for grid values up to 2^52, CBigInt beyond.
template <class T>
void CutEdge(T x0, T y0, T x1, T y1, i64 boxW, i64 boxH, std::vector<CPiece>& out) {
    int winding = 1;
    if (y0 > y1) {
        std::swap(x0, x1), std::swap(y0, y1);
        winding = -1;
    }
    if (y0 == y1 || y1 <= T(0) || y0 >= T(boxH)) return;
    if (x0 >= T(boxW) && x1 >= T(boxW)) return;
    const T dx = x1 - x0, dy = y1 - y0;
    const bool straight = dx == T(0) || dx == dy || dx == -dy;
    if (y0 >= T(0) && y1 <= T(boxH) && x0 >= T(0) && x0 <= T(boxW) && x1 >= T(0) && x1 <= T(boxW)) {
        // Inside the box: the grid values, in fine units.
        out.push_back({ToI64(x0) << kGridToFine, ToI64(y0) << kGridToFine, ToI64(x1) << kGridToFine,
                       ToI64(y1) << kGridToFine, winding, !straight});
        return;
    }
    const T scale = T(i64(1) << kGridToFine);
    const i64 wFine = boxW << kGridToFine, hFine = boxH << kGridToFine;
    bool exact = true;
    // The rows the box keeps, and x where the edge crosses them (in fine units, held to one
    // unit beyond the box's sides: beyond, only the side matters).
    const T ya = y0 > T(0) ? y0 : T(0), yb = y1 < T(boxH) ? y1 : T(boxH);
    const auto xAt = [&](const T& y) {
        return FloorDivBox((x0 * dy + (y - y0) * dx) * scale, dy, -1, wFine + 1, exact);
    };
    const auto yAt = [&](i64 xGrid) {
        return FloorDivBox((y0 * dx + (T(xGrid) - x0) * dy) * scale, dx, 0, hFine, exact);
    };
    const i64 yaFine = ToI64(ya) << kGridToFine, ybFine = ToI64(yb) << kGridToFine;
    const i64 xa = xAt(ya), xb = xAt(yb);
    // The points along the edge, top to bottom, where it enters or leaves the box's columns.
    struct CPoint {
        i64 x, y;
    } points[4];
    int n = 0;
    points[n++] = {xa, yaFine};
    const auto crossing = [&](i64 side, i64 sideGrid) {
        if ((xa < side && xb > side) || (xa > side && xb < side))
            points[n++] = {side, yAt(sideGrid)};
    };
    if (xa < xb) {
        crossing(0, 0);
        crossing(wFine, boxW);
    } else {
        crossing(wFine, boxW);
        crossing(0, 0);
    }
    points[n++] = {xb, ybFine};
    for (int k = 0; k + 1 < n; ++k) {
        CPoint a = points[k], b = points[k + 1];
        if (a.y > b.y) continue;
        if (a.x >= wFine && b.x >= wFine) continue;  // right of the box
        if (a.x <= 0 && b.x <= 0) a.x = b.x = 0;     // left of it: its left edge
        a.x = std::clamp<i64>(a.x, 0, wFine), b.x = std::clamp<i64>(b.x, 0, wFine);
        const bool inexact = !(exact && (straight || a.x == b.x));
        // A piece whose rounded height is 0 still adds up to a fine unit where it passes: it
        // stays, to mark the cells it crosses.
        if (a.y == b.y && !inexact) continue;
        out.push_back({a.x, a.y, b.x, b.y, winding, inexact});
    }
}

// The cells of a band of rows: per cell its cover and its area, and the count of rounded
// pieces that crossed it; per row a bit for every cell touched and the number of rounded pieces
// that crossed it, which bounds every cell's count (the sweep reads a cell's own count only for
// a value near a threshold of the byte).
struct CCell {
    i64 cover;
    i64 area;
    i64 count;  // rounded pieces that crossed the cell
};

struct CCells {
    i64 width = 0;  // cells per row: the box's width + 2 (the column right of the box, and slack)
    i64 words = 0;  // 64-bit words of touched bits per row
    std::vector<CCell> cell;
    std::vector<uint64_t> touched;
    std::vector<uint32_t> rowCount;

    void Reserve(i64 boxWidth, i64 rows) {
        width = boxWidth + 2;
        words = (width + 63) / 64;
        const auto cells = static_cast<size_t>(width * rows);
        if (cell.size() < cells) cell.assign(cells, CCell{0, 0, 0});
        const auto bits = static_cast<size_t>(words * rows);
        if (touched.size() < bits) touched.assign(bits, 0);
        if (rowCount.size() < static_cast<size_t>(rows))
            rowCount.assign(static_cast<size_t>(rows), 0);
    }
    void Touch(i64 row, i64 c) { touched[row * words + (c >> 6)] |= uint64_t(1) << (c & 63); }
    // A piece's travel d (≥ 0) across cell c of row, between x offsets fxIn and fxOut; a
    // rounded piece (inc 1) counts itself in the cell.
    void Add(i64 row, i64 c, i64 d, i64 fxIn, i64 fxOut, int winding, int inc) {
        CCell& k = cell[static_cast<size_t>(row * width + c)];
        const i64 left = (d * (fxIn + fxOut)) >> (kFine + 1);
        k.cover += winding * d;
        k.area += winding * left;
        k.count += inc;
        Touch(row, c);
    }
    // Counts a rounded piece that crossed the cells first … last of row, between x offsets lo
    // and hi (fine units, lo ≤ hi), in the row and in the cells next to those where the
    // unrounded crossing may lie (within two fine units of lo or hi).
    void Mark(i64 row, i64 lo, i64 hi, i64 first, i64 last) {
        const i64 from = std::max<i64>((lo - 2) >> kFine, 0);
        const i64 to = std::min<i64>((hi + 2) >> kFine, width - 1);
        CCell* cells = &cell[static_cast<size_t>(row * width)];
        for (i64 c = from; c < first; ++c) ++cells[c].count, Touch(row, c);
        for (i64 c = last + 1; c <= to; ++c) ++cells[c].count, Touch(row, c);
        ++rowCount[static_cast<size_t>(row)];
    }
};

// ⌊a · b / d⌋ and its remainder, for d > 0, in 64 bits when the product fits.
void MulDivFloor(i64 a, i64 b, i64 d, i64& q, i64& r) {
    i64 product = 0;
    if (!__builtin_mul_overflow(a, b, &product)) {
        q = product / d, r = product % d;
        if (r < 0) --q, r += d;
        return;
    }
    const i128 wide = static_cast<i128>(a) * b;
    const i128 wq = FloorDiv(wide, d);
    q = static_cast<i64>(wq), r = static_cast<i64>(wide - wq * d);
}

// The piece's part inside one row (its top rowTop, fine units): from (xa, ya) to (xb, yb), the
// y offsets 0 … kOne in the row; the y where it crosses each column edge comes from the piece's
// walk across the columns (held to the row's part, so that rounding never runs it backwards).
KESTROVA_SINK_INLINE void WalkRow(CCells& cells, CPiece& p, i64 row, i64 rowTop, i64 xa, i64 ya,
                                  i64 xb, i64 yb) {
    const i64 dy = yb - ya;
    if (dy <= 0) return;
    const int winding = p.winding;
    const int inc = p.inexact;
    if (xa == xb) {
        const i64 c = xa >> kFine, f = xa - (c << kFine);
        cells.Add(row, c, dy, f, f, winding, inc);
        if (inc) cells.Mark(row, xa, xa, c, c);
        return;
    }
    const bool right = xb > xa;
    i64 c = right ? xa >> kFine : (xa - 1) >> kFine;
    const i64 last = right ? (xb - 1) >> kFine : xb >> kFine;
    if (inc)
        cells.Mark(row, std::min(xa, xb), std::max(xa, xb), std::min(c, last), std::max(c, last));
    i64 fx = xa - (c << kFine);
    if (c == last) {
        cells.Add(row, c, dy, fx, xb - (c << kFine), winding, inc);
        return;
    }
    const i64 dxPiece = right ? p.x1 - p.x0 : p.x0 - p.x1;
    const auto advance = [&] {
        p.cx += right ? kOne : -kOne;
        p.cy += p.cStepQ, p.cr += p.cStepR;
        if (p.cr >= dxPiece) ++p.cy, p.cr -= dxPiece;
    };
    // Column edges the piece reached at a row's end without crossing them.
    if (right)
        while (p.cx <= xa) advance();
    else
        while (p.cx >= xa) advance();
    i64 yPrev = ya;
    while (true) {
        const i64 y = std::clamp(p.cy - rowTop, yPrev, yb);
        advance();
        cells.Add(row, c, y - yPrev, fx, right ? kOne : 0, winding, inc);
        yPrev = y;
        c += right ? 1 : -1;
        fx = right ? 0 : kOne;
        if (c == last) break;
    }
    cells.Add(row, c, yb - yPrev, fx, xb - (c << kFine), winding, inc);
}

// The piece's part in rows [bandTop, bandTop + rows) (box rows), into the band's cells; the
// piece's walk goes on from where the band before left it.
void WalkPiece(CCells& cells, CPiece& p, i64 bandTop, i64 rows) {
    if (p.y0 == p.y1) {  // rounded flat: only its mark (its row, since y is rounded down)
        const i64 row = (p.y0 >> kFine) - bandTop;
        if (row >= 0 && row < rows) {
            // No cell holds its travel: every cell it crosses is only marked.
            const i64 lo = std::min(p.x0, p.x1), hi = std::max(p.x0, p.x1);
            cells.Mark(row, lo, hi, (hi >> kFine) + 1, hi >> kFine);
        }
        return;
    }
    const i64 bottom = std::min(p.y1, (bandTop + rows) << kFine);
    const i64 dx = p.x1 - p.x0, dy = p.y1 - p.y0;
    if (!p.started) {
        p.started = true;
        p.x = p.x0, p.y = p.y0;
        const i64 next = ((p.y0 >> kFine) + 1) << kFine;
        // Beyond the first row edge: (next − y0) < dy, so q stays within dx; the step is
        // needed only by a piece longer than a row, whose step stays within dx too.
        if (p.y1 > next) MulDivFloor(next - p.y0, dx, dy, p.q, p.r);
        if (dy > kOne) MulDivFloor(kOne, dx, dy, p.stepQ, p.stepR);
        // Likewise across the columns: the first column edge right (or left) of x0.
        if (dx != 0) {
            const i64 width = dx > 0 ? dx : -dx;
            p.cx = dx > 0 ? ((p.x0 >> kFine) + 1) << kFine : ((p.x0 - 1) >> kFine) << kFine;
            const i64 first = dx > 0 ? p.cx - p.x0 : p.x0 - p.cx;
            if (first <= width) {
                MulDivFloor(first, dy, width, p.cy, p.cr);
                p.cy += p.y0;
            }
            if (width > kOne) MulDivFloor(kOne, dy, width, p.cStepQ, p.cStepR);
        }
    }
    while (p.y < bottom) {
        const i64 rowTop = (p.y >> kFine) << kFine;
        const i64 row = (p.y >> kFine) - bandTop;
        const bool last = p.y1 <= rowTop + kOne;
        const i64 yEnd = last ? p.y1 : rowTop + kOne;
        const i64 xEnd = last ? p.x1 : p.x0 + p.q;
        WalkRow(cells, p, row, rowTop, p.x, p.y - rowTop, xEnd, yEnd - rowTop);
        p.x = xEnd, p.y = yEnd;
        if (!last) {
            p.q += p.stepQ, p.r += p.stepR;
            if (p.r >= dy) ++p.q, p.r -= dy;
        }
    }
}

// An edge's part in the row of a pixel, as the passes that work a pixel out again take it:
// the edge running down from (xt, topY) to (xb, bottomY) (grid units), the rows ylo … yhi of
// it inside the pixel's, its winding, whether it lies wholly left of the pixel (then its
// travel alone adds to the pixel) and whether its grid values are small (IsSmall).
struct CRowPart {
    double xt, topY, xb, bottomY;
    i64 ylo, yhi;
    int sign;
    bool left;
    bool small;
};

// f(part) for every edge that adds to the value of pixel (px, py).
template <class F>
void ForEachRowPart(const std::vector<CGridEdge>& edges, i64 px, i64 py, F&& f) {
    const double left = static_cast<double>(px) * 256, top = static_cast<double>(py) * 256;
    for (const CGridEdge& e : edges) {
        if (e.y0 == e.y1) continue;
        const bool down = e.y0 < e.y1;
        const double topY = down ? e.y0 : e.y1, bottomY = down ? e.y1 : e.y0;
        if (bottomY <= top || topY >= top + 256) continue;
        if (std::min(e.x0, e.x1) >= left + 256) continue;
        // Whole grid units inside the pixel's rows, so in the i64 range.
        const i64 ylo = topY > top ? static_cast<i64>(topY) : py * 256;
        const i64 yhi = bottomY < top + 256 ? static_cast<i64>(bottomY) : py * 256 + 256;
        f(CRowPart{down ? e.x0 : e.x1, topY, down ? e.x1 : e.x0, bottomY, ylo, yhi, down ? 1 : -1,
                   std::max(e.x0, e.x1) <= left, IsSmall(e)});
    }
}

// The exact value of one pixel, in rational arithmetic: what a marked pixel near a threshold
// is worked out with. px, py are the pixel's column and row (absolute).
class CExactPixel {
public:
    CExactPixel(const std::vector<CGridEdge>& edges, i64 px, i64 py) {
        const CBigInt X = CBigInt(px).Shifted(8), side(256);
        // sum = whole + Σ num_k / den_k, in grid units² (a pixel is 65536).
        CBigInt whole(0);
        ForEachRowPart(edges, px, py, [&](const CRowPart& part) {
            const CBigInt length(part.yhi - part.ylo);
            if (part.left) {
                whole = whole + CBigInt(part.sign * 256) * length;  // wholly left: its travel
                return;
            }
            const CBigInt xt = CBigInt::FromDouble(part.xt), yt = CBigInt::FromDouble(part.topY);
            const CBigInt dx = CBigInt::FromDouble(part.xb) - xt;
            const CBigInt dy = CBigInt::FromDouble(part.bottomY) - yt;
            const CBigInt ylo(part.ylo), yhi(part.yhi);
            AddRamp(X + side, xt, yt, dx, dy, ylo, yhi, length, part.sign);
            AddRamp(X, xt, yt, dx, dy, ylo, yhi, length, -part.sign);
        });
        num_ = num_ + whole * den_;
    }

    // The byte of the pixel under rule: the exact floor(255 × coverage + ½).
    int Byte(CFillRule rule, i64 estimate) const {
        // coverage × 65536 as a fraction n / d, d > 0.
        CBigInt n = num_.Sign() < 0 ? -num_ : num_;
        const CBigInt& d = den_;
        const CBigInt full = CBigInt(65536) * d;
        if (rule == CFillRule::kNonZero) {
            if (n >= full) return 255;
        } else {
            // The distance to the nearest even number of pixels: n − 2k × full for the k
            // nearest the estimate, taken as the smallest of three.
            const i64 k = (estimate < 0 ? -estimate : estimate) / (2 * kOne);
            CBigInt best;
            bool first = true;
            for (i64 j = k - 1; j <= k + 1; ++j) {
                CBigInt t = n - CBigInt(2 * j) * full;
                if (t.Sign() < 0) t = -t;
                if (first || t < best) best = t, first = false;
            }
            n = best;
        }
        // The largest b with 510 × n ≥ (2b − 1) × 65536 × d.
        const CBigInt lhs = CBigInt(510) * n;
        int b = 255;
        while (b > 0 && lhs < CBigInt(2 * b - 1) * full) --b;
        return b;
    }

private:
    // ± ∫ max(a − x(y), 0) dy over ylo … yhi, x(y) the edge's line, added to the sum.
    void AddRamp(const CBigInt& a, const CBigInt& xt, const CBigInt& yt, const CBigInt& dx,
                 const CBigInt& dy, const CBigInt& ylo, const CBigInt& yhi, const CBigInt& length,
                 int sign) {
        // (a − x(y)) × dy at both ends: integers.
        const CBigInt ta = (a - xt) * dy - (ylo - yt) * dx;
        const CBigInt tb = (a - xt) * dy - (yhi - yt) * dx;
        CBigInt num, den;
        if (ta.Sign() >= 0 && tb.Sign() >= 0) {
            num = length * (ta + tb), den = CBigInt(2) * dy;
        } else if (ta.Sign() <= 0 && tb.Sign() <= 0) {
            return;
        } else {
            const CBigInt& p = ta.Sign() > 0 ? ta : tb;
            const CBigInt& m = ta.Sign() > 0 ? tb : ta;
            num = length * p * p, den = CBigInt(2) * dy * (p - m);
        }
        if (sign < 0) num = -num;
        // sum += num / den, with a common denominator (the sum has few such terms).
        num_ = num_ * den + num * den_;
        den_ = den_ * den;
    }

    CBigInt num_{0};
    CBigInt den_{1};
};

double ToDouble(i128 v) { return static_cast<double>(v); }
double ToDouble(const CBigInt& v) { return v.ToDouble(); }
int SignOf(i128 v) { return v < 0 ? -1 : v > 0; }
int SignOf(const CBigInt& v) { return v.Sign(); }

// ∫ clamp(X + 256 − x(y), 0, 256) dy over ylo … yhi (grid units, one pixel row's part of the
// edge from (xt, yt) running down by (dx, dy), dy > 0): the width of the pixel's square right
// of the edge, integrated. Every value it is made of is an exact integer ratio rounded once to
// double, and lies within the pixel's own range, so the result is off by a few units in the
// 50th bit of 65536 however large the edge's coordinates.
template <class T>
double RowIntegral(const T& xt, const T& yt, const T& dx, const T& dy, i64 X, i64 ylo, i64 yhi) {
    // (a − x(y)) × dy, exactly.
    const auto n = [&](i64 a, i64 y) { return (T(a) - xt) * dy - (T(y) - yt) * dx; };
    const T full = T(256) * dy;
    const double length = static_cast<double>(yhi - ylo);
    const auto g = [&](const T& v) {
        return SignOf(v) <= 0 ? 0.0 : v >= full ? 256.0 : ToDouble(v) / ToDouble(dy);
    };
    const T right0 = n(X + 256, ylo), right1 = n(X + 256, yhi);
    const double g0 = g(right0), g1 = g(right1);
    if (SignOf(dx) == 0) return length * g0;
    // Where x(y) meets X + 256 (g = 0) and X (g = 256), as offsets s from ylo: n(a, ylo) / dx.
    struct CKnot {
        double s, g;
    } knots[4];
    int count = 0;
    knots[count++] = {0, g0};
    const T reach = T(yhi - ylo) * dx;
    const auto knot = [&](const T& v, double value) {
        // 0 < v / dx < length, decided exactly.
        const bool inside =
            SignOf(dx) > 0 ? (SignOf(v) > 0 && v < reach) : (SignOf(v) < 0 && v > reach);
        if (inside) knots[count++] = {ToDouble(v) / ToDouble(dx), value};
    };
    // In the order the edge meets them: running right (dx > 0) it reaches X before X + 256.
    // (Their offsets may round to the same double: the order is not taken from them.)
    if (SignOf(dx) > 0) {
        knot(n(X, ylo), 256);
        knot(right0, 0);
    } else {
        knot(right0, 0);
        knot(n(X, ylo), 256);
    }
    knots[count++] = {length, g1};
    for (int k = 1; k < count; ++k) knots[k].s = std::clamp(knots[k].s, knots[k - 1].s, length);
    double sum = 0;
    for (int k = 0; k + 1 < count; ++k)
        sum += (knots[k + 1].s - knots[k].s) * (knots[k].g + knots[k + 1].g) / 2;
    return sum;
}

// A pixel's value worked out to within a bound (the edges' integrals from exact integer
// ratios rounded once each, see RowIntegral).
struct CNearValue {
    double value;  // the integral of the winding over the pixel, in pixels
    double error;  // its bound
    int terms;     // the edges that cross the pixel's part of its row
};

CNearValue NearValue(const std::vector<CGridEdge>& edges, i64 px, i64 py) {
    const i64 X = px * 256;
    i128 whole = 0;   // grid units²: the travel of the edges wholly left of the pixel × 256
    double part = 0;  // grid units²: the others' integrals
    int terms = 0;
    ForEachRowPart(edges, px, py, [&](const CRowPart& e) {
        if (e.left) {
            whole += static_cast<i128>(e.sign) * 256 * (e.yhi - e.ylo);
            return;
        }
        double integral = 0;
        if (e.small) {
            const auto xt = static_cast<i64>(e.xt), yt = static_cast<i64>(e.topY);
            integral = RowIntegral<i128>(xt, yt, static_cast<i64>(e.xb) - xt,
                                         static_cast<i64>(e.bottomY) - yt, X, e.ylo, e.yhi);
        } else {
            const CBigInt xt = CBigInt::FromDouble(e.xt), yt = CBigInt::FromDouble(e.topY);
            integral = RowIntegral<CBigInt>(xt, yt, CBigInt::FromDouble(e.xb) - xt,
                                            CBigInt::FromDouble(e.bottomY) - yt, X, e.ylo, e.yhi);
        }
        part += e.sign * integral;
        ++terms;
    });
    return {(static_cast<double>(whole) + part) / 65536, (terms + 1) * 0x1p-45, terms};
}

// The byte of a value v under rule, in floating point.
int ByteOfValue(double v, CFillRule rule) {
    double a = std::fabs(v);
    if (rule == CFillRule::kNonZero) {
        a = std::min(a, 1.0);
    } else {
        a = std::fmod(a, 2.0);
        if (a > 1) a = 2 - a;
    }
    return static_cast<int>(std::floor(255 * a + 0.5));
}

// The byte of a near value, or −1 when a threshold of the byte, or a turn of the fold, lies
// within its bound.
int NearExactByte(const CNearValue& near, CFillRule rule) {
    const double v = near.value, e = near.error;
    const int lo = ByteOfValue(v - e, rule), hi = ByteOfValue(v + e, rule);
    const int mid = ByteOfValue(v, rule);
    const bool turn = rule == CFillRule::kNonZero
                          ? v - e < 0 && v + e > 0
                          : std::floor(std::fabs(v) - e) != std::floor(std::fabs(v) + e);
    return lo == hi && lo == mid && !turn ? mid : -1;
}

// The byte of a coverage c, 0 ≤ c ≤ kOne: floor(255 × c / kOne + ½).
int ByteOf(i64 c) { return static_cast<int>((510 * c + kOne) >> (kFine + 1)); }

// The coverage of a value under rule, in fine units.
i64 Fold(i64 v, CFillRule rule) {
    const i64 a = v < 0 ? -v : v;
    if (rule == CFillRule::kNonZero) return std::min(a, kOne);
    const i64 m = a % (2 * kOne);
    return m > kOne ? 2 * kOne - m : m;
}

// What a fill works in, kept by each thread between fills so that drawing allocates only when a
// shape outgrows every earlier one. The cells are all zero between fills (each sweep clears
// what it reads).
struct CScratch {
    std::vector<CFlatPoint> snapped;
    std::vector<CGridEdge> edges;
    std::vector<CPiece> pieces;
    std::vector<size_t> active;
    std::vector<size_t> order;
    std::vector<size_t> bandStart;
    CCells cells;
    std::vector<Uint8> run;
};

// Whether every value within e of v has the byte v has: no threshold of the byte, and no turn
// of the fold, lies within e of v.
bool Decided(i64 v, i64 e, CFillRule rule) {
    if (rule == CFillRule::kNonZero) {
        // The byte is t / 2^25 with t = 510 a + kOne: decided when t lies farther than 510 e
        // from a multiple of 2^25 (a being held to 0 … kOne keeps that true at the ends).
        const i64 a = std::min(v < 0 ? -v : v, kOne);
        const i64 t = (510 * a + kOne) & ((i64(2) << kFine) - 1);
        return std::min(t, (i64(2) << kFine) - t) > 510 * e;
    }
    if (e >= kOne / 2) return false;
    const i64 m = (v < 0 ? -v : v) % (2 * kOne);  // the fold turns at 0, kOne and 2 kOne
    if (m <= e || (m >= kOne - e && m <= kOne + e) || m >= 2 * kOne - e) return false;
    const i64 lo = Fold(m - e, rule), hi = Fold(m + e, rule);
    return ByteOf(lo) == ByteOf(hi);
}

class CRasteriser {
public:
    CRasteriser(const CPixelSink& sink, CFillRule rule, CColor color, CScratch& scratch)
        : sink_(sink),
          rule_(rule),
          color_(color),
          snapped_(scratch.snapped),
          edges_(scratch.edges),
          pieces_(scratch.pieces),
          active_(scratch.active),
          order_(scratch.order),
          bandStart_(scratch.bandStart),
          cells_(scratch.cells),
          run_(scratch.run) {}

    void Fill(const CFlatPath& path);

private:
    void Sweep(i64 rows);
    int MarkedCellByte(i64 v, i64 count, i64 px, i64 py) const;
    void PutRun(i64 y, i64 x, const Uint8* cover, i64 n) const {
        sink_.CoverageSpan(y, x, cover, n, color_);
    }
    void PutSolid(i64 y, i64 x0, i64 x1, int byte) const {
        if (byte == 0 || x0 >= x1) return;
        const CColor c = Covered(color_, static_cast<Uint32>(byte));
        sink_.Span(y, x0, x1, c, sink_.WriteOf(c));
    }

    const CPixelSink& sink_;
    CFillRule rule_;
    CColor color_;
    i64 boxX0_ = 0, boxY0_ = 0, boxW_ = 0, boxH_ = 0, bandTop_ = 0;
    std::vector<CFlatPoint>& snapped_;
    std::vector<CGridEdge>& edges_;
    std::vector<CPiece>& pieces_;
    std::vector<size_t>& active_;
    std::vector<size_t>& order_;
    std::vector<size_t>& bandStart_;
    CCells& cells_;
    std::vector<Uint8>& run_;
};

// The byte of a cell near a threshold by its row's bound: exact when no rounded piece crossed
// it, decided by its own count when that is far enough from the threshold, worked out again
// from the edges otherwise.
int CRasteriser::MarkedCellByte(i64 v, i64 count, i64 px, i64 py) const {
    if (count == 0 || Decided(v, count * kErrorPerCount, rule_)) return ByteOf(Fold(v, rule_));
    const CNearValue near = NearValue(edges_, px, py);
    const int byte = NearExactByte(near, rule_);
    if (byte >= 0) return byte;
    // Within 2^-40 of a threshold: exactly, in rational arithmetic, unless so many edges cross
    // the pixel that the exact sum would outgrow any memory; then the near value's byte.
    if (near.terms > kMostExactTerms) return ByteOfValue(near.value, rule_);
    return CExactPixel(edges_, px, py).Byte(rule_, v);
}

void CRasteriser::Sweep(i64 rows) {
    CCells& cells = cells_;
    if (run_.size() < static_cast<size_t>(boxW_ + kShortGap))
        run_.resize(static_cast<size_t>(boxW_ + kShortGap));
    Uint8* const run = run_.data();
    const CFillRule rule = rule_;
    for (i64 row = 0; row < rows; ++row) {
        const i64 y = boxY0_ + bandTop_ + row;
        uint64_t* bits = &cells.touched[static_cast<size_t>(row * cells.words)];
        CCell* cell = &cells.cell[static_cast<size_t>(row * cells.width)];
        // Every cell's error is below this: a value farther than it from a threshold is decided.
        const i64 rowError =
            static_cast<i64>(cells.rowCount[static_cast<size_t>(row)]) * kErrorPerCount;
        cells.rowCount[static_cast<size_t>(row)] = 0;
        i64 sum = 0;        // the covers of the cells so far
        i64 done = 0;       // the columns put down or gathered so far
        i64 runStart = -1;  // the first column of the run of touched cells being gathered
        for (i64 w = 0; w < cells.words; ++w) {
            uint64_t word = bits[w];
            if (!word) continue;
            bits[w] = 0;
            while (word) {
                const i64 c = w * 64 + __builtin_ctzll(word);
                word &= word - 1;
                if (c >= boxW_) {  // the column right of the box: nothing to show
                    cell[c] = CCell{0, 0, 0};
                    continue;
                }
                if (c != done) {
                    // A short gap joins the run, with its constant byte; a long one ends it and
                    // goes down as one solid span.
                    const int gap = ByteOf(Fold(sum, rule));
                    if (runStart >= 0 && c - done < kShortGap) {
                        // A whole gap's worth, whatever its length: the cells after it write
                        // over the rest (the buffer has that much room past the box).
                        std::memset(run + done, gap, kShortGap);
                    } else {
                        if (runStart >= 0)
                            PutRun(y, boxX0_ + runStart, run + runStart, done - runStart);
                        PutSolid(y, boxX0_ + done, boxX0_ + c, gap);
                        runStart = c;
                    }
                } else if (runStart < 0) {
                    runStart = c;
                }
                sum += cell[c].cover;
                const i64 v = sum - cell[c].area;
                int byte = ByteOf(Fold(v, rule));
                if (rowError != 0 && !Decided(v, rowError, rule))
                    byte = MarkedCellByte(v, cell[c].count, boxX0_ + c, y);
                cell[c] = CCell{0, 0, 0};
                run[c] = static_cast<Uint8>(byte);
                done = c + 1;
            }
        }
        if (runStart >= 0) PutRun(y, boxX0_ + runStart, run + runStart, done - runStart);
        PutSolid(y, boxX0_ + done, boxX0_ + boxW_, ByteOf(Fold(sum, rule)));
    }
}

void CRasteriser::Fill(const CFlatPath& path) {
    const CBox& clip = sink_.Clip();
    if (clip.Empty()) return;
    // The snapped edges of every run whose points are all finite, and their bounds.
    edges_.clear();
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    std::vector<CFlatPoint>& snapped = snapped_;
    size_t begin = 0;
    for (const CFlatRun& run : path.runs) {
        const size_t end = std::min(run.end, path.points.size());
        // The run's points snapped, each once; a run with one that is not finite is left out.
        snapped.clear();
        bool finite = true;
        for (size_t k = begin; k < end && finite; ++k) {
            const CFlatPoint g{SnapToGrid(path.points[k].x), SnapToGrid(path.points[k].y)};
            finite = std::isfinite(g.x) && std::isfinite(g.y);
            snapped.push_back(g);
        }
        if (finite && snapped.size() >= 2) {
            for (size_t k = 0; k < snapped.size(); ++k) {
                const CFlatPoint a = snapped[k], b = snapped[k + 1 < snapped.size() ? k + 1 : 0];
                const CGridEdge e{a.x, a.y, b.x, b.y};
                if (e.y0 == e.y1) continue;  // a level edge adds nothing
                edges_.push_back(e);
                minX = std::min({minX, e.x0, e.x1}), maxX = std::max({maxX, e.x0, e.x1});
                minY = std::min({minY, e.y0, e.y1}), maxY = std::max({maxY, e.y0, e.y1});
            }
        }
        begin = std::max(begin, end);
    }
    if (edges_.empty()) return;
    // The box: the clip's rows the edges reach, from the clip's left edge (pixels left of the
    // edges may be covered by nothing, but right of them they may be, by every edge's travel)
    // to the column the edges end in.
    const double x0 = std::max<double>(clip.x0, std::floor(minX / 256));
    const double y0 = std::max<double>(clip.y0, std::floor(minY / 256));
    const double x1 = std::min<double>(clip.x1, std::floor(maxX / 256) + 1);
    const double y1 = std::min<double>(clip.y1, std::ceil(maxY / 256));
    if (x0 >= x1 || y0 >= y1) return;
    boxX0_ = static_cast<i64>(x0), boxY0_ = static_cast<i64>(y0);
    boxW_ = static_cast<i64>(x1) - boxX0_, boxH_ = static_cast<i64>(y1) - boxY0_;
    // The pieces inside the box, in fine units relative to it.
    pieces_.clear();
    const i64 gx = boxX0_ * 256, gy = boxY0_ * 256;
    const i64 boxWGrid = boxW_ * 256, boxHGrid = boxH_ * 256;
    for (const CGridEdge& e : edges_) {
        if (IsSmall(e)) {
            CutEdge<i128>(static_cast<i64>(e.x0) - gx, static_cast<i64>(e.y0) - gy,
                          static_cast<i64>(e.x1) - gx, static_cast<i64>(e.y1) - gy, boxWGrid,
                          boxHGrid, pieces_);
        } else {
            CutEdge<CBigInt>(CBigInt::FromDouble(e.x0) - CBigInt(gx),
                             CBigInt::FromDouble(e.y0) - CBigInt(gy),
                             CBigInt::FromDouble(e.x1) - CBigInt(gx),
                             CBigInt::FromDouble(e.y1) - CBigInt(gy), boxWGrid, boxHGrid, pieces_);
        }
    }
    if (pieces_.empty()) return;
    // Bands of rows small enough for their cells to stay in the cache; the pieces in the order
    // of the band they start in (a counting sort: one pass to count, one to place).
    const i64 bandRows = std::clamp<i64>(8192 / (boxW_ + 2), 1, 64);
    const i64 bands = (boxH_ + bandRows - 1) / bandRows;
    cells_.Reserve(boxW_, bandRows);
    std::vector<size_t>& order = order_;
    order.resize(pieces_.size());
    if (bands == 1) {
        for (size_t k = 0; k < pieces_.size(); ++k) order[k] = k;
    } else {
        std::vector<size_t>& start = bandStart_;
        start.assign(static_cast<size_t>(bands) + 1, 0);
        const auto bandOf = [&](const CPiece& p) {
            return static_cast<size_t>((p.y0 >> kFine) / bandRows);
        };
        for (const CPiece& p : pieces_) ++start[bandOf(p) + 1];
        for (size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
        for (size_t k = 0; k < pieces_.size(); ++k) order[start[bandOf(pieces_[k])]++] = k;
    }
    std::vector<size_t>& active = active_;
    active.clear();
    size_t next = 0;
    for (bandTop_ = 0; bandTop_ < boxH_; bandTop_ += bandRows) {
        const i64 rows = std::min(bandRows, boxH_ - bandTop_);
        const i64 bottom = (bandTop_ + rows) << kFine;
        while (next < order.size() && pieces_[order[next]].y0 < bottom)
            active.push_back(order[next++]);
        size_t kept = 0;
        for (size_t k : active) {
            WalkPiece(cells_, pieces_[k], bandTop_, rows);
            if (pieces_[k].y1 > bottom) active[kept++] = k;
        }
        active.resize(kept);
        Sweep(rows);
    }
}

}  // namespace

double SnapToGrid(double x) { return std::nearbyint(x * 256); }

void FillFlatPath(const CPixelSink& sink, const CFlatPath& path, CFillRule rule, CColor color) {
    if (sink.Empty()) return;
    thread_local CScratch scratch;
    CRasteriser(sink, rule, color, scratch).Fill(path);
}
