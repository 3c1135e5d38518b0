#pragma once

#include <algorithm>
#include <cstdint>

#include <kestrova/raster/surface.h>
#include "geometry/integer.h"
#include "raster/isqrt.h"
#include "raster/sink.h"

// Circles and ellipses, row by row. Both are symmetric about their centre's row and column and
// convex, so the pixels of the row dy below the centre (dy < 0: above) are the run
// cx − h … cx + h for a half-width h(dy) ≥ 0 that never grows as |dy| grows, on the rows
// |dy| ≤ rows; h = −1 on the others, which hold no pixel.
//
// A shape says which offsets it covers on its rows |dy| ≤ rows, after Row(dy):
//   Fits(h)     whether (h, dy) is inside, for 0 ≤ h ≤ (its horizontal semi-axis) + 1;
//   HalfWidth() the row's h, worked out directly (a square root);
// and `columns`, its horizontal semi-axis: no pixel lies more than that left or right of cx.
//
// All of it is exact integer arithmetic, with ranges proved where each shape is defined.

// The circle (px − cx)² + (py − cy)² ≤ r² + r, 0 ≤ r ≤ INT_MAX: dx² ≤ r² + r − dy² on the rows
// |dy| ≤ r. r² + r < 2^62 and (r + 1)² ≤ 2^62, so everything fits in unsigned 64 bits.
struct CCircleRows {
    i64 rows;        // r
    i64 columns;     // r
    uint64_t limit;  // r² + r
    uint64_t bound;  // r² + r − dy², for the current row

    explicit CCircleRows(i64 r)
        : rows(r),
          columns(r),
          limit(static_cast<uint64_t>(r) * static_cast<uint64_t>(r + 1)),
          bound(0) {}
    void Row(i64 dy) {
        const uint64_t d = static_cast<uint64_t>(dy < 0 ? -dy : dy);
        bound = limit - d * d;
    }
    bool Fits(i64 h) const { return static_cast<uint64_t>(h) * static_cast<uint64_t>(h) <= bound; }
    i64 HalfWidth() const { return static_cast<i64>(FloorSqrt(bound)); }
};

// The ellipse of semi-axes rx + ½ and ry + ½, rx, ry ≥ 0: with A = 2rx + 1 and B = 2ry + 1,
// the pixels with (2dx)²·B² + (2dy)²·A² ≤ A²·B², i.e. (2dx·B)² ≤ A²·(B² − (2dy)²), on the rows
// |2dy| ≤ B, which are |dy| ≤ ry.
// Ranges: A, B ≤ 2^32 − 1, so A², B² < 2^64; on those rows 0 < B² − (2dy)² ≤ B², so the
// bound A²·(B² − (2dy)²) < 2^128; for h ≤ rx + 1, 2h·B ≤ (A + 1)·B < 2^64 and its square
// < 2^128. Products are formed in unsigned 64 bits below 2^64 and in unsigned 128 bits
// below 2^128, so nothing overflows. With rx = ry = r the rule is the circle's: divided by
// A² it reads 4dx² + 4dy² ≤ (2r + 1)², i.e. dx² + dy² ≤ r² + r + ¼.
struct CEllipseRows {
    i64 rows;       // ry
    i64 columns;    // rx
    uint64_t a2;    // A²
    uint64_t b;     // B
    Uint128 bound;  // A²·(B² − (2dy)²), for the current row

    CEllipseRows(i64 rx, i64 ry)
        : rows(ry),
          columns(rx),
          a2(Square(static_cast<uint64_t>(2 * rx + 1))),
          b(static_cast<uint64_t>(2 * ry + 1)),
          bound(0) {}
    static uint64_t Square(uint64_t v) { return v * v; }
    void Row(i64 dy) {
        const uint64_t d2 = 2 * static_cast<uint64_t>(dy < 0 ? -dy : dy);
        bound = Uint128{a2} * (b * b - d2 * d2);
    }
    bool Fits(i64 h) const {
        const Uint128 w = Uint128{2 * static_cast<uint64_t>(h)} * b;
        return w * w <= bound;
    }
    // The largest h with 2h·B ≤ floor(√bound), which is the largest with (2h·B)² ≤ bound.
    i64 HalfWidth() const { return static_cast<i64>(FloorSqrt(bound) / (2 * b)); }
};

