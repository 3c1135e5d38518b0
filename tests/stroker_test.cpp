// The stroker's outline checked against the area a stroke covers, built here from its pieces
// (each segment's rectangle, the caps, the outer joins) and tested point by point under the
// non-zero rule, away from the band that flattening and snapping may move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <kestrova/geometry/vec2.h>
#include "canvas.h"
#include "geometry/flat_path.h"
#include "geometry/stroker.h"
#include "raster/coverage.h"
#include "raster/sink.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// How far a point must lie from the true area's edge to be checked: the flattening tolerance
// of round pieces and one grid step.
constexpr double kMargin = kFlattenTolerance + 1.0 / 256;
constexpr double kInf = std::numeric_limits<double>::infinity();
// An infinite box puts nothing outside the view, so the tests that pass no box of their own
// compare the whole outline.
constexpr CFlatBox kEverywhere{-kInf, -kInf, kInf, kInf};

struct P {
    double x;
    double y;
};

P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P operator*(double s, P a) { return {s * a.x, s * a.y}; }
// Positive when b points from a towards the side that +x turns to on its way to +y: Cross({1, 0},
// {0, 1}) is 1. Winding, the pieces' distances and the choice of a joint's outer side all rest on
// this sign.
double Cross(P a, P b) { return a.x * b.y - a.y * b.x; }
double Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
double Length(P a) { return std::hypot(a.x, a.y); }

// The winding number of outline's runs about p (p on no edge).
int Winding(const CFlatPath& outline, P p) {
    int winding = 0;
    size_t begin = 0;
    // A run's end is one past its last point and the next run starts there, so begin has to be
    // carried from run to run.
    for (const CFlatRun& run : outline.runs) {
        for (size_t i = begin; i < run.end; ++i) {
            const CFlatPoint a = outline.points[i];
            // The last point joins back to the run's first, so a run counts as a closed loop
            // whatever its closed flag says.
            const CFlatPoint b = outline.points[i + 1 < run.end ? i + 1 : begin];
            const double side = Cross({b.x - a.x, b.y - a.y}, {p.x - a.x, p.y - a.y});
            // Counts the edges crossed by a ray from p towards +x. Taking one end of the edge with
            // <= and the other with > counts a vertex at p's height once, and leaves level edges
            // out. The square (0,0), (1,0), (1,1), (0,1) gives +1 at its middle: its edge at x = 1
            // rises past p with side 0.5, and the falling edge at x = 0 has the wrong side.
            if (a.y <= p.y && b.y > p.y && side > 0) ++winding;
            if (b.y <= p.y && a.y > p.y && side < 0) --winding;
        }
        begin = run.end;
    }
    return winding;
}

// One piece of the true area: a convex polygon or a disc.
struct CPiece {
    // The corners must form a convex polygon, in either direction. When there are any, centre and
    // r are not read.
    std::vector<P> corners;  // empty for a disc
    P centre{};
    double r = 0;

    // Negative inside, positive outside; outside, no more than the true distance.
    double Distance(P p) const {
        if (corners.empty()) return Length(p - centre) - r;
        // Twice the signed area, wanted for its sign alone: it tells which way the corners run, so
        // that the inside comes out negative for both directions.
        double area = 0;
        for (size_t i = 0; i < corners.size(); ++i)
            area += Cross(corners[i], corners[(i + 1) % corners.size()]);
        // The largest signed distance from the edges' lines. Inside, that is the nearest edge.
        // Beyond a corner it falls short of the true distance: for a unit square, (2, 2) gives 1,
        // not 1.41. A far point may then be skipped as too near, but never taken for inside.
        double d = -std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < corners.size(); ++i) {
            const P a = corners[i];
            const P b = corners[(i + 1) % corners.size()];
            const double length = Length(b - a);
            // Two equal corners occur when a bevel's two normals agree, as where the path runs
            // straight on. Such an edge has no direction, and dividing by its length would give
            // NaN.
            if (length == 0) continue;
            d = std::max(d, (area > 0 ? -1 : 1) * Cross(b - a, p - a) / length);
        }
        return d;
    }
};

