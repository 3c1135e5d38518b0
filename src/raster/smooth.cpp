// The anti-aliased operations of CSurface: each shape made a path, flattened, stroked when
// asked, and handed to the coverage rasteriser through the surface's pixel sink.
#include <kestrova/raster/surface.h>

#include <algorithm>
#include <cmath>

#include "geometry/flat_path.h"
#include "geometry/stroker.h"
#include "raster/coverage.h"
#include "raster/sink.h"

namespace {

// What can be seen of a path drawn through sink: its clip box, in pixels.
CFlatBox Visible(const CPixelSink& sink) {
    const CBox& clip = sink.Clip();
    return {double(clip.x0), double(clip.y0), double(clip.x1), double(clip.y1)};
}

// The scratch paths of one thread, kept between calls so that drawing allocates only when a
// shape outgrows every earlier one.
struct CScratch {
    CFlatPath flat;
    CFlatPath outline;
};

CScratch& Scratch() {
    thread_local CScratch scratch;
    return scratch;
}

// Whether stroke's outline of path covers every point of box, seen from the flattened path
// alone: box lies, with room to spare, in the rectangle of one segment (its points within h of
// the segment's line between its ends), or, for round joins with round or square caps (or a
// closed run), in the disc of radius h − 1 about one of a run's points. The outline covers each
// segment's rectangle, and with round joins and caps also the disc about every point of the
// run, less the 1/16 pixel its arcs are made lines within (a point within h of a vertex U but
// beyond the segment before it is within h of the vertex before U, and so on back to the
// run's start, whose cap covers it); its contours all turn one way, so nothing cancels. The
// room (a pixel, and 2^-24 of the magnitudes involved) is far more than the rounding of the
// outline's points. The flattened points and h are below 2^128, so the stroker keeps every run
// (it leaves out only outlines beyond the double range).
bool ClipCovered(const CFlatPath& path, const CStroke& stroke, const CFlatBox& box) {
    const double h = stroke.width / 2.0;
    const bool discs = stroke.join == CLineJoin::kRound;
    const bool capDiscs = discs && stroke.cap != CLineCap::kButt;
    const CFlatPoint corners[4] = {
        {box.x0, box.y0}, {box.x1, box.y0}, {box.x0, box.y1}, {box.x1, box.y1}};
    const double boxSize =
        std::max({std::fabs(box.x0), std::fabs(box.y0), std::fabs(box.x1), std::fabs(box.y1)});
    const auto roomAt = [&](CFlatPoint a, CFlatPoint b) {
        return 1 + 0x1p-24 * (std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x),
                                        std::fabs(b.y), boxSize}) +
                              h);
    };
    size_t begin = 0;
    for (const CFlatRun& run : path.runs) {
        const size_t end = run.end;
        if (end <= begin || end > path.points.size()) break;
        bool distinct = false;
        for (size_t i = begin + 1; i < end && !distinct; ++i)
            distinct = path.points[i].x != path.points[begin].x ||
                       path.points[i].y != path.points[begin].y;
        if (distinct && discs && (capDiscs || run.closed)) {
            for (size_t i = begin; i < end; ++i) {
                const CFlatPoint v = path.points[i];
                const double room = roomAt(v, v);
                bool holds = true;
                for (const CFlatPoint c : corners)
                    holds = holds && std::hypot(c.x - v.x, c.y - v.y) <= h - room;
                if (holds) return true;
            }
        }
        for (size_t i = begin; i < end; ++i) {
            const size_t j = i + 1 < end ? i + 1 : begin;
            if (j == begin && !run.closed) break;
            const CFlatPoint a = path.points[i], b = path.points[j];
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double length = std::hypot(dx, dy);
            if (!(length > 0) || !std::isfinite(length)) continue;
            const double ux = dx / length, uy = dy / length;
            const double room = roomAt(a, b);
            bool holds = true;
            for (const CFlatPoint c : corners) {
                const double along = (c.x - a.x) * ux + (c.y - a.y) * uy;
                const double across = (c.y - a.y) * ux - (c.x - a.x) * uy;
                holds = holds && along >= room && along <= length - room &&
                        std::fabs(across) <= h - room;
            }
            if (holds) return true;
        }
        begin = end;
    }
    return false;
}

void Fill(const CSurface& surface, const CPath& path, CFillRule rule, CColor color) {
    const CPixelSink sink(surface);
    if (sink.Empty()) return;
    CScratch& s = Scratch();
    s.flat.Clear();
    Flatten(path, Visible(sink), s.flat);
    FillFlatPath(sink, s.flat, rule, color);
}

}  // namespace

void CSurface::FillPath(const CPath& path, CFillRule rule, CColor color) {
    Fill(*this, path, rule, color);
}

void CSurface::StrokePath(const CPath& path, const CStroke& stroke, CColor color) {
    // A pen that draws nothing (width not above 0, NaN or infinite) needs no flattening.
    if (!(stroke.width > 0) || std::isinf(stroke.width)) return;
    const CPixelSink sink(*this);
    if (sink.Empty()) return;
    CScratch& s = Scratch();
    s.flat.Clear();
    s.outline.Clear();
    const CFlatBox visible = Visible(sink);
    Flatten(path, StrokeFlattenBox(visible, stroke), s.flat);
    if (ClipCovered(s.flat, stroke, visible)) {
        // Every visible pixel is covered: the clip's own square gives the same bytes as the
        // whole outline (a huge pen's can run to hundreds of thousands of points).
        s.outline.points = {{visible.x0, visible.y0},
                            {visible.x1, visible.y0},
                            {visible.x1, visible.y1},
                            {visible.x0, visible.y1}};
        s.outline.runs = {{4, true}};
    } else {
        Stroke(s.flat, stroke, visible, s.outline);
    }
    FillFlatPath(sink, s.outline, CFillRule::kNonZero, color);
}

void CSurface::FillSmoothPolygon(const CVec2* points, int count, CFillRule rule, CColor color) {
    if (!points || count < 3) return;
    FillPath(CPath().AddPolyline(points, count, true), rule, color);
}

void CSurface::StrokePolyline(const CVec2* points, int count, bool closed, const CStroke& stroke,
                              CColor color) {
    if (!points || count < 1) return;
    StrokePath(CPath().AddPolyline(points, count, closed), stroke, color);
}

void CSurface::StrokeLine(CVec2 a, CVec2 b, const CStroke& stroke, CColor color) {
    StrokePath(CPath().MoveTo(a).LineTo(b), stroke, color);
}

void CSurface::FillSmoothCircle(CVec2 centre, float r, CColor color) {
    if (!(r > 0)) return;
    Fill(*this, CPath().AddCircle(centre, r), CFillRule::kNonZero, color);
}

void CSurface::FillSmoothEllipse(CVec2 centre, float rx, float ry, CColor color) {
    if (!(rx > 0 && ry > 0)) return;
    Fill(*this, CPath().AddEllipse(centre, rx, ry), CFillRule::kNonZero, color);
}

void CSurface::FillRoundedRect(float x, float y, float w, float h, CCornerRadii radii,
                               CColor color) {
    Fill(*this, CPath().AddRoundedRect(x, y, w, h, radii), CFillRule::kNonZero, color);
}

void CSurface::FillPie(CVec2 centre, float r, float start, float sweep, CColor color) {
    Fill(*this, CPath().AddPie(centre, r, start, sweep), CFillRule::kNonZero, color);
}

void CSurface::FillRing(CVec2 centre, float inner, float outer, CColor color) {
    Fill(*this, CPath().AddRing(centre, inner, outer), CFillRule::kNonZero, color);
}
