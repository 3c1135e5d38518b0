// The stroker: the outline of a stroke made of its pieces' edges, one contour per open run and
// two loops per closed run (see stroker.h for the winding it gives).
#include "geometry/stroker.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "geometry/big_int.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct CDir {
    double x;
    double y;
};

// The left normal of a direction (turned a quarter turn from x towards y).
CDir Normal(CDir d) { return {-d.y, d.x}; }

CFlatPoint Offset(CFlatPoint p, CDir n, double h) { return {p.x + h * n.x, p.y + h * n.y}; }

bool Finite(CFlatPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool Inside(const CFlatBox& box, CFlatPoint p) {
    return p.x >= box.x0 && p.x <= box.x1 && p.y >= box.y0 && p.y <= box.y1;
}

// The smallest shift that makes v × 2^shift an integer (v finite), never below 0.
int FractionBits(double v) {
    if (v == 0) return 0;
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(v), &exponent);  // v = fraction × 2^exponent
    const auto m = static_cast<uint64_t>(std::ldexp(fraction, 53));
    return std::max(0, 53 - exponent - __builtin_ctzll(m));
}

// The coordinate v of the point of the line a → b whose other coordinate u is at, where (u, v)
// are (x, y) or (y, x) of the points: (av × (bu − at) + bv × (at − au)) / (bu − au), its
// numerator and denominator worked out exactly and each rounded once to double.
double CutCoordinate(double au, double av, double bu, double bv, double at) {
    const int shift = std::max(
        {FractionBits(au), FractionBits(av), FractionBits(bu), FractionBits(bv), FractionBits(at)});
    const CBigInt u0 = CBigInt::FromDouble(au, shift);
    const CBigInt v0 = CBigInt::FromDouble(av, shift);
    const CBigInt u1 = CBigInt::FromDouble(bu, shift);
    const CBigInt v1 = CBigInt::FromDouble(bv, shift);
    const CBigInt t = CBigInt::FromDouble(at, shift);
    // Both scaled by 2^shift once more than the coordinate: the quotient is scaled by 2^shift.
    const double num = (v0 * (u1 - t) + v1 * (t - u0)).ToDouble();
    const double den = (u1 - u0).ToDouble();
    const double v = std::ldexp(num / den, -shift);
    if (std::isfinite(num) && std::isfinite(den) && den != 0 && std::isfinite(v)) return v;
    // Beyond the double range once scaled (coordinates beyond 1e150 or so meeting fractions of a
    // pixel): the plain quotient.
    return av + (bv - av) * ((at - au) / (bu - au));
}

// a → b's crossings of box's edges appended to points, in order from a (b itself not). Each
// edge's line that a and b lie strictly either side of is crossed at a point worked out
// exactly; the crossing counts when it lies on the edge itself.
void AppendCuts(CFlatPoint a, CFlatPoint b, const CFlatBox& box, std::vector<CFlatPoint>& points) {
    if (Inside(box, a) && Inside(box, b)) return;
    CFlatPoint cuts[4];
    int count = 0;
    for (int e = 0; e < 4; ++e) {
        const bool vertical = e < 2;  // the edges x = x0 and x = x1
        const double at = e == 0 ? box.x0 : e == 1 ? box.x1 : e == 2 ? box.y0 : box.y1;
        const double au = vertical ? a.x : a.y;
        const double bu = vertical ? b.x : b.y;
        if (!std::isfinite(at) || !((au < at && at < bu) || (bu < at && at < au))) continue;
        const double lo = vertical ? box.y0 : box.x0;
        const double hi = vertical ? box.y1 : box.x1;
        const double av = vertical ? a.y : a.x;
        const double bv = vertical ? b.y : b.x;
        // A crossing that plain arithmetic (off by a few rounding steps of the coordinates)
        // puts clearly beyond the edge needs no exact work.
        const double guess = av + (bv - av) * ((at - au) / (bu - au));
        const double slack =
            16 * std::numeric_limits<double>::epsilon() * (std::fabs(av) + std::fabs(bv));
        if (guess < lo - slack || guess > hi + slack) continue;
        const double v = CutCoordinate(au, av, bu, bv, at);
        if (v < lo || v > hi) continue;
        cuts[count++] = vertical ? CFlatPoint{at, v} : CFlatPoint{v, at};
    }
    // In order along a → b: the cuts lie close together, a and b perhaps far away.
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    for (int i = 1; i < count; ++i)
        for (int j = i;
             j > 0 && (cuts[j - 1].x - cuts[j].x) * dx + (cuts[j - 1].y - cuts[j].y) * dy > 0; --j)
            std::swap(cuts[j - 1], cuts[j]);
    points.insert(points.end(), cuts, cuts + count);
}