// The area the stroke of a polyline covers, made of its pieces.
class CTrueStroke {
public:
    // Builds the expected area straight from the definition of a stroke, without calling the
    // stroker. The pieces may overlap freely, since Distance takes their union.
    CTrueStroke(std::vector<P> line, bool closed, const CStroke& stroke) {
        const double h = stroke.width / 2.0;
        // The comparison is false for NaN too, so NaN, negative limits and limits below 1 all
        // become 1, while infinity stays.
        const double limit = std::max<double>(stroke.miterLimit >= 1 ? stroke.miterLimit : 1, 1);
        std::vector<P> pts;
        // Each step that remains has a length above zero, which dir needs when it divides by it.
        // Points are compared exactly, so even a step of 1e-9 is kept.
        for (P p : line)
            if (pts.empty() || p.x != pts.back().x || p.y != pts.back().y) pts.push_back(p);
        // A closed line may repeat its start at the end. That would add a closing segment of no
        // length, so the repeats are dropped; one point is always left.
        while (closed && pts.size() > 1 && pts.back().x == pts[0].x && pts.back().y == pts[0].y)
            pts.pop_back();
        // A line shrunk to one point has no direction: a round cap makes a disc, a square cap an
        // axis-aligned square, and a butt cap no piece at all. Closed or open makes no difference
        // here.
        if (pts.size() == 1) {
            if (stroke.cap == CLineCap::kRound) Disc(pts[0], h);
            if (stroke.cap == CLineCap::kSquare)
                Polygon(
                    {pts[0] + P{-h, -h}, pts[0] + P{h, -h}, pts[0] + P{h, h}, pts[0] + P{-h, h}});
            return;
        }
        // The number of segments: three points give three when closed, the last one leading back
        // to the start, and two when open.
        const size_t n = closed ? pts.size() : pts.size() - 1;
        auto dir = [&](size_t i) {
            const P d = pts[(i + 1) % pts.size()] - pts[i];
            return (1 / Length(d)) * d;
        };
        for (size_t i = 0; i < n; ++i) {
            const P d = dir(i);
            const P nrm{-d.y, d.x};
            P a = pts[i];
            P b = pts[(i + 1) % pts.size()];
            // A square cap lengthens the first and last rectangles by half the width. With one
            // segment, i is both 0 and n - 1, so both ends move.
            if (!closed && stroke.cap == CLineCap::kSquare) {
                if (i == 0) a = a - h * d;
                if (i == n - 1) b = b + h * d;
            }
            Polygon({a + h * nrm, b + h * nrm, b - h * nrm, a - h * nrm});
        }
        // Whole discs will do: the half that falls back over the segment belongs to the stroke as
        // well.
        if (!closed && stroke.cap == CLineCap::kRound) {
            Disc(pts.front(), h);
            Disc(pts.back(), h);
        }
        // An open line has joints at its inner points, a closed one at each point. Segment v
        // leaves joint v and the one before it arrives, so at v = 0 of a closed line the index
        // wraps round to n - 1.
        for (size_t v = closed ? 0 : 1; v < (closed ? n : pts.size() - 1); ++v) {
            const P p = pts[v];
            const P a = dir((v + n - 1) % n);
            const P b = dir(v);
            if (stroke.join == CLineJoin::kRound) {
                Disc(p, h);
                continue;
            }
            // The outer side's normals.
            const double s = Cross(a, b) < 0 ? 1 : -1;
            // For a = (1, 0) and b = (0, 1) the cross product is 1, so s is -1 and the normals are
            // (0, -1) and (1, 0). Both point away from the inside of the turn.
            const P na = s * P{-a.y, a.x};
            const P nb = s * P{-b.y, b.x};
            // Rounding can take the dot product of two unit vectors just past 1 or -1, where acos
            // would return NaN.
            const double turn = std::acos(std::clamp(Dot(a, b), -1.0, 1.0));
            // The miter's length over half the width is 1 / cos(turn / 2). A right angle gives
            // 1.414, so a limit of 1.5 keeps the miter and 1.4 cuts it to a bevel.
            const bool miter = stroke.join == CLineJoin::kMiter && 1 / std::cos(turn / 2) <= limit;
            if (miter) {
                // The sum of the normals points along the bisector and is scaled to the miter's
                // length. With h = 2 and normals (0, -1) and (1, 0), the length is 2.83 and the
                // tip lies at p + (2, -2), where the two outer edges meet.
                const P tip = p + (h / std::cos(turn / 2) / Length(na + nb)) * (na + nb);
                Polygon({p, p + h * na, tip, p + h * nb});
            } else {
                // The bevel's triangle fills the wedge between the two rectangles' outer corners.
                // When the path runs straight on or straight back it collapses to a line and adds
                // no area.
                Polygon({p, p + h * na, p + h * nb});
            }
        }
    }

    // The union is as near as its nearest piece. On a seam between two pieces this reads about
    // zero even deep inside the stroke, so such points are skipped rather than judged. With no
    // pieces it is infinite, which puts every point outside.
    double Distance(P p) const {
        double d = std::numeric_limits<double>::infinity();
        for (const CPiece& piece : pieces) d = std::min(d, piece.Distance(p));
        return d;
    }

