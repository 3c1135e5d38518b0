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

// What can be seen of a path stroked with stroke: the clip grown by as far as the stroke's
// outline reaches from its line (miterLimit half widths for a miter's tip, √2 for the corner of
// a square cap: taken as at least 1.5), and a pixel more for the round caps and joins made
// lines. The reach is held at 2^31 pixels, so that the flattening's work stays bounded for any
// pen (curves are flattened finely only inside the box); only a stroke wider than about 10^9
// pixels could tell. A stroke that draws nothing (its width not above 0, or infinite) needs
// no more than the clip.
CFlatBox Visible(const CPixelSink& sink, const CStroke& stroke) {
    constexpr double kFarthest = 2147483648.0;
    const bool draws = stroke.width > 0 && std::isfinite(stroke.width);
    const double limit = stroke.miterLimit > 1.5 ? double(stroke.miterLimit) : 1.5;
    const double reach = draws ? std::min(double(stroke.width) / 2 * limit + 1, kFarthest) : 1;
    const CFlatBox box = Visible(sink);
    return {box.x0 - reach, box.y0 - reach, box.x1 + reach, box.y1 + reach};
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
    Flatten(path, Visible(sink, stroke), s.flat);
    Stroke(s.flat, stroke, Visible(sink), s.outline);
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