// The arcs of round caps and joins: the points centre + r (cos a, sin a) at the angles
// start + sweep × k / count. Pieces whose chord and arc lie wholly outside visible become one
// chord, so the cost follows what can be seen even for circles of any size.
struct CArc {
    CFlatPoint centre;
    double r;
    double start;
    double sweep;
    double count;
    const CFlatBox* visible;
    std::vector<CFlatPoint>* out;

    double Angle(double k) const { return start + sweep * (k / count); }
    CFlatPoint At(double k) const {
        const double a = Angle(k);
        return {centre.x + r * std::cos(a), centre.y + r * std::sin(a)};
    }

    bool Unseen(double k0, double k1) const {
        const double half = std::fabs(sweep) * ((k1 - k0) / count) / 2;
        if (half > kPi / 2) return false;
        // The piece and its chord lie within the disc about the chord's middle reaching its ends.
        const CFlatPoint p0 = At(k0);
        const CFlatPoint p1 = At(k1);
        const CFlatPoint mid = {(p0.x + p1.x) / 2, (p0.y + p1.y) / 2};
        const double reach = r * std::sin(half) + 1;
        // (Written so that a NaN counts as unseen: it ends the subdivision.)
        return !(mid.x + reach >= visible->x0 && mid.x - reach <= visible->x1 &&
                 mid.y + reach >= visible->y0 && mid.y - reach <= visible->y1);
    }

    // The points after k0 up to k1 (k1 itself left out unless last): every one where the arc
    // can be seen; only k1, the chord's end, for a piece from k0 that is wholly unseen.
    void Emit(double k0, double k1, bool last) const {
        if (k1 - k0 > 1 && !Unseen(k0, k1)) {
            const double mid = std::floor((k0 + k1) / 2);
            Emit(k0, mid, true);
            Emit(mid, k1, last);
            return;
        }
        if (last) out->push_back(At(k1));
    }
};

// The number of chords that keep an arc of sweep (radians) on a circle of radius r within
// kFlattenTolerance, at least one per quarter turn. Held to 2^16 when every chord is seen.
double ChordCount(double r, double sweep, const CFlatBox& visible) {
    double step = kPi / 2;
    if (r > kFlattenTolerance)
        step = std::min(step, 4 * std::asin(std::sqrt(kFlattenTolerance / (2 * r))));
    double count = std::ceil(std::fabs(sweep) / step);
    const bool bounded = std::isfinite(visible.x0) && std::isfinite(visible.x1) &&
                         std::isfinite(visible.y0) && std::isfinite(visible.y1);
    count = std::min(count, bounded ? 0x1p52 : 0x1p16);
    return std::max(count, 1.0);
}

// The points strictly between the arc's ends (sweep turning from the direction start).
void ArcInterior(CFlatPoint centre, double r, double start, double sweep, const CFlatBox& visible,
                 std::vector<CFlatPoint>& out) {
    const CArc arc{centre, r, start, sweep, ChordCount(r, sweep, visible), &visible, &out};
    arc.Emit(0, arc.count, false);
}

// One run made ready for stroking: its distinct points (a closed run's last not repeating its
// first), each segment's direction and length.
struct CLine {
    std::vector<CFlatPoint> points;
    std::vector<CDir> dirs;  // dirs[i]: points[i] → points[i + 1] (closed: the last to points[0])
    std::vector<double> lengths;
    bool closed = false;

    size_t Segments() const { return dirs.size(); }
};

class CStroker {
public:
    CStroker(const CStroke& stroke, const CFlatBox& visible, CFlatPath& out)
        : h(stroke.width / 2.0),
          cap(stroke.cap),
          join(stroke.join),
          limit(stroke.miterLimit >= 1 ? stroke.miterLimit : 1.0),
          visible(visible),
          out(out) {
        const double reach = 4 * h + 1;
        region = {visible.x0 - reach, visible.y0 - reach, visible.x1 + reach, visible.y1 + reach};
    }