    // Points to try: a grid over the pieces' bounds and points just either side of every
    // piece's edges.
    std::vector<P> Samples(int grid, double offset) const {
        std::vector<P> out;
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        auto grow = [&](P p, double r) {
            x0 = std::min(x0, p.x - r), x1 = std::max(x1, p.x + r);
            y0 = std::min(y0, p.y - r), y1 = std::max(y1, p.y + r);
        };
        for (const CPiece& piece : pieces) {
            if (piece.corners.empty()) {
                grow(piece.centre, piece.r);
                // 48 directions, 7.5 degrees apart and turned by 0.1 radians, so none lies exactly
                // on an axis.
                for (int k = 0; k < 48; ++k) {
                    const P u{std::cos(k * kPi / 24 + 0.1), std::sin(k * kPi / 24 + 0.1)};
                    out.push_back(piece.centre + (piece.r + offset) * u);
                    // A disc smaller than the offset would give a negative radius and put the
                    // point on the far side; it is held at the centre instead.
                    out.push_back(piece.centre + std::max(0.0, piece.r - offset) * u);
                }
                continue;
            }
            for (size_t i = 0; i < piece.corners.size(); ++i) {
                const P a = piece.corners[i];
                const P b = piece.corners[(i + 1) % piece.corners.size()];
                grow(a, 0);
                const double length = Length(b - a);
                if (length == 0) continue;
                const P nrm = (1 / length) * P{-(b - a).y, (b - a).x};
                // Ten places along the edge, from 0.05 to 0.95 of its length. They stay off the
                // corners, where the distance to one edge says less about the distance to the
                // area.
                for (double f = 0.05; f < 1; f += 0.1) {
                    out.push_back(a + f * (b - a) + offset * nrm);
                    out.push_back(a + f * (b - a) - offset * nrm);
                }
            }
        }
        // Widens the grid past the bounds, so that it also tries points that must stay uncovered.
        const double pad = 2 * offset + 1;
        for (int i = 0; i <= grid; ++i)
            for (int j = 0; j <= grid; ++j)
                out.push_back({x0 - pad + (x1 - x0 + 2 * pad) * (i + 0.37) / grid,
                               y0 - pad + (y1 - y0 + 2 * pad) * (j + 0.61) / grid});
        return out;
    }

private:
    void Polygon(std::vector<P> corners) { pieces.push_back({std::move(corners), {}, 0}); }
    // Leaving the corners empty is what marks the piece as a disc.
    void Disc(P c, double r) { pieces.push_back({{}, c, r}); }

    std::vector<CPiece> pieces;
};

// Makes a path of a single run. The run is added after the points because its end is their count.
CFlatPath Line(const std::vector<P>& points, bool closed) {
    CFlatPath path;
    for (P p : points) path.points.push_back({p.x, p.y});
    path.runs.push_back({path.points.size(), closed});
    return path;
}

CFlatPath Outline(const CFlatPath& path, const CStroke& stroke,
                  const CFlatBox& visible = kEverywhere) {
    CFlatPath out;
    // Stroke appends to the path it is given, so out starts empty to hold this stroke alone.
    Stroke(path, stroke, visible, out);
    return out;
}

// Every sample point clearly inside the true area is covered, every one clearly outside is not;
// returns the number of mismatches (each reported once, up to a few).
int Mismatches(const std::vector<P>& line, bool closed, const CStroke& stroke,
               const std::string& what, int grid = 24) {
    // The same line goes to the model and to the stroker, and the two are compared by coverage.
    // How the outline splits its loops or places its points is therefore free to change.
    const CTrueStroke truth(line, closed, stroke);
    const CFlatPath outline = Outline(Line(line, closed), stroke);
    int bad = 0;
    // Samples lie 1.5 margins from their own piece's edge, beyond the band of one margin that is
    // skipped below. They are judged unless another piece's edge passes close by.
    for (P p : truth.Samples(grid, 1.5 * kMargin)) {
        const double d = truth.Distance(p);
        // Within the margin, flattening and snapping may move the edge to either side of the
        // point, so neither answer would be wrong.
        if (std::fabs(d) < kMargin) continue;
        const int winding = Winding(outline, p);
        // Every outline turns one way, so that strokes drawn together never cancel.
        if (winding > 0 && ++bad <= 3)
            ADD_FAILURE() << what << ": (" << p.x << ", " << p.y << ") winds " << winding;
        const bool covered = winding != 0;
        if (covered != (d < 0)) {
            if (++bad <= 3)
                ADD_FAILURE() << what << ": (" << p.x << ", " << p.y << ") is "
                              << (covered ? "covered" : "not covered") << ", distance " << d;
        }
    }
    return bad;
}

