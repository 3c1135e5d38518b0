#include <algorithm>
#include <cstdint>
#include <new>

#include <kestrova/raster/surface.h>
#include "geometry/integer.h"
#include "raster/edge.h"
#include "raster/sink.h"

// Scanline fill with an active-edge list. The edges that can matter are collected once: those
// with rows inside the clip box and not wholly right of it (an edge whose crossings all lie at
// or right of the box's last column changes no visible pixel; one wholly left of it still
// counts, every row). They are sorted by their first visible row and walked down the rows of
// the box: on each row the edges that start there join the active list, the list is kept in
// the order of the crossings, and the crossings are taken left to right, summing the windings
// (kNonZero) or their count (kEvenOdd); between a crossing where the sum becomes inside and one
// where it becomes outside lies a span, which the sink cuts to the box and puts down once. The
// crossings are EdgeWalk's ceil-rounded ones (raster/edge.h), which is the rule stated in
// surface.h. Rows with no active edge are skipped at once.
//
// Memory: two records per edge that can matter (counted in a first pass over the points), on
// the stack up to kStackEdges of them, from the heap beyond; nothing else grows with the count.
// When the heap cannot provide them, nothing is drawn.

namespace {

// An edge that can matter, top to bottom, with the rows it covers inside the box and its
// winding: +1 where the outline runs up, −1 where it runs down.
struct Edge {
    int xt, yt, xb, yb;
    int first, end;  // rows first … end − 1
    int winding;
};

// An edge on the active list: its walk, the row after its last and its winding.
struct Active {
    EdgeWalk walk;
    i64 end;
    i64 winding;
};

// Small polygons keep their records on the stack.
constexpr size_t kStackEdges = 64;

// Moves list[i], which is out of place, down to its place in list[0 … i].
void SettleOutOfPlace(Active* list, size_t i) {
    const Active moving = list[i];
    for (; i > 0 && list[i - 1].walk.x > moving.walk.x; --i) list[i] = list[i - 1];
    list[i] = moving;
}

// Moves list[i] down to its place in list[0 … i] by crossing. Most calls find it in place.
inline void Settle(Active* list, size_t i) {
    if (i == 0 || list[i - 1].walk.x <= list[i].walk.x) return;
    SettleOutOfPlace(list, i);
}

// Collects the edges that can matter into edges, or only counts them when edges is null;
// returns how many.
size_t CollectEdges(const CPoint* points, size_t count, const CBox& box, Edge* edges) {
    size_t n = 0;
    for (size_t i = 0; i < count; ++i) {
        const CPoint p = points[i];
        const CPoint q = points[i + 1 == count ? 0 : i + 1];
        if (p.y == q.y) continue;  // a horizontal edge crosses no row
        const bool down = q.y > p.y;
        const CPoint top = down ? p : q, bottom = down ? q : p;
        const int first = std::max(top.y, box.y0), end = std::min(bottom.y, box.y1);
        if (first >= end || std::min(p.x, q.x) >= box.x1) continue;
        if (edges) edges[n] = {top.x, top.y, bottom.x, bottom.y, first, end, down ? -1 : 1};
        ++n;
    }
    return n;
}

void FillRows(Edge* edges, size_t n, Active* active, const CPixelSink& sink, CFillRule rule,
              CColor color, CSolidWrite write) {
    const CBox& box = sink.Clip();
    std::sort(edges, edges + n, [](const Edge& l, const Edge& r) { return l.first < r.first; });
    const i64 x1 = box.x1;
    const bool evenOdd = rule == CFillRule::kEvenOdd;
    size_t next = 0;  // the first edge not yet active
    size_t live = 0;  // active[0 … live − 1], in the order of their crossings
    i64 y = 0;
    while (next < n || live > 0) {
        if (live == 0) y = edges[next].first;  // no edge on the rows between: skip them
        for (; next < n && edges[next].first == y; ++next) {
            const Edge& e = edges[next];
            active[live].walk.Start(e.xt, e.yt, e.xb, e.yb, y);
            active[live].end = e.end;
            active[live].winding = e.winding;
            Settle(active, live++);
        }

        // The row's spans. The edges left out lie at or right of x1: a span still open at the
        // last crossing ends there.
        i64 sum = 0, start = 0;
        for (size_t i = 0; i <= live; ++i) {
            const bool wasInside = sum != 0;
            if (i == live && !wasInside) break;
            sum = i == live ? 0 : evenOdd ? sum ^ 1 : sum + active[i].winding;
            const bool inside = sum != 0;
            if (inside == wasInside) continue;
            const i64 x = i == live ? x1 : active[i].walk.x;
            if (inside) {
                start = x;
                continue;
            }
            if (start >= x1) break;
            sink.Span(y, start, x, color, write);
        }

        // On to the next row: drop the edges that end, step the others, keep the order.
        ++y;
        size_t kept = 0;
        for (size_t i = 0; i < live; ++i) {
            if (active[i].end == y) continue;
            if (kept != i) active[kept] = active[i];
            active[kept].walk.Step();
            Settle(active, kept++);
        }
        live = kept;
    }
}

}  // namespace

void CSurface::FillPolygon(const CPoint* points, int count, CFillRule rule, CColor color) {
    if (!points || count < 3) return;
    const CPixelSink sink(*this);
    const CBox& box = sink.Clip();
    const CSolidWrite write = sink.WriteOf(color);
    if (box.Empty() || write == CSolidWrite::kSkip) return;

    // Two records for each edge that can matter: counted first, then collected.
    const size_t size = static_cast<size_t>(count);
    const size_t n = CollectEdges(points, size, box, nullptr);
    Edge stackEdges[kStackEdges];
    Active stackActive[kStackEdges];
    Edge* edges = stackEdges;
    Active* active = stackActive;
    if (n > kStackEdges) {
        edges = new (std::nothrow) Edge[n];
        active = edges ? new (std::nothrow) Active[n] : nullptr;
    }
    if (active) {
        CollectEdges(points, size, box, edges);
        FillRows(edges, n, active, sink, rule, color, write);
    }
    if (n > kStackEdges) {
        delete[] active;
        delete[] edges;
    }
}
