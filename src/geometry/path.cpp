#include <kestrova/geometry/path.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/flat_path.h"

namespace {

constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kTwoPi = 4 * kHalfPi;
constexpr int kSnappedQuarters = 64;

CPathPoint PointOf(CVec2 p) { return {p.x, p.y}; }

// The angle as the arc keeps it: the multiple of the double π / 2 when a is the float nearest
// to it, a huge angle brought into −π … π (its sine and cosine stay as they were).
double AngleOf(float a) {
    const double q = std::nearbyint(a / kHalfPi);
    if (std::fabs(q) <= kSnappedQuarters && static_cast<float>(q * kHalfPi) == a)
        return q * kHalfPi;
    if (std::fabs(a) > 1024 * kHalfPi) return std::atan2(std::sin(double(a)), std::cos(double(a)));
    return a;
}

// The sweep as the arc keeps it: snapped as AngleOf does, held to ±2π (the whole ellipse); an
// infinite one is NaN, which leaves the sub-path out.
double SweepOf(float sweep) {
    if (!std::isfinite(sweep)) return std::numeric_limits<double>::quiet_NaN();
    if (sweep >= kTwoPi) return kTwoPi;
    if (sweep <= -kTwoPi) return -kTwoPi;
    return AngleOf(sweep);
}

// A radius as AddRoundedRect takes it: negative and NaN as 0, infinity as the largest float.
double CornerRadius(float r) {
    if (!(r > 0)) return 0;
    return std::min<double>(r, std::numeric_limits<float>::max());
}

}  // namespace

void CPath::Begin(CPathPoint p) {
    if (!verbs_.empty() && verbs_.back() == CVerb::kMove) {
        points_.back() = p;  // a sub-path of nothing but its start draws nothing
    } else {
        verbs_.push_back(CVerb::kMove);
        points_.push_back(p);
    }
    state_ = CState::kOpen;
    start_ = p;
}

void CPath::Continue(CPathPoint p) {
    if (state_ == CState::kClosed) Begin(start_);
    if (state_ == CState::kNone) Begin(p);
}

CPath& CPath::MoveTo(CVec2 p) {
    Begin(PointOf(p));
    return *this;
}

CPath& CPath::LineTo(CVec2 p) {
    Continue(PointOf(p));
    verbs_.push_back(CVerb::kLine);
    points_.push_back(PointOf(p));
    return *this;
}

CPath& CPath::QuadTo(CVec2 c, CVec2 p) {
    Continue(PointOf(c));
    verbs_.push_back(CVerb::kQuad);
    points_.insert(points_.end(), {PointOf(c), PointOf(p)});
    return *this;
}

CPath& CPath::CubicTo(CVec2 c1, CVec2 c2, CVec2 p) {
    Continue(PointOf(c1));
    verbs_.push_back(CVerb::kCubic);
    points_.insert(points_.end(), {PointOf(c1), PointOf(c2), PointOf(p)});
    return *this;
}

void CPath::Arc(CPathPoint centre, double rx, double ry, double start, double sweep) {
    const CFlatPoint first = ArcPoint(centre.x, centre.y, rx, ry, start);
    Continue({first.x, first.y});
    verbs_.push_back(CVerb::kArc);
    points_.insert(points_.end(), {centre, {rx, ry}, {start, sweep}});
}

CPath& CPath::ArcTo(CVec2 centre, float rx, float ry, float start, float sweep) {
    Arc(PointOf(centre), std::fabs(double(rx)), std::fabs(double(ry)), AngleOf(start),
        SweepOf(sweep));
    return *this;
}

CPath& CPath::Close() {
    if (state_ != CState::kOpen) return *this;
    verbs_.push_back(CVerb::kClose);
    state_ = CState::kClosed;
    return *this;
}

CPath& CPath::AddCircle(CVec2 centre, float r) {
    if (!(r > 0)) return *this;
    return AddEllipse(centre, r, r);
}

CPath& CPath::AddEllipse(CVec2 centre, float rx, float ry) {
    if (!(rx > 0 && ry > 0)) return *this;
    state_ = CState::kNone;
    Arc(PointOf(centre), rx, ry, 0, kTwoPi);
    return Close();
}