// The tests use one index for a value and its name, so these arrays must keep the same order as
// the name arrays below. Butt must also stay first among the caps: one test takes c == 0 to mean
// it.
const CLineJoin kJoins[] = {CLineJoin::kMiter, CLineJoin::kBevel, CLineJoin::kRound};
const CLineCap kCaps[] = {CLineCap::kButt, CLineCap::kSquare, CLineCap::kRound};
const char* const kJoinNames[] = {"miter", "bevel", "round"};
const char* const kCapNames[] = {"butt", "square", "round"};

// Two segments of equal length that meet at the origin, the second turned by the given angle: 0
// runs straight on, 90 heads for +y and 180 goes straight back.
std::vector<P> Turn(double degrees, double length) {
    const double a = degrees * kPi / 180;
    return {{-length, 0}, {0, 0}, {length * std::cos(a), length * std::sin(a)}};
}

TEST(Stroker, JoinsAtEveryDegreeWithEveryCap) {
    for (int j = 0; j < 3; ++j)
        for (int c = 0; c < 3; ++c)
            for (int degrees = 0; degrees < 360; ++degrees) {
                const CStroke stroke = CStroke(7.5f).Join(kJoins[j]).Cap(kCaps[c]);
                const std::string what = std::string(kJoinNames[j]) + " join, " + kCapNames[c] +
                                         " cap, turn " + std::to_string(degrees);
                // Stops at the first stroke that fails, as its neighbours would likely fill the
                // log with the same fault.
                if (Mismatches(Turn(degrees, 20), false, stroke, what, 16) > 0) return;
            }
}

TEST(Stroker, JoinsAtEveryWidth) {
    const float widths[] = {1.0f / 256, 1, 2, 7.5f, 3000};
    for (float width : widths)
        for (int j = 0; j < 3; ++j)
            for (int degrees = 0; degrees < 360; degrees += 7) {
                // The cap changes with each step of 7 degrees: butt at 0, square at 7, round at
                // 14, then butt again. That mixes caps with angles without a further loop.
                const CStroke stroke = CStroke(width).Join(kJoins[j]).Cap(kCaps[(degrees / 7) % 3]);
                const std::string what = "width " + std::to_string(width) + ", " + kJoinNames[j] +
                                         " join, turn " + std::to_string(degrees);
                // Segments both shorter and longer than the width.
                for (double length : {0.5 * width, 5.0 * width + 3})
                    if (Mismatches(Turn(degrees, length), false, stroke, what) > 0) return;
            }
}

// Polylines of every shape, short segments and sharp turns among them, open and closed.
TEST(Stroker, RandomPolylines) {
    // A fixed seed gives the same polylines on each run with the same standard library. The draws
    // form one stream, so adding or moving a draw changes all the later polylines.
    std::mt19937 random(20261224);
    std::uniform_real_distribution<double> coordinate(0, 40);
    std::uniform_real_distribution<float> width(0.25f, 14);
    std::uniform_real_distribution<float> limit(0.5f, 6);
    for (int n = 0; n < 400; ++n) {
        // From 3 to 8 points.
        std::vector<P> line(3 + random() % 6);
        for (P& p : line) p = {coordinate(random), coordinate(random)};
        const bool closed = random() % 2 == 0;
        const CStroke stroke = CStroke(width(random))
                                   .Join(kJoins[random() % 3])
                                   .Cap(kCaps[random() % 3])
                                   .MiterLimit(limit(random));
        if (Mismatches(line, closed, stroke, "polyline " + std::to_string(n)) > 0) return;
    }
}

// Points on the bisector just inside and just outside the miter's tip.
TEST(Stroker, MiterSwitchesToBevelBeyondTheLimit) {
    const double h = 5;
    for (double degrees : {30.0, 60.0, 90.0, 120.0, 150.0, 170.0}) {
        const double turn = degrees * kPi / 180;
        const double length = h / std::cos(turn / 2);  // the miter's length from the joint
        const double bisector = (kPi - turn) / 2;      // pointing at the outer corner
        const P out{std::cos(bisector), std::sin(bisector)};
        // Half way from the bevel's cut to the tip, on the outer side.
        const P probe = (h * std::cos(turn / 2) + length) / 2 * out;
        for (double factor : {0.999, 1.001}) {
            // The limit lands 0.1 % under or over the miter's own ratio, 1.414 for a right angle.
            // That step is far larger than the rounding to float, so it decides between bevel and
            // miter.
            const float limit = static_cast<float>(length / h * factor);
            const CStroke stroke = CStroke(2 * h).MiterLimit(limit);
            // The turn is negated so that the path bends towards -y and the outer corner lies on
            // the +y side, where out points.
            const CFlatPath outline = Outline(Line(Turn(-degrees, 40), false), stroke);
            EXPECT_EQ(Winding(outline, probe) != 0, factor > 1)
                << degrees << "° turn, limit " << limit;
        }
    }
}

