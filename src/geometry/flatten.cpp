// The flattener: curves and arcs made lines within the tolerance, finely only near what can be
// seen (see Flatten in flat_path.h for the bound and its proof).
#include "geometry/flat_path.h"

#include <algorithm>
#include <cmath>

namespace {

using CVerb = CPath::CVerb;

constexpr double kHalfPi = 1.57079632679489661923;
// The tolerance aimed at, a little inside kFlattenTolerance for the rounding of the arithmetic.
constexpr double kAim = 0.99 * kFlattenTolerance;
// A piece needing at most this many steps is cut into them at once instead of halved again.
constexpr int kMostSteps = 16;
// No piece is halved more often (enough for any curve of floats to reach kMostSteps).
constexpr int kMostHalvings = 80;
// The points one curve or arc may add before its remaining pieces become their chords.
constexpr size_t kMostPoints = size_t(1) << 16;

bool Finite(CFlatPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Whether the points all lie on one side outside region (on its edge counts as outside).
bool OneSideOutside(const CFlatPoint* p, int count, const CFlatBox& region) {
    bool left = true, right = true, above = true, below = true;
    for (int i = 0; i < count; ++i) {
        left = left && p[i].x <= region.x0;
        right = right && p[i].x >= region.x1;
        above = above && p[i].y <= region.y0;
        below = below && p[i].y >= region.y1;
    }
    return left || right || above || below;
}

CFlatPoint Mid(CFlatPoint a, CFlatPoint b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// The distance from p to the segment a → b, measured from its nearer end.
double SegmentDistance(CFlatPoint p, CFlatPoint a, CFlatPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    if (!(t > 0)) return std::hypot(p.x - a.x, p.y - a.y);
    if (!(t < 1)) return std::hypot(p.x - b.x, p.y - b.y);
    if (t <= 0.5) return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
    return std::hypot(p.x - (b.x - (1 - t) * dx), p.y - (b.y - (1 - t) * dy));
}

// Whether the piece stays within the tolerance of its chord p[0] → p[count − 1] because every
// point of p does: the piece lies in the convex hull of p, and the distance to a segment is a
// convex function, so no point of the hull is farther than the farthest of p.
bool HullFlat(const CFlatPoint* p, int count) {
    for (int i = 1; i + 1 < count; ++i)
        if (!(SegmentDistance(p[i], p[0], p[count - 1]) <= kAim)) return false;
    return true;
}

// The smallest N with N² ≥ need (need ≥ 0), at most kMostSteps when capped.
int StepsFor(double need, bool capped) {
    if (!(need > 1)) return 1;
    if (capped && need > double(kMostSteps) * kMostSteps) return kMostSteps;
    int n = static_cast<int>(std::ceil(std::sqrt(need)));
    while (double(n) * n < need) ++n;
    return n;
}

// ---- Bézier curves -------------------------------------------------------------------------

// The curve of degree (2 or 3) through control points p at parameter t.
CFlatPoint BezierAt(const CFlatPoint* p, int degree, double t) {
    const double s = 1 - t;
    if (degree == 2) {
        const double a = s * s, b = 2 * s * t, c = t * t;
        return {a * p[0].x + b * p[1].x + c * p[2].x, a * p[0].y + b * p[1].y + c * p[2].y};
    }
    const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
    return {a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x,
            a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y};
}

// N² for Wang's formula: n(n − 1) · max|Δ²P| / (8 · tolerance).
double BezierNeed(const CFlatPoint* p, int degree) {
    double most = 0;
    for (int i = 0; i + 2 <= degree; ++i) {
        const double dx = p[i + 2].x - 2 * p[i + 1].x + p[i].x;
        const double dy = p[i + 2].y - 2 * p[i + 1].y + p[i].y;
        most = std::max(most, std::hypot(dx, dy));
    }
    return degree * (degree - 1) * most / (8 * kAim);
}

// The curve's points after p[0], appended to out; once out holds budget points every piece
// left is its chord.
void FlattenBezier(const CFlatPoint* p, int degree, const CFlatBox& region, int halvings,
                   size_t budget, std::vector<CFlatPoint>& out) {
    if (OneSideOutside(p, degree + 1, region) || out.size() >= budget) {
        out.push_back(p[degree]);
        return;
    }
    const double need = BezierNeed(p, degree);
    if (need > double(kMostSteps) * kMostSteps && HullFlat(p, degree + 1)) {
        out.push_back(p[degree]);
        return;
    }
    if (need <= double(kMostSteps) * kMostSteps || halvings >= kMostHalvings) {
        const int steps = StepsFor(need, true);
        for (int i = 1; i < steps; ++i) out.push_back(BezierAt(p, degree, double(i) / steps));
        out.push_back(p[degree]);
        return;
    }
    // de Casteljau at t = 1/2.
    CFlatPoint first[4], second[4];
    if (degree == 2) {
        const CFlatPoint a = Mid(p[0], p[1]), b = Mid(p[1], p[2]), m = Mid(a, b);
        first[0] = p[0], first[1] = a, first[2] = m;
        second[0] = m, second[1] = b, second[2] = p[2];
    } else {
        const CFlatPoint a = Mid(p[0], p[1]), b = Mid(p[1], p[2]), c = Mid(p[2], p[3]);
        const CFlatPoint ab = Mid(a, b), bc = Mid(b, c), m = Mid(ab, bc);
        first[0] = p[0], first[1] = a, first[2] = ab, first[3] = m;
        second[0] = m, second[1] = bc, second[2] = c, second[3] = p[3];
    }
    FlattenBezier(first, degree, region, halvings + 1, budget, out);
    FlattenBezier(second, degree, region, halvings + 1, budget, out);
}

// ---- Arcs ----------------------------------------------------------------------------------

struct CEllipse {
    double cx, cy, rx, ry;
    double step;  // the largest angle whose chord stays within the tolerance

    CFlatPoint At(double a) const { return ArcPoint(cx, cy, rx, ry, a); }
};

// The arc's points after the one at angle a (pa), up to b (pb), appended to out; a … b lies
// between two neighbouring multiples of π / 2. Once out holds budget points every piece left is
// its chord.
void FlattenArc(const CEllipse& e, double a, CFlatPoint pa, double b, CFlatPoint pb,
                const CFlatBox& region, int halvings, size_t budget, std::vector<CFlatPoint>& out) {
    const double span = std::fabs(b - a);
    const double m = (a + b) / 2;
    // Within a quarter turn between two multiples of π / 2 the arc runs one way in x and one
    // way in y, so it lies inside the box of its ends.
    const CFlatPoint ends[2] = {pa, pb};
    if (OneSideOutside(ends, 2, region) || out.size() >= budget) {
        out.push_back(pb);
        return;
    }
    const double need = span / e.step;
    if (!(need > 1)) {
        out.push_back(pb);
        return;
    }
    // The piece lies in the box of its ends, so no farther from its chord than the box's
    // corners are: w h / √(w² + h²) ≤ min(w, h). A very flat ellipse (or one whose points
    // double arithmetic can no longer tell apart) ends its halving there.
    if (need > kMostSteps) {
        const double w = std::fabs(pb.x - pa.x), h = std::fabs(pb.y - pa.y);
        if (std::min(w, h) <= kAim || w * h <= kAim * std::hypot(w, h)) {
            out.push_back(pb);
            return;
        }
    }
    if (need <= kMostSteps || halvings >= kMostHalvings || m == a || m == b) {
        const int steps = need <= kMostSteps ? static_cast<int>(std::ceil(need)) : kMostSteps;
        for (int i = 1; i < steps; ++i) out.push_back(e.At(a + (b - a) * i / steps));
        out.push_back(pb);
        return;
    }
    const CFlatPoint pm = e.At(m);
    FlattenArc(e, a, pa, m, pm, region, halvings + 1, budget, out);
    FlattenArc(e, m, pm, b, pb, region, halvings + 1, budget, out);
}

// The multiple of the double π / 2 that a is, or 0 with false.
bool QuarterOf(double a, double& quarters) {
    quarters = std::nearbyint(a / kHalfPi);
    return std::fabs(quarters) <= 1024 && a == quarters * kHalfPi;
}

// The arc (centre, radii, angles as CPath keeps them) after its start, appended to out, its
// start too unless it is the current point (the last of out).
void AppendArc(const CPathPoint* p, const CFlatBox& region, bool hasCurrent,
               std::vector<CFlatPoint>& out) {
    CEllipse e{p[0].x, p[0].y, p[1].x, p[1].y, 0};
    const double start = p[2].x, sweep = p[2].y;
    const double r = std::max(e.rx, e.ry);
    const double sine = std::sqrt(kAim / (2 * r));  // sin(step / 4), from the sagitta
    e.step = sine >= 1 ? 4 * kHalfPi : 4 * std::asin(sine);

    const CFlatPoint first = e.At(start);
    if (!hasCurrent || out.back().x != first.x || out.back().y != first.y) out.push_back(first);
    if (sweep == 0) return;

    // The end: the start itself for the whole ellipse, a multiple of π / 2 kept exact.
    const bool whole = std::fabs(sweep) >= 4 * kHalfPi;
    double qs = 0, qw = 0;
    const double end =
        QuarterOf(start, qs) && QuarterOf(sweep, qw) ? (qs + qw) * kHalfPi : start + sweep;
    // Cut at the quarter turns between start and end, each piece at most a quarter turn.
    const size_t budget = out.size() + kMostPoints;
    const double dir = sweep >= 0 ? 1 : -1;
    double a = start;
    CFlatPoint pa = first;
    double k = dir > 0 ? std::floor(start / kHalfPi) + 1 : std::ceil(start / kHalfPi) - 1;
    for (;; k += dir) {
        double b = k * kHalfPi;
        const bool last = dir > 0 ? !(b < end) : !(b > end);
        if (last) b = end;
        const CFlatPoint pb = last && whole ? first : e.At(b);
        FlattenArc(e, a, pa, b, pb, region, 0, budget, out);
        if (last) break;
        a = b;
        pa = pb;
    }
}

}  // namespace

CFlatPoint ArcPoint(double cx, double cy, double rx, double ry, double a) {
    double quarters = 0;
    if (QuarterOf(a, quarters)) {
        static constexpr double kCos[4] = {1, 0, -1, 0};
        static constexpr double kSin[4] = {0, 1, 0, -1};
        const int q = static_cast<int>(quarters) & 3;  // two's complement: −1 & 3 = 3
        return {cx + rx * kCos[q], cy + ry * kSin[q]};
    }
    return {cx + rx * std::cos(a), cy + ry * std::sin(a)};
}

void Flatten(const CPath& path, const CFlatBox& region, CFlatPath& out) {
    const std::vector<CVerb>& verbs = path.Verbs();
    const CPathPoint* p = path.Points().data();
    std::vector<CFlatPoint>& points = out.points;

    size_t runStart = points.size();
    bool valid = true;
    bool draws = false;
    bool closed = false;
    const auto endRun = [&] {
        // Whatever is worked out from finite inputs is finite, but a run that is not is left
        // out all the same.
        for (size_t i = runStart; valid && draws && i < points.size(); ++i)
            valid = Finite(points[i]);
        if (valid && draws) {
            out.runs.push_back({points.size(), closed});
        } else {
            points.resize(runStart);
        }
        runStart = points.size();
        valid = true;
        draws = false;
        closed = false;
    };
    const auto take = [&](int count, CFlatPoint* into) {
        for (int i = 0; i < count; ++i) {
            into[i] = {p[i].x, p[i].y};
            valid = valid && Finite(into[i]);
        }
        p += count;
    };

    for (const CVerb verb : verbs) {
        CFlatPoint c[4];
        switch (verb) {
            case CVerb::kMove:
                if (points.size() > runStart) endRun();
                take(1, c);
                points.push_back(c[0]);
                break;
            case CVerb::kLine:
                take(1, c);
                points.push_back(c[0]);
                draws = true;
                break;
            case CVerb::kQuad:
            case CVerb::kCubic: {
                const int degree = verb == CVerb::kQuad ? 2 : 3;
                c[0] = points.back();
                take(degree, c + 1);
                if (valid) FlattenBezier(c, degree, region, 0, points.size() + kMostPoints, points);
                draws = true;
                break;
            }
            case CVerb::kArc: {
                bool finite = true;
                for (int i = 0; i < 3; ++i) finite = finite && Finite({p[i].x, p[i].y});
                valid = valid && finite;
                if (valid) AppendArc(p, region, points.size() > runStart, points);
                p += 3;
                draws = true;
                break;
            }
            case CVerb::kClose:
                // The line back to the start is the run's closing one: a copy of the start at
                // its end (as the whole ellipse ends) would only add a line of length 0.
                if (points.size() > runStart + 1 && points.back().x == points[runStart].x &&
                    points.back().y == points[runStart].y)
                    points.pop_back();
                closed = true;
                draws = true;
                endRun();
                break;
        }
    }
    if (points.size() > runStart) endRun();
}
