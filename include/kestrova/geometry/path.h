#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <kestrova/geometry/vec2.h>

// The radius of each corner of a rounded rectangle, in pixels. A negative or NaN radius counts
// as 0; radii larger than the rectangle allows are scaled down together (the sum of two radii
// on one side never exceeds that side), as CSS does.
struct CCornerRadii {
    float topLeft = 0;
    float topRight = 0;
    float bottomRight = 0;
    float bottomLeft = 0;

    constexpr CCornerRadii() = default;
    // The same radius at every corner.
    constexpr CCornerRadii(float r) : topLeft(r), topRight(r), bottomRight(r), bottomLeft(r) {}
    constexpr CCornerRadii(float topLeft, float topRight, float bottomRight, float bottomLeft)
        : topLeft(topLeft), topRight(topRight), bottomRight(bottomRight), bottomLeft(bottomLeft) {}
};

// A path in floating point, in pixels: sub-paths of straight lines, quadratic and cubic Bézier
// curves and circular or elliptical arcs, each open or closed. What the toolkit fills or strokes
// (CSurface::FillPath, StrokePath); a small builder whose operations return the path:
//   CPath().MoveTo({10, 10}).LineTo({90, 10}).QuadTo({90, 90}, {10, 90}).Close();
//
// Angles are in radians from the positive x axis towards the positive y axis (clockwise on the
// screen, where y points down); a positive sweep runs the same way. Any float is accepted: a
// sub-path with a NaN or infinite coordinate (after the curves and arcs are worked out) is left
// out when drawn, the others are drawn as they are, however far outside the surface.
class CPath {
public:
    // What each command of the path is; the points it takes follow in Points().
    enum class CVerb : uint8_t {
        kMove,   // one point: starts a sub-path
        kLine,   // one point: a line to it
        kQuad,   // two points: control, end
        kCubic,  // three points: two controls, end
        kClose,  // no point: a line back to the sub-path's start, which closes it
    };

    // Starts a new sub-path at p.
    CPath& MoveTo(CVec2 p);
    // A line from the current point to p (a MoveTo(p) when there is no current point).
    CPath& LineTo(CVec2 p);
    // A quadratic Bézier curve from the current point through control c to p.
    CPath& QuadTo(CVec2 c, CVec2 p);
    // A cubic Bézier curve from the current point through controls c1, c2 to p.
    CPath& CubicTo(CVec2 c1, CVec2 c2, CVec2 p);
    // The arc of the axis-aligned ellipse of radii (rx, ry) about centre from angle start
    // through sweep (radians; |sweep| ≥ 2π is the whole ellipse once), preceded by a line from
    // the current point to the arc's start (a MoveTo when there is no current point). The arc is
    // made of cubic Bézier pieces of at most a quarter turn each, within 1/1000 of a pixel of the
    // ellipse for radii up to 10 000 pixels. rx = ry draws a circular arc.
    CPath& ArcTo(CVec2 centre, float rx, float ry, float start, float sweep);
    // Closes the current sub-path: a line back to its start. The next command starts a new
    // sub-path there.
    CPath& Close();

    // Ready shapes, each appended as closed sub-paths of its own. The circle and the ellipse
    // run clockwise on the screen from angle 0, as do the rectangles from their top-left corner.
    CPath& AddCircle(CVec2 centre, float r);
    CPath& AddEllipse(CVec2 centre, float rx, float ry);
    // The rectangle x … x + w, y … y + h (nothing for w ≤ 0 or h ≤ 0).
    CPath& AddRect(float x, float y, float w, float h);
    CPath& AddRoundedRect(float x, float y, float w, float h, CCornerRadii radii);
    // The sector of the circle from angle start through sweep: centre, arc, back to the centre.
    CPath& AddPie(CVec2 centre, float r, float start, float sweep);
    // The ring between radii inner and outer: the outer circle clockwise and the inner one the
    // other way, so that the hole stays empty under both fill rules.
    CPath& AddRing(CVec2 centre, float inner, float outer);
    // The polyline points[0] → … → points[count − 1], closed or not; nothing for count < 1 or a
    // null points.
    CPath& AddPolyline(const CVec2* points, int count, bool closed);

    // Forgets every command.
    void Clear();
    bool Empty() const { return verbs_.empty(); }

    const std::vector<CVerb>& Verbs() const { return verbs_; }
    const std::vector<CVec2>& Points() const { return points_; }

private:
    std::vector<CVerb> verbs_;
    std::vector<CVec2> points_;
    bool open_ = false;    // a sub-path is under way
    CVec2 start_{0, 0};    // its first point
    CVec2 current_{0, 0};  // the current point
};