TEST(Stroker, MiterLimitsBelowOneCountAsOneAndInfiniteLimitsAlwaysMiter) {
    // At 100 degrees the miter's ratio is 1.56, so a limit that counts as 1 must give a bevel. The
    // outlines are then compared point by point, exactly.
    const std::vector<P> line = Turn(100, 30);
    for (float limit : {0.0f, 0.5f, -3.0f, std::numeric_limits<float>::quiet_NaN()}) {
        const CStroke stroke = CStroke(6).MiterLimit(limit);
        const CFlatPath got = Outline(Line(line, false), stroke);
        const CFlatPath bevel = Outline(Line(line, false), CStroke(6).Join(CLineJoin::kBevel));
        ASSERT_EQ(got.points.size(), bevel.points.size()) << limit;
        for (size_t i = 0; i < got.points.size(); ++i) {
            EXPECT_EQ(got.points[i].x, bevel.points[i].x);
            EXPECT_EQ(got.points[i].y, bevel.points[i].y);
        }
    }
    const CStroke endless = CStroke(6).MiterLimit(std::numeric_limits<float>::infinity());
    // At 179 degrees the ratio is about 115, so the tip lies some 344 from the joint for a half
    // width of 3. A finite cut-off hidden in the stroker would show here.
    EXPECT_EQ(Mismatches(Turn(179, 30), false, endless, "179° turn, unlimited miter"), 0);
}

TEST(Stroker, ClosedRunsLeaveTheirHoleEmpty) {
    const std::vector<std::vector<P>> shapes = {
        {{0, 0}, {40, 0}, {40, 30}, {0, 30}},               // a rectangle
        {{0, 0}, {40, 0}, {40, 30}, {0, 30}, {0, 0}},       // its end repeating
        {{0, 0}, {30, 5}, {10, 25}},                        // a triangle
        {{20, 0}, {26, 38}, {-4, 14}, {44, 14}, {14, 38}},  // a star crossing itself
        {{0, 0}, {50, 0}, {50, 40}, {25, 2}, {0, 40}},      // a deep notch
        {{0, 0}, {20, 0}},                                  // out and back
    };
    // The widest stroke still leaves the rectangle a hole of 27 by 17, and the 41 by 41 grid puts
    // points in it.
    for (size_t s = 0; s < shapes.size(); ++s)
        for (int j = 0; j < 3; ++j)
            for (float width : {1.0f, 4.0f, 13.0f})
                EXPECT_EQ(Mismatches(shapes[s], true, CStroke(width).Join(kJoins[j]),
                                     "closed shape " + std::to_string(s) + ", " + kJoinNames[j] +
                                         ", width " + std::to_string(width),
                                     40),
                          0);
}

// Where no two pieces of a stroke overlap but the two segments at each turn, nor does the
// outline: every inner corner is cut where the offsets cross, so each pixel gets the exact area.
TEST(Stroker, OutlinesCoverOnceWhereThePathKeepsClearOfItself) {
    const std::vector<P> zigzag = {{0, 0}, {20, 4}, {36, -8}, {52, 6}, {70, 6}, {80, 22}};
    const std::vector<P> hexagon = {{10, 0}, {30, 0}, {40, 17}, {30, 34}, {10, 34}, {0, 17}};
    for (int j = 0; j < 3; ++j)
        for (int c = 0; c < 3; ++c)
            for (bool closed : {false, true}) {
                const std::vector<P>& line = closed ? hexagon : zigzag;
                const CFlatPath outline =
                    Outline(Line(line, closed), CStroke(5).Join(kJoins[j]).Cap(kCaps[c]));
                int layers = 0;
                // Outlines wind negative, so the negated winding counts layers. A result of 1 says
                // that something is covered and that no point tried is covered twice.
                for (double x = -8.05; x < 90; x += 0.1)
                    for (double y = -16.05; y < 40; y += 0.1)
                        layers = std::max(layers, -Winding(outline, {x, y}));
                EXPECT_EQ(layers, 1)
                    << kJoinNames[j] << ", " << kCapNames[c] << (closed ? ", closed" : "");
            }
}

// At a reversal the round join's half disc, beyond the rectangles, is covered once.
TEST(Stroker, AReversalTakesItsJoinOnOneSideOnly) {
    for (bool closed : {false, true}) {
        const CFlatPath outline =
            Outline(Line({{0, 0}, {20, 0}, {5, 0}}, closed), CStroke(6).Join(CLineJoin::kRound));
        // The points lie 2 beyond the turn at x = 20, within the radius of 3 and clear of the
        // rectangles. A half disc on both sides of the path would wind -2 here.
        for (double y : {-1.5, 0.1, 1.5}) EXPECT_EQ(Winding(outline, {22, y}), -1) << y;
    }
}

