#pragma once

#include <utility>

#include <kestrova/geometry/point.h>
#include <kestrova/raster/surface.h>

#include "reference_line.h"

// Plain pixel predicates of the filled shapes, written from their rules alone in 128-bit
// arithmetic: nothing here rounds, walks or clips.

// Whether the point p lies in the triangle (a, b, c) under the top-left rule. The vertices are
// put in the order whose edge functions are positive inside (clockwise on a y-down screen);
// an edge a → b of that order is top when horizontal towards +x, left when it runs towards −y.
inline bool InTriangle(CPoint a, CPoint b, CPoint c, long long px, long long py) {
    const auto edge = [](CPoint from, CPoint to, Wide x, Wide y) {
        return Wide{to.x - Wide{from.x}} * (y - from.y) - (Wide{to.y} - from.y) * (x - from.x);
    };
    const Wide area = edge(a, b, c.x, c.y);
    if (area == 0) return false;
    if (area < 0) std::swap(b, c);
    for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
        const Wide e = edge(from, to, px, py);
        const bool topOrLeft = to.y < from.y || (to.y == from.y && to.x > from.x);
        if (e < 0 || (e == 0 && !topOrLeft)) return false;
    }
    return true;
}

// Whether the point (px, py) lies in the polygon under rule: the crossings of row py at or
// left of px, an edge a → b crossing the rows min(ay, by) ≤ py < max(ay, by), with winding
// +1 upwards and −1 downwards; lit when their sum is not zero (kNonZero) or their number odd.
inline bool InPolygon(const CPoint* points, long long count, CFillRule rule, long long px,
                      long long py) {
    long long sum = 0, crossings = 0;
    for (long long i = 0; i < count; ++i) {
        const CPoint a = points[i], b = points[(i + 1) % count];
        const long long low = a.y < b.y ? a.y : b.y, high = a.y < b.y ? b.y : a.y;
        if (py < low || py >= high) continue;
        // x of the crossing ≤ px, multiplied out by dy (its sign flips the comparison).
        const Wide dx = Wide{b.x} - a.x, dy = Wide{b.y} - a.y;
        const Wide behind = (px - Wide{a.x}) * dy - (py - Wide{a.y}) * dx;
        if (dy > 0 ? behind < 0 : behind > 0) continue;
        sum += dy < 0 ? 1 : -1;
        ++crossings;
    }
    return rule == CFillRule::kNonZero ? sum != 0 : crossings % 2 == 1;
}
