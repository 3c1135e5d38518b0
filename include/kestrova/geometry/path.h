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

// A point of a path, in double precision pixels: what CPath keeps, so that the corners of
// rectangles (x + w) and the centres and ends of arcs are held exactly as worked out from the
// floats given.
struct CPathPoint {
    double x;
    double y;
};

// A path in floating point, in pixels: sub-paths of straight lines, quadratic and cubic Bézier
// curves and circular or elliptical arcs, each open or closed. What the toolkit fills or strokes
// (CSurface::FillPath, StrokePath); a small builder whose operations return the path:
//   CPath().MoveTo({10, 10}).LineTo({90, 10}).QuadTo({90, 90}, {10, 90}).Close();
//
// Angles are in radians from the positive x axis towards the positive y axis (clockwise on the
// screen, where y points down); a positive sweep runs the same way. An angle or sweep that is
// the float nearest to a multiple of a quarter turn (up to 64 quarter turns either way) counts
// as that multiple exactly, so that an arc of the float π / 2 meets axis-aligned lines exactly.
// Any float is accepted: a sub-path with a NaN or infinite coordinate, radius or angle is left
// out when drawn, the others are drawn as they are, however far outside the surface.
//
// After Close, and after every ready shape (which close themselves), the current point is the
// closed sub-path's start: a LineTo, QuadTo, CubicTo or ArcTo that follows begins a new
// sub-path there.
class CPath {
public:
    // What each command of the path is; the points it takes follow in Points(). Every sub-path
    // begins with a kMove.
    enum class CVerb : uint8_t {
        kMove,   // one point: starts a sub-path
        kLine,   // one point: a line to it
        kQuad,   // two points: control, end
        kCubic,  // three points: two controls, end
        kClose,  // no point: a line back to the sub-path's start, which closes it
        // three "points": centre, radii (x, y; both ≥ 0), angles (start, sweep; |sweep| ≤ 2π,
        // 2π being the whole ellipse): a line from the current point to the arc's start (none
        // when they are the same point), then the arc
        kArc,
    };

    // Starts a new sub-path at p (a sub-path holding nothing but its start is replaced).
    CPath& MoveTo(CVec2 p);
    // A line from the current point to p (a MoveTo(p) when there is no current point).
    CPath& LineTo(CVec2 p);
    // A quadratic Bézier curve from the current point through control c to p (from c when there
    // is no current point).
    CPath& QuadTo(CVec2 c, CVec2 p);
    // A cubic Bézier curve from the current point through controls c1, c2 to p (from c1 when
    // there is no current point).
    CPath& CubicTo(CVec2 c1, CVec2 c2, CVec2 p);
    // The arc of the axis-aligned ellipse of radii (|rx|, |ry|) about centre from angle start
    // through sweep (radians; |sweep| ≥ 2π is the whole ellipse once, ending where it starts),
    // preceded by a line from the current point to the arc's start (a MoveTo there when there
    // is no current point). Kept as an arc (kArc) and made lines only when drawn. rx = ry draws
    // a circular arc.
    CPath& ArcTo(CVec2 centre, float rx, float ry, float start, float sweep);
    // Closes the current sub-path: a line back to its start. The next command starts a new
    // sub-path there. Nothing when no sub-path is under way.
    CPath& Close();

    // Ready shapes, each appended as closed sub-paths of its own, ending any open sub-path as it
    // is. The circle and the ellipse run clockwise on the screen from angle 0, as do the
    // rectangles from their top-left corner.
    // The circle of radius r (nothing unless r > 0).
    CPath& AddCircle(CVec2 centre, float r);
    // The ellipse of radii rx, ry (nothing unless both are > 0).
    CPath& AddEllipse(CVec2 centre, float rx, float ry);
    // The rectangle x … x + w, y … y + h (nothing unless w > 0 and h > 0): (x, y), (x + w, y),
    // (x + w, y + h), (x, y + h), the sums taken in double precision.
    CPath& AddRect(float x, float y, float w, float h);
    // The rectangle with quarter circles of the (scaled, see CCornerRadii) radii at its corners;
    // an infinite radius counts as the largest float. From the top-left corner's arc (or the
    // corner itself, for radius 0) clockwise; all radii 0 is AddRect. Nothing unless w > 0 and
    // h > 0.
    CPath& AddRoundedRect(float x, float y, float w, float h, CCornerRadii radii);
    // The sector of the circle from angle start through sweep: centre, arc, back to the centre.
    // |sweep| ≥ 2π is the whole disc (the circle alone, from start, in sweep's direction).
    // Nothing unless r > 0 and sweep ≠ 0.
    CPath& AddPie(CVec2 centre, float r, float start, float sweep);
    // The ring between radii inner and outer: the outer circle clockwise and the inner one the
    // other way, so that the hole stays empty under both fill rules. inner ≤ 0 (or NaN) is the
    // disc of radius outer alone; nothing unless outer > 0 and inner < outer (a ring without
    // width covers nothing).
    CPath& AddRing(CVec2 centre, float inner, float outer);
    // The polyline points[0] → … → points[count − 1], closed (a Close) or not; nothing for
    // count < 1 or a null points. A single point is a line of length 0 from it to itself.
    CPath& AddPolyline(const CVec2* points, int count, bool closed);

    // Forgets every command; the path is as a new one (no current point).
    void Clear();
    // Whether the path has no command.
    bool Empty() const { return verbs_.empty(); }

    // The commands in order.
    const std::vector<CVerb>& Verbs() const { return verbs_; }
    // The points of the commands in order, as many for each as its CVerb says.
    const std::vector<CPathPoint>& Points() const { return points_; }

private:
    enum class CState : uint8_t {
        kNone,    // no current point
        kOpen,    // a sub-path under way
        kClosed,  // just closed: the current point is its start, where the next one begins
    };

    void Begin(CPathPoint p);
    // Starts a sub-path at the current point after a Close, or at p without a current point.
    void Continue(CPathPoint p);
    void Arc(CPathPoint centre, double rx, double ry, double start, double sweep);

    std::vector<CVerb> verbs_;
    std::vector<CPathPoint> points_;
    CState state_ = CState::kNone;
    CPathPoint start_{0, 0};  // the first point of the sub-path under way, or of the last one
};