    void Run(const CFlatPoint* first, size_t count, bool closed) {
        for (size_t i = 0; i < count; ++i)
            if (!Finite(first[i])) return;
        if (!Prepare(first, count, closed)) return;
        const size_t pointsBefore = out.points.size();
        const size_t runsBefore = out.runs.size();
        if (line.points.empty()) return;
        if (line.Segments() == 0)
            Dot(line.points[0]);
        else if (line.closed)
            Loops();
        else
            Open();
        for (size_t i = pointsBefore; i < out.points.size(); ++i) {
            if (!Finite(out.points[i])) {
                out.points.resize(pointsBefore);
                out.runs.resize(runsBefore);
                return;
            }
        }
    }

private:
    // The run's points, cut at the region's edges, repeated points dropped, with the segments'
    // directions (forward) in line; false when a segment is longer than the double range.
    bool Prepare(const CFlatPoint* first, size_t count, bool closed) {
        cut.clear();
        for (size_t i = 0; i < count; ++i) {
            cut.push_back(first[i]);
            if (i + 1 < count)
                AppendCuts(first[i], first[i + 1], region, cut);
            else if (closed && count > 1)
                AppendCuts(first[i], first[0], region, cut);
        }
        line.points.clear();
        for (const CFlatPoint& p : cut) {
            if (!line.points.empty() && p.x == line.points.back().x && p.y == line.points.back().y)
                continue;
            line.points.push_back(p);
        }
        while (closed && line.points.size() > 1 && line.points.back().x == line.points[0].x &&
               line.points.back().y == line.points[0].y)
            line.points.pop_back();
        line.closed = closed && line.points.size() > 1;
        line.dirs.clear();
        line.lengths.clear();
        const size_t n = line.points.size();
        const size_t segments = n < 2 ? 0 : line.closed ? n : n - 1;
        for (size_t i = 0; i < segments; ++i) {
            const CFlatPoint a = line.points[i];
            const CFlatPoint b = line.points[(i + 1) % n];
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            if (!std::isfinite(length)) return false;
            line.dirs.push_back({(b.x - a.x) / length, (b.y - a.y) / length});
            line.lengths.push_back(length);
        }
        return true;
    }

    void Begin() { runStart = out.points.size(); }
    void End() {
        if (out.points.size() > runStart) out.runs.push_back({out.points.size(), true});
    }
    void Put(CFlatPoint p) { out.points.push_back(p); }

    // A run of one point: a disc, a square or nothing, turning as every other outline does.
    void Dot(CFlatPoint p) {
        if (cap == CLineCap::kButt) return;
        Begin();
        if (cap == CLineCap::kSquare) {
            Put({p.x - h, p.y - h});
            Put({p.x - h, p.y + h});
            Put({p.x + h, p.y + h});
            Put({p.x + h, p.y - h});
        } else {
            Put({p.x + h, p.y});
            ArcInterior(p, h, 0, -2 * kPi, visible, out.points);
        }
        End();
    }

    // The points strictly between p + h n and p − h n going round the end at p, d pointing out.
    void Cap(CFlatPoint p, CDir d) {
        const CDir n = Normal(d);
        if (cap == CLineCap::kSquare) {
            Put({p.x + h * (n.x + d.x), p.y + h * (n.y + d.y)});
            Put({p.x + h * (d.x - n.x), p.y + h * (d.y - n.y)});
        } else if (cap == CLineCap::kRound) {
            ArcInterior(p, h, std::atan2(n.y, n.x), -kPi, visible, out.points);
        }
    }

    // The left side of the turn at p from direction a (a segment of length la) to b (lb): the
    // points from p + h × normal(a) to p + h × normal(b). An exact reversal counts as a turn
    // to the right (this side outer) when outerAtReversal, to the left otherwise, so that the
    // two sides of a reversal take one side each.
    void Join(CFlatPoint p, CDir a, double la, CDir b, double lb, bool outerAtReversal) {
        const CDir na = Normal(a);
        const CDir nb = Normal(b);
        const double cross = a.x * b.y - a.y * b.x;
        const double dot = a.x * b.x + a.y * b.y;
        const bool outer = cross < 0 || (cross == 0 && dot < 0 && outerAtReversal);
        const CFlatPoint from = Offset(p, na, h);
        const CFlatPoint to = Offset(p, nb, h);
        // Where the two offsets meet (the miter's tip on the outer side), and how far along
        // each segment from p that is, h × tan(turn / 2); neither exists at a reversal.
        const bool meets = dot > -1;
        const double along = meets ? h * std::fabs(cross) / (1 + dot) : 0;
        const CFlatPoint meet = meets ? CFlatPoint{p.x + h * (na.x + nb.x) / (1 + dot),
                                                   p.y + h * (na.y + nb.y) / (1 + dot)}
                                      : p;
        if (!outer) {
            // Inner side: the offsets' crossing when the corner it cuts fits in the first half
            // of both segments, else back through the joint.
            if (meets && along <= la / 2 && along <= lb / 2) {
                Put(meet);
            } else {
                Put(from);
                Put(p);
                Put(to);
            }
            return;
        }
        Put(from);
        if (join == CLineJoin::kMiter && meets && (1 + dot) * limit * limit >= 2) {
            Put(meet);
        } else if (join == CLineJoin::kRound) {
            ArcInterior(p, h, std::atan2(na.y, na.x), -std::atan2(std::fabs(cross), dot), visible,
                        out.points);
        }
        Put(to);
    }

