// The anti-aliased operations of CSurface: each shape made a path, flattened, stroked when
// asked, and handed to the coverage rasteriser through the surface's pixel sink.
#include <kestrova/raster/surface.h>

#include "geometry/flat_path.h"
#include "geometry/stroker.h"
#include "raster/coverage.h"
#include "raster/sink.h"

namespace {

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
    Flatten(path, s.flat);
    FillFlatPath(sink, s.flat, rule, color);
}

}  // namespace

void CSurface::FillPath(const CPath& path, CFillRule rule, CColor color) {
    Fill(*this, path, rule, color);
}

void CSurface::StrokePath(const CPath& path, const CStroke& stroke, CColor color) {
    const CPixelSink sink(*this);
    if (sink.Empty()) return;
    CScratch& s = Scratch();
    s.flat.Clear();
    s.outline.Clear();
    Flatten(path, s.flat);
    const CBox& clip = sink.Clip();
    Stroke(s.flat, stroke,
           CFlatBox{double(clip.x0), double(clip.y0), double(clip.x1), double(clip.y1)}, s.outline);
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