TEST(Stroker, ClosedRunsAreTwoLoopsOfOppositeTurn) {
    const CFlatPath outline = Outline(Line({{0, 0}, {40, 0}, {40, 30}, {0, 30}}, true), CStroke(4));
    ASSERT_EQ(outline.runs.size(), 2u);
    EXPECT_EQ(Winding(outline, {20, 15}), 0);  // the hole
    EXPECT_NE(Winding(outline, {20, 0.5}), 0);
    // The miter's tip is at (-2, -2). The point is 2.12 from the corner, so neither a bevel nor a
    // round join of radius 2 would reach it.
    EXPECT_NE(Winding(outline, {-1.5, -1.5}), 0);  // the miter corner
}

TEST(Stroker, SinglePointsAreADiscASquareOrNothing) {
    for (bool closed : {false, true})
        for (int c = 0; c < 3; ++c) {
            // Three equal points must act just like one.
            const std::vector<std::vector<P>> runs = {{{3, 4}}, {{3, 4}, {3, 4}, {3, 4}}};
            for (const auto& run : runs) {
                const CStroke stroke = CStroke(6).Cap(kCaps[c]);
                const CFlatPath outline = Outline(Line(run, closed), stroke);
                // A butt cap gives a dot no extent, so the stroker must leave out the run itself
                // and not add an empty one.
                EXPECT_EQ(outline.runs.empty(), kCaps[c] == CLineCap::kButt) << kCapNames[c];
                EXPECT_EQ(Mismatches(run, closed, stroke, std::string("dot, ") + kCapNames[c]), 0);
            }
        }
    // The square is the axis-aligned one: its corner is covered, beyond the disc.
    EXPECT_NE(
        Winding(Outline(Line({{0, 0}}, false), CStroke(6).Cap(CLineCap::kSquare)), {2.9, -2.9}), 0);
}

TEST(Stroker, RepeatedPointsAndReversalsMakeNoSpikes) {
    // Going straight back at x = 10, a bevel must end flat there and a round join must stop at 12.
    // The line with the 1e-9 step has no reversal: it makes two right-angle turns, as its points
    // differ.
    const std::vector<std::vector<P>> lines = {
        {{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 0}, {10, 10}, {10, 10}},
        {{0, 0}, {10, 0}, {0, 0}},                   // straight back
        {{0, 0}, {10, 0}, {5, 0}},                   // back part of the way
        {{0, 0}, {10, 0}, {10, 1e-9}, {0, 1e-9}},    // back along a hair's breadth
        {{0, 0}, {5, 0}, {10, 0}, {15, 0}},          // collinear
        {{0, 0}, {10, 0}, {0, 0}, {10, 0}, {3, 0}},  // back and forth
    };
    for (size_t l = 0; l < lines.size(); ++l)
        for (int j = 0; j < 3; ++j)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(Mismatches(lines[l], false, CStroke(4).Join(kJoins[j]).Cap(kCaps[c]),
                                     "line " + std::to_string(l) + ", " + kJoinNames[j] + ", " +
                                         kCapNames[c],
                                     40),
                          0);
}

// Runs of every kind drawn over one another: each adds its own layer.
TEST(Stroker, RunsOfOnePathNeverCancel) {
    CFlatPath path;
    auto add = [&](std::vector<P> points, bool closed) {
        for (P p : points) path.points.push_back({p.x, p.y});
        path.runs.push_back({path.points.size(), closed});
    };
    // Both lines cover the same ground in opposite directions, and so do the two squares below. If
    // an outline's turn followed the path's direction, each pair would sum to zero and vanish
    // under the non-zero rule.
    add({{-10, 0}, {10, 0}}, false);
    add({{10, 0}, {-10, 0}}, false);
    add({{0, 0}}, false);
    add({{-6, -6}, {6, -6}, {6, 6}, {-6, 6}}, true);
    add({{-6, -6}, {-6, 6}, {6, 6}, {6, -6}}, true);
    for (int c = 0; c < 3; ++c) {
        const CFlatPath outline = Outline(path, CStroke(4).Cap(kCaps[c]));
        // The middle: both lines and the dot (when it is drawn).
        EXPECT_EQ(Winding(outline, {0.3, 0.2}), c == 0 ? -2 : -3) << kCapNames[c];
        // Where both lines cross both squares' edges.
        EXPECT_EQ(Winding(outline, {6.2, 0.3}), -4) << kCapNames[c];
        EXPECT_EQ(Winding(outline, {0.2, 6.3}), -2) << kCapNames[c];
        // Inside the squares' inner edge at 4 and outside the lines' half width of 2, so nothing
        // covers it.
        EXPECT_EQ(Winding(outline, {3, 3}), 0) << kCapNames[c];
    }
}