// The half-widths of a shape's rows, asked for row after row. From one row to the next the
// half-width is followed a few steps (each a multiplication or two), which is all a row of a
// small shape needs; a row where it moves further is worked out directly instead. Either way
// a row costs a bounded number of operations, whatever the shape's size or the row asked for.
template <typename Shape>
class CHalfWidths {
public:
    explicit CHalfWidths(Shape shape) : shape(shape) {}

    // h(dy), or −1 outside the shape's rows.
    i64 At(i64 dy) {
        if (dy < -shape.rows || dy > shape.rows) {
            known = false;
            return -1;
        }
        shape.Row(dy);
        half = known ? Follow(half) : shape.HalfWidth();
        known = true;
        return half;
    }

private:
    static constexpr int kSteps = 8;  // steps followed before the square root is cheaper

    // The half-width of the current row from the last one's, h ≥ 0 (offset 0 always fits).
    i64 Follow(i64 h) const {
        int steps = 0;
        if (shape.Fits(h)) {
            while (shape.Fits(h + 1)) {
                ++h;
                if (++steps == kSteps) return shape.HalfWidth();
            }
        } else {
            do {
                --h;
                if (++steps == kSteps) return shape.HalfWidth();
            } while (!shape.Fits(h));
        }
        return h;
    }

    Shape shape;
    i64 half = -1;
    bool known = false;
};

// Where the rows of a shape about (cx, cy) go: the surface's pixel sink, with the colour.
class CRoundTarget {
public:
    CRoundTarget(const CSurface& surface, CColor color)
        : sink(surface), color(color), write(sink.WriteOf(color)) {}

    // Whether anything can be drawn for a shape reaching `columns` left and right of cx and
    // `rows` above and below cy; if so, sets the rows inside the clip box, first … last.
    bool VisibleRows(i64 cx, i64 cy, i64 columns, i64 rows, i64& first, i64& last) const {
        const CBox& box = sink.Clip();
        if (box.Empty() || write == CSolidWrite::kSkip) return false;
        if (cx + columns < box.x0 || cx - columns >= box.x1) return false;
        first = std::max<i64>(cy - rows, box.y0);
        last = std::min<i64>(cy + rows, box.y1 - 1);
        return first <= last;
    }

    // The pixels x0 … x1 of row y (inside the box); the sink cuts them to the box.
    void Span(i64 y, i64 x0, i64 x1) const { sink.Span(y, x0, x1 + 1, color, write); }

private:
    CPixelSink sink;
    CColor color;
    CSolidWrite write;
};

// Every pixel of the shape about (cx, cy) inside the clip, each once; only the rows inside
// the clip are worked out.
template <typename Shape>
void FillRound(const CSurface& surface, i64 cx, i64 cy, Shape shape, CColor color) {
    const CRoundTarget target(surface, color);
    i64 first = 0, last = -1;
    if (!target.VisibleRows(cx, cy, shape.columns, shape.rows, first, last)) return;
    CHalfWidths<Shape> widths(shape);
    for (i64 y = first; y <= last; ++y) {
        const i64 h = widths.At(y - cy);
        target.Span(y, cx - h, cx + h);
    }
}

// The pixels of the shape with a 4-neighbour outside it, each once. Pixel dx of row dy is
// inside with all four neighbours when |dx| + 1 ≤ h(dy) and |dx| ≤ h(dy ± 1), so the outline
// of the row is its run less the middle run |dx| ≤ min(h(dy) − 1, h(dy − 1), h(dy + 1)).
template <typename Shape>
void DrawRound(const CSurface& surface, i64 cx, i64 cy, Shape shape, CColor color) {
    const CRoundTarget target(surface, color);
    i64 first = 0, last = -1;
    if (!target.VisibleRows(cx, cy, shape.columns, shape.rows, first, last)) return;
    CHalfWidths<Shape> widths(shape);
    i64 above = widths.At(first - 1 - cy);
    i64 h = widths.At(first - cy);
    for (i64 y = first; y <= last; ++y) {
        const i64 below = widths.At(y + 1 - cy);
        const i64 middle = std::min({h - 1, above, below});
        if (middle < 0) {
            target.Span(y, cx - h, cx + h);
        } else {
            target.Span(y, cx - h, cx - middle - 1);
            target.Span(y, cx + middle + 1, cx + h);
        }
        above = h;
        h = below;
    }
}