    // The left side of the line traversed forward (or backward: then its right side), from
    // the first segment's offset start to the last one's end, or all the way round when closed.
    void Side(bool forward) {
        const CLine& l = line;
        const size_t n = l.Segments();
        const size_t m = l.points.size();
        // The k-th segment of the traversal, its start point and direction.
        auto dir = [&](size_t k) {
            const CDir d = l.dirs[forward ? k : n - 1 - k];
            return forward ? d : CDir{-d.x, -d.y};
        };
        auto len = [&](size_t k) { return l.lengths[forward ? k : n - 1 - k]; };
        // The k-th vertex of the traversal (vertex k starts segment k).
        auto vertex = [&](size_t k) {
            if (forward) return l.points[k % m];
            return l.closed ? l.points[(m - k % m) % m] : l.points[m - 1 - k];
        };
        if (l.closed) {
            for (size_t k = 0; k < n; ++k)
                Join(vertex(k), dir((k + n - 1) % n), len((k + n - 1) % n), dir(k), len(k),
                     forward);
            return;
        }
        Put(Offset(vertex(0), Normal(dir(0)), h));
        for (size_t k = 1; k < n; ++k)
            Join(vertex(k), dir(k - 1), len(k - 1), dir(k), len(k), forward);
        Put(Offset(vertex(n), Normal(dir(n - 1)), h));
    }

    void Open() {
        const size_t n = line.Segments();
        Begin();
        Side(true);
        Cap(line.points.back(), line.dirs[n - 1]);
        Side(false);
        Cap(line.points[0], {-line.dirs[0].x, -line.dirs[0].y});
        End();
    }

    void Loops() {
        Begin();
        Side(true);
        End();
        Begin();
        Side(false);
        End();
    }

    double h;
    CLineCap cap;
    CLineJoin join;
    double limit;
    CFlatBox visible;
    CFlatBox region;  // visible grown by the stroke's reach: where segments are cut
    CFlatPath& out;
    size_t runStart = 0;
    // A thread's working lists, kept from call to call so that stroking allocates only when a
    // run outgrows every earlier one.
    static CLine& Scratch() {
        thread_local CLine scratch;
        return scratch;
    }
    static std::vector<CFlatPoint>& CutScratch() {
        thread_local std::vector<CFlatPoint> scratch;
        return scratch;
    }

    std::vector<CFlatPoint>& cut = CutScratch();
    CLine& line = Scratch();
};

}  // namespace

void Stroke(const CFlatPath& path, const CStroke& stroke, const CFlatBox& visible, CFlatPath& out) {
    if (!(stroke.width > 0) || std::isinf(stroke.width)) return;
    CStroker stroker(stroke, visible, out);
    size_t begin = 0;
    for (const CFlatRun& run : path.runs) {
        if (run.end > begin && run.end <= path.points.size())
            stroker.Run(path.points.data() + begin, run.end - begin, run.closed);
        begin = run.end;
    }
}

CFlatBox StrokeFlattenBox(const CFlatBox& visible, const CStroke& stroke) {
    constexpr double kFarthest = 2147483648.0;
    const bool draws = stroke.width > 0 && std::isfinite(stroke.width);
    const double limit = stroke.miterLimit > 1.5 ? double(stroke.miterLimit) : 1.5;
    const double reach = draws ? std::min(double(stroke.width) / 2 * limit + 1, kFarthest) : 1;
    return {visible.x0 - reach, visible.y0 - reach, visible.x1 + reach, visible.y1 + reach};
}