TEST(Stroker, RepeatedPointsChangeNothing) {
    const CStroke stroke = CStroke(3).Join(CLineJoin::kRound).Cap(CLineCap::kRound);
    const CFlatPath plain = Outline(Line({{0, 0}, {10, 0}, {10, 10}}, false), stroke);
    const CFlatPath repeated =
        Outline(Line({{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 10}, {10, 10}}, false), stroke);
    // Fatal on a mismatch, because the loop reads both outlines by the same index.
    ASSERT_EQ(plain.points.size(), repeated.points.size());
    for (size_t i = 0; i < plain.points.size(); ++i) {
        EXPECT_EQ(plain.points[i].x, repeated.points[i].x);
        EXPECT_EQ(plain.points[i].y, repeated.points[i].y);
    }
}

TEST(Stroker, InvalidWidthsAppendNothing) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float width : {0.0f, -0.0f, -1.0f, nan, inf, -inf}) {
        CFlatPath out;
        // The point and run already there show that an invalid width adds nothing and also leaves
        // earlier content in place.
        out.points.push_back({1, 2});
        out.runs.push_back({1, true});
        Stroke(Line({{0, 0}, {10, 0}}, false), CStroke(width).Cap(CLineCap::kRound), kEverywhere,
               out);
        EXPECT_EQ(out.points.size(), 1u) << width;
        EXPECT_EQ(out.runs.size(), 1u) << width;
    }
}