CPath& CPath::AddRect(float x, float y, float w, float h) {
    if (!(w > 0 && h > 0)) return *this;
    const double right = double(x) + w;
    const double bottom = double(y) + h;
    Begin({x, y});
    verbs_.insert(verbs_.end(), 3, CVerb::kLine);
    points_.insert(points_.end(), {{right, double(y)}, {right, bottom}, {double(x), bottom}});
    return Close();
}

CPath& CPath::AddRoundedRect(float x, float y, float w, float h, CCornerRadii radii) {
    if (!(w > 0 && h > 0)) return *this;
    double tl = CornerRadius(radii.topLeft);
    double tr = CornerRadius(radii.topRight);
    double br = CornerRadius(radii.bottomRight);
    double bl = CornerRadius(radii.bottomLeft);
    if (tl == 0 && tr == 0 && br == 0 && bl == 0) return AddRect(x, y, w, h);

    // As CSS scales them: all radii by one factor, so that no side's two radii exceed it.
    double scale = 1;
    const auto fit = [&scale](double side, double a, double b) {
        if (a + b > side) scale = std::min(scale, side / (a + b));
    };
    fit(w, tl, tr);
    fit(w, bl, br);
    fit(h, tl, bl);
    fit(h, tr, br);
    tl *= scale;
    tr *= scale;
    br *= scale;
    bl *= scale;

    // The corners' centres; where two radii fill a side, the second centre is put on the
    // first, so that rounding never leaves a side running backwards between them.
    const double left = x, top = y, right = double(x) + w, bottom = double(y) + h;
    const CPathPoint cTL{left + tl, top + tl};
    CPathPoint cTR{right - tr, top + tr};
    CPathPoint cBR{right - br, bottom - br};
    CPathPoint cBL{left + bl, bottom - bl};
    cTR.x = std::max(cTR.x, cTL.x);
    cBL.y = std::max(cBL.y, cTL.y);
    cBR.y = std::max(cBR.y, cTR.y);
    cBR.x = std::max(cBR.x, cBL.x);

    // Each corner an arc of a quarter turn, or the corner itself for radius 0.
    state_ = CState::kNone;
    const auto corner = [this](CPathPoint c, double r, double quarter, CPathPoint point) {
        if (r > 0) {
            Arc(c, r, r, quarter * kHalfPi, kHalfPi);
        } else if (state_ == CState::kNone) {
            Begin(point);
        } else {
            Continue(point);
            verbs_.push_back(CVerb::kLine);
            points_.push_back(point);
        }
    };
    corner(cTL, tl, 2, {left, top});
    corner(cTR, tr, 3, {right, top});
    corner(cBR, br, 0, {right, bottom});
    corner(cBL, bl, 1, {left, bottom});
    return Close();
}

CPath& CPath::AddPie(CVec2 centre, float r, float start, float sweep) {
    if (!(r > 0) || sweep == 0) return *this;
    const double s = SweepOf(sweep);
    state_ = CState::kNone;
    if (std::fabs(s) == kTwoPi) {
        Arc(PointOf(centre), r, r, AngleOf(start), s);
        return Close();
    }
    Begin(PointOf(centre));
    Arc(PointOf(centre), r, r, AngleOf(start), s);
    return Close();
}

CPath& CPath::AddRing(CVec2 centre, float inner, float outer) {
    if (!(outer > 0) || inner >= outer) return *this;
    AddCircle(centre, outer);
    if (!(inner > 0)) return *this;
    state_ = CState::kNone;
    Arc(PointOf(centre), inner, inner, 0, -kTwoPi);
    return Close();
}

CPath& CPath::AddPolyline(const CVec2* points, int count, bool closed) {
    if (!points || count < 1) return *this;
    Begin(PointOf(points[0]));
    for (int i = 1; i < count; ++i) LineTo(points[i]);
    if (count == 1) LineTo(points[0]);
    return closed ? Close() : *this;
}

void CPath::Clear() {
    verbs_.clear();
    points_.clear();
    state_ = CState::kNone;
    start_ = {0, 0};
}
