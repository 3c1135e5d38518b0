#include <algorithm>
#include <cstdint>
#include <utility>

#include <kestrova/raster/surface.h>
#include "geometry/integer.h"
#include "raster/edge.h"
#include "raster/sink.h"

// A triangle is filled row by row over the rows of the clip box it spans, and nothing else is
// visited. With its vertices ordered top to bottom (a, b, c), one side of every row is the long
// edge a–c, the other a–b above b's row and b–c from it on; which side is the long one follows
// from the sign of the edge function of a–c at b. On each row the span runs from the left
// edge's crossing to the right edge's, both ceil-rounded by EdgeWalk (see raster/edge.h), which
// is the top-left rule stated in surface.h; the sink cuts the span to the clip box and puts it
// down once.
//
// Range: the edge function's products reach 2^64 for int vertices and are formed in 128 bits;
// the walks are exact in 64 (raster/edge.h).

namespace {

struct Vertex {
    i64 x;
    i64 y;
};

// The rows y … yEnd − 1 between two edge walks, each row's span [left.x, right.x).
void SpansBetween(const CPixelSink& sink, i64 y, i64 yEnd, EdgeWalk& left, EdgeWalk& right,
                  CColor color, CSolidWrite write) {
    for (; y < yEnd; ++y) {
        sink.Span(y, left.x, right.x, color, write);
        left.Step();
        right.Step();
    }
}

}  // namespace

void CSurface::FillTriangle(int x0, int y0, int x1, int y1, int x2, int y2, CColor color) {
    const CPixelSink sink(*this);
    const CBox& box = sink.Clip();
    const CSolidWrite write = sink.WriteOf(color);
    if (box.Empty() || write == CSolidWrite::kSkip) return;

    Vertex a{x0, y0}, b{x1, y1}, c{x2, y2};
    if (b.y < a.y) std::swap(a, b);
    if (c.y < b.y) std::swap(b, c);
    if (b.y < a.y) std::swap(a, b);

    // Only the rows of the box, and nothing when the triangle lies beside it.
    const i64 yBegin = std::max<i64>(a.y, box.y0);
    const i64 yEnd = std::min<i64>(c.y, box.y1);
    if (yBegin >= yEnd) return;
    if (std::max({a.x, b.x, c.x}) <= box.x0 || std::min({a.x, b.x, c.x}) >= box.x1) return;

    // The edge function of a–c at b: positive when b lies left of a–c (y downwards), zero for
    // a triangle without area.
    __extension__ using Wide = __int128;
    const Wide side = Wide{c.x - a.x} * (b.y - a.y) - Wide{c.y - a.y} * (b.x - a.x);
    if (side == 0) return;
    const bool longOnRight = side > 0;

    EdgeWalk longEdge{};
    longEdge.Start(a.x, a.y, c.x, c.y, yBegin);
    EdgeWalk shortEdge{};
    EdgeWalk& left = longOnRight ? shortEdge : longEdge;
    EdgeWalk& right = longOnRight ? longEdge : shortEdge;
    const i64 yMiddle = std::min<i64>(b.y, yEnd);
    if (yBegin < yMiddle) {  // above b: a–b
        shortEdge.Start(a.x, a.y, b.x, b.y, yBegin);
        SpansBetween(sink, yBegin, yMiddle, left, right, color, write);
    }
    const i64 yLower = std::max(yBegin, yMiddle);
    if (yLower < yEnd) {  // from b's row on: b–c
        shortEdge.Start(b.x, b.y, c.x, c.y, yLower);
        SpansBetween(sink, yLower, yEnd, left, right, color, write);
    }
}