TEST(Stroker, RunsWithNonFiniteValuesAreLeftOut) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CFlatPath path = Line({{0, 0}, {10, 0}}, false);
    // Each of these runs has one good point and one bad, and the whole run must go.
    for (P bad : {P{nan, 0}, P{0, inf}, P{-inf, 3}}) {
        path.points.push_back({0, 0});
        path.points.push_back({bad.x, bad.y});
        path.runs.push_back({path.points.size(), false});
    }
    // A segment longer than the double range.
    path.points.push_back({-1.7e308, 0});
    path.points.push_back({1.7e308, 0});
    path.runs.push_back({path.points.size(), false});
    // A good run after the bad ones: its start is the end of the run before it, so runs left out
    // must still be stepped over.
    path.points.push_back({20, 0});
    path.points.push_back({30, 0});
    path.runs.push_back({path.points.size(), false});
    CFlatPath out;
    // A width near the top of the float range moves points by 1.5e38, which is still finite in
    // double.
    Stroke(path, CStroke(3e38f).Cap(CLineCap::kSquare), kEverywhere, out);
    ASSERT_EQ(out.runs.size(), 2u);  // the first run and the last
    for (const CFlatPoint& p : out.points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

// A line through the visible box from ends far beyond it: the visible part exact.
TEST(Stroker, HugeCoordinatesKeepTheVisiblePartExact) {
    const CFlatBox visible{0, 0, 100, 100};
    struct {
        P a, b;
    } const cases[] = {
        {{-1e30, -1e30}, {1e30, 1e30}},
        {{1e30, 1e30}, {-1e30, -1e30}},
        {{-1e30, -3e30}, {1e30, 3e30}},
        {{-3.4e38, 50.25}, {3.4e38, 50.25}},
        {{-1e300, -1e300}, {1e300, 1e300}},
        {{-1.7e308, 50.25}, {1.7e308, 50.25}},  // longer than the double range
    };
    for (const auto& c : cases)
        for (int cap = 0; cap < 3; ++cap) {
            const CFlatPath outline =
                Outline(Line({c.a, c.b}, false), CStroke(2).Cap(kCaps[cap]), visible);
            // Half the difference, with each end halved first: subtracting -1.7e308 from 1.7e308
            // would overflow to infinity. The direction is the same.
            const P half = 0.5 * c.b - 0.5 * c.a;
            const P d = (1 / Length(half)) * half;
            const P nrm{-d.y, d.x};
            // The point of the line at x = 30 (or, for the level line, the line itself).
            const P on = d.y == 0 ? P{30, c.a.y} : P{30, 30 * d.y / d.x};
            for (double along : {-5.0, 0.0, 7.0})
                for (double side : {-1.0, 1.0}) {
                    const P base = on + along * d;
                    // The half width is 1, so this point lies one margin inside the edge and the
                    // next one a margin outside. Coordinates of 1e300 must not move the visible
                    // edge by more than that.
                    EXPECT_NE(Winding(outline, base + side * (1 - kMargin) * nrm), 0)
                        << c.a.x << " → " << c.b.x << ", " << along;
                    EXPECT_EQ(Winding(outline, base + side * (1 + kMargin) * nrm), 0)
                        << c.a.x << " → " << c.b.x << ", " << along;
                }
        }
}

TEST(Stroker, RoundPiecesOutsideTheVisibleBoxTakeFewPoints) {
    // A disc a million pixels wide whose edge crosses the box: exact there, cheap elsewhere.
    const CFlatBox visible{0, 0, 64, 64};
    // The centre is at x = -499968, which puts the rightmost point of the disc at x = 32, the
    // middle of the box.
    const CFlatPath outline =
        Outline(Line({{-5e5 + 32, 32}}, false), CStroke(1e6f).Cap(CLineCap::kRound), visible);
    EXPECT_LT(outline.points.size(), 2000u);
    for (double y : {0.5, 20.0, 63.5}) {
        // The circle's own equation, with 2.5e11 the radius squared. At y = 0.5 the edge lies only
        // about 0.001 left of where it is at y = 32.
        const double edge = -5e5 + 32 + std::sqrt(2.5e11 - (y - 32) * (y - 32));
        EXPECT_NE(Winding(outline, {edge - kMargin, y}), 0) << y;
        EXPECT_EQ(Winding(outline, {edge + kMargin, y}), 0) << y;
    }
}

// The surface's stroke is the exact fill of the outline, cut to the clip box it was given.
TEST(Stroker, StrokePolylineFillsTheOutlineExactly) {
    // The star crosses itself. The zigzag begins left of the canvas, repeats a point and ends far
    // away, which brings in clipping, dropped points and large coordinates. The counts below must
    // match these arrays.
    const CVec2 star[] = {{40, 4}, {61, 70}, {5, 29}, {75, 29}, {19, 70}};
    const CVec2 zigzag[] = {{-30, 60},   {10.3f, 10.7f}, {20.2f, 70.1f},
                            {30.5f, 12}, {40, 12.25f},   {40, 12.25f},
                            {50, 40},    {40.5f, 40.5f}, {1e9f, -1e9f}};
    struct {
        const CVec2* points;
        int count;
        bool closed;
    } const lines[] = {{star, 5, true}, {star, 5, false}, {zigzag, 9, false}};
    const float widths[] = {0.3f, 1, 4.5f, 11};
    for (const auto& line : lines)
        for (int j = 0; j < 3; ++j)
            for (int c = 0; c < 3; ++c)
                for (float width : widths)
                    for (bool clipped : {false, true}) {
                        const CStroke stroke = CStroke(width).Join(kJoins[j]).Cap(kCaps[c]);
                        Canvas drawn(80, 80), filled(80, 80);
                        // Both canvases get the same background and clip, so a differing pixel can
                        // come only from the way the stroke was drawn.
                        for (Canvas* canvas : {&drawn, &filled}) {
                            canvas->screen.Clear(CColor(0, 0, 0, 255));
                            if (clipped) canvas->screen.SetClip(13, 9, 41, 50);
                        }
                        drawn.screen.StrokePolyline(line.points, line.count, line.closed, stroke,
                                                    CColor(255, 255, 255, 255));
                        std::vector<P> points;
                        for (int i = 0; i < line.count; ++i)
                            points.push_back({line.points[i].x, line.points[i].y});
                        const CFlatPath flat = Line(points, line.closed);
                        // The outline must be cut to the same box the surface uses, since the
                        // stroker may place points differently outside it.
                        const CBox clip = filled.screen.ClipBox();
                        const CFlatPath outline = Outline(
                            flat, stroke,
                            {double(clip.x0), double(clip.y0), double(clip.x1), double(clip.y1)});
                        // The outline overlaps itself where segments meet, so it needs the
                        // non-zero rule; even-odd would leave holes there.
                        FillFlatPath(CPixelSink(filled.screen), outline, CFillRule::kNonZero,
                                     CColor(255, 255, 255, 255));
                        int lit = 0, differ = 0;
                        for (int i = 0; i < 80 * 80; ++i) {
                            // Counts the pixels that left the black background, so two canvases
                            // that both stayed empty cannot pass as equal.
                            lit += drawn.screen.pixels[i].r != 0;
                            differ += drawn.screen.pixels[i] != filled.screen.pixels[i];
                        }
                        EXPECT_GT(lit, 0);
                        EXPECT_EQ(differ, 0) << "width " << width << ", " << kJoinNames[j] << ", "
                                             << kCapNames[c] << (clipped ? ", clipped" : "");
                        EXPECT_TRUE(drawn.GuardsIntact());
                    }
}

}  // namespace
