/*
 * Checks the path builder at two levels: the verbs and points a CPath records, and the runs of
 * straight chords it becomes when flattened. Recorded data is compared exactly through
 * ExpectPoints, while shapes go through Flat and then SignedAreas, where one number per run shows
 * both size and winding. CornerRadii reads the radii back out of a rounded rectangle's verbs, so
 * scaling can be checked without flattening. Expected values are mostly worked out in double
 * precision, since points are stored more finely than the float arguments they come from. The
 * tests share only constants and helpers, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include <kestrova/geometry/path.h>
#include "geometry/flat_path.h"

namespace {

using CVerb = CPath::CVerb;

// The nearest float to π is about 8.7e-8 too large. Tests pass it as a caller would and compare
// the result with kExactPi, so the difference between the two matters.
constexpr float kPi = 3.14159265358979323846f;
constexpr double kExactPi = 3.14159265358979323846;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// Far wider than any shape flattened here, so the box handed to Flatten lies around the whole
// outline.
constexpr CFlatBox kAll{-1e9, -1e9, 1e9, 1e9};

CFlatPath Flat(const CPath& path) {
    CFlatPath flat;
    Flatten(path, kAll, flat);
    return flat;
}

// Twice the signed area of each run, positive for a run clockwise on the screen (y down).
std::vector<double> SignedAreas(const CFlatPath& flat) {
    std::vector<double> areas;
    // A run stores only its end index, which is exclusive, so its beginning has to be carried over
    // from the run before it.
    size_t begin = 0;
    for (const CFlatRun& run : flat.runs) {
        double sum = 0;
        for (size_t i = begin; i < run.end; ++i) {
            const CFlatPoint a = flat.points[i];
            // The last point pairs with the run's first, so the sum covers the closing edge even
            // when that point is not repeated. For the square (0,0), (2,0), (2,2), (0,2) the terms
            // are 0, 4, 4, 0.
            const CFlatPoint b = flat.points[i + 1 < run.end ? i + 1 : begin];
            sum += a.x * b.y - b.x * a.y;
        }
        // The shoelace sum is halved here, so callers get the area itself: 8 becomes 4 for a
        // square of side 2, to be compared directly with values such as πr².
        areas.push_back(sum / 2);
        begin = run.end;
    }
    return areas;
}

void ExpectPoints(const CPath& path, const std::vector<CPathPoint>& expected) {
    // A size mismatch ends this helper before the loop can index past the shorter list, but it
    // does not end the calling test. ASSERT needs a function returning void.
    ASSERT_EQ(path.Points().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(path.Points()[i].x, expected[i].x) << "point " << i;
        EXPECT_EQ(path.Points()[i].y, expected[i].y) << "point " << i;
    }
}

TEST(Path, BuilderRecordsEachCommandWithItsPoints) {
    CPath path;
    path.MoveTo({1, 2}).LineTo({3, 4}).QuadTo({5, 6}, {7, 8}).CubicTo({9, 10}, {11, 12}, {13, 14});
    path.Close();
    EXPECT_EQ(path.Verbs(), (std::vector<CVerb>{CVerb::kMove, CVerb::kLine, CVerb::kQuad,
                                                CVerb::kCubic, CVerb::kClose}));
    // Each verb owns a fixed number of points: one for a move or line, two for a quad, three for a
    // cubic, none for a close. That makes 1 + 1 + 2 + 3 = 7 here.
    ExpectPoints(path, {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}, {13, 14}});
    EXPECT_FALSE(path.Empty());
    path.Clear();
    EXPECT_TRUE(path.Empty());
    EXPECT_TRUE(path.Points().empty());
    // Cleared, it has no current point again.
    path.LineTo({5, 5});
    EXPECT_EQ(path.Verbs(), (std::vector<CVerb>{CVerb::kMove, CVerb::kLine}));
}

// What each drawing command does without a current point, and after a Close.
TEST(Path, CommandsWithoutCurrentPointStartASubPath) {
    // An arc takes three points: its centre, its radii, then its start angle and sweep. For the
    // arc row the inserted move is at (10 + 5, 20), and the sweep given as the float π / 2 is
    // expected back as the exact double. After a close the new move repeats the closed sub-path's
    // start, (1, 1), rather than its last point.
    struct {
        const char* name;
        CPath path;
        std::vector<CVerb> verbs;
        std::vector<CPathPoint> points;
    } const cases[] = {
        {"line", CPath().LineTo({3, 4}), {CVerb::kMove, CVerb::kLine}, {{3, 4}, {3, 4}}},
        {"quad from its control",
         CPath().QuadTo({1, 2}, {3, 4}),
         {CVerb::kMove, CVerb::kQuad},
         {{1, 2}, {1, 2}, {3, 4}}},
        {"cubic from its first control",
         CPath().CubicTo({1, 2}, {3, 4}, {5, 6}),
         {CVerb::kMove, CVerb::kCubic},
         {{1, 2}, {1, 2}, {3, 4}, {5, 6}}},
        {"arc from its start",
         CPath().ArcTo({10, 20}, 5, 5, 0, kPi / 2),
         {CVerb::kMove, CVerb::kArc},
         {{15, 20}, {10, 20}, {5, 5}, {0, kExactPi / 2}}},
        {"after a close, at the closed start",
         CPath().MoveTo({1, 1}).LineTo({5, 1}).Close().LineTo({9, 9}),
         {CVerb::kMove, CVerb::kLine, CVerb::kClose, CVerb::kMove, CVerb::kLine},
         {{1, 1}, {5, 1}, {1, 1}, {9, 9}}},
        {"a move replaces a move",
         CPath().MoveTo({1, 1}).MoveTo({2, 2}).LineTo({3, 3}),
         {CVerb::kMove, CVerb::kLine},
         {{2, 2}, {3, 3}}},
        {"a close without a sub-path is nothing",
         CPath().Close().MoveTo({1, 1}).Close().Close(),
         {CVerb::kMove, CVerb::kClose},
         {{1, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.path.Verbs(), c.verbs);
        ExpectPoints(c.path, c.points);
    }
}

TEST(Path, ArcKeepsItsRadiiPositiveAndItsSweepWithinATurn) {
    const CPath path = CPath()
                           .MoveTo({0, 0})
                           .ArcTo({0, 0}, -3, -4, 1, 100)
                           .ArcTo({0, 0}, 3, 4, 0.5f, -7)
                           .ArcTo({0, 0}, 3, 4, 1e30f, 1);
    const std::vector<CPathPoint>& p = path.Points();
    // One point for the move and three for each arc give 10, so the radii are at 2, 5 and 8 and
    // the angles at 3, 6 and 9. Nothing extra is recorded for joining an arc to the current point.
    ASSERT_EQ(p.size(), 10u);
    EXPECT_EQ(p[2].x, 3);
    EXPECT_EQ(p[2].y, 4);
    // A sweep beyond a turn is clamped, not wrapped: 100 radians modulo 2π would leave about 5.75.
    // The sign survives, so -7 becomes -2π.
    EXPECT_EQ(p[3].y, 2 * kExactPi);
    EXPECT_EQ(p[6].y, -2 * kExactPi);
    // A huge start is brought within a turn, with the same sine and cosine.
    EXPECT_LE(std::fabs(p[9].x), kExactPi);
    // 1e30 radians is about 1.6e29 turns, so the rounding error of a double 2π, multiplied by that
    // count, would swamp the angle. The reference takes double(1e30f) because the float is not
    // exactly 1e30.
    EXPECT_NEAR(std::cos(p[9].x), std::cos(double(1e30f)), 1e-12);
    EXPECT_NEAR(std::sin(p[9].x), std::sin(double(1e30f)), 1e-12);
}

TEST(Path, FloatQuarterTurnsCountAsExactOnes) {
    // An arc from the float π to float 3π / 2: its ends are exactly on the axes.
    const CFlatPath flat = Flat(CPath().ArcTo({100, 100}, 10, 10, kPi, kPi / 2));
    ASSERT_EQ(flat.runs.size(), 1u);
    // Taken literally, the float π has a sine near -8.7e-8, which would put y slightly off 100.
    // Exact equality holds only if the angle is recognised as a half turn. The end, at three
    // quarters of a turn, is above the centre because y points down.
    EXPECT_EQ(flat.points.front().x, 90);
    EXPECT_EQ(flat.points.front().y, 100);
    EXPECT_EQ(flat.points.back().x, 100);
    EXPECT_EQ(flat.points.back().y, 90);
}

TEST(Path, ShapesRunClockwiseAndClose) {
    // The rounded rectangle loses four corner squares of 25 and regains four quarter discs, 25π in
    // all, hence 800 - (4 - π) · 25. The ellipse's curved length is given as that of a circle of
    // radius 30, an upper bound that only loosens the check. The ring's inner circle has a
    // negative area because it is wound the other way, which makes it a hole under the non-zero
    // rule too.
    struct {
        const char* name;
        CPath path;
        std::vector<double> areas;  // the exact shapes' signed areas
        double curved;              // the length of their curved edges
    } const cases[] = {
        {"circle", CPath().AddCircle({50, 40}, 20), {kExactPi * 400}, 40 * kExactPi},
        {"ellipse", CPath().AddEllipse({50, 40}, 30, 10), {kExactPi * 300}, 2 * kExactPi * 30},
        {"rect", CPath().AddRect(1, 2, 30, 10), {300}, 0},
        {"rounded rect",
         CPath().AddRoundedRect(0, 0, 40, 20, 5),
         {800 - (4 - kExactPi) * 25},
         10 * kExactPi},
        {"pie, clockwise", CPath().AddPie({0, 0}, 10, 0, kPi / 2), {kExactPi * 25}, 5 * kExactPi},
        {"pie, the other way",
         CPath().AddPie({0, 0}, 10, 0, -kPi / 2),
         {-kExactPi * 25},
         5 * kExactPi},
        {"pie of a whole turn", CPath().AddPie({0, 0}, 10, 1, 7), {kExactPi * 100}, 20 * kExactPi},
        {"ring", CPath().AddRing({0, 0}, 5, 10), {kExactPi * 100, -kExactPi * 25}, 20 * kExactPi},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CFlatPath flat = Flat(c.path);
        const std::vector<double> areas = SignedAreas(flat);
        ASSERT_EQ(areas.size(), c.areas.size());
        for (size_t i = 0; i < areas.size(); ++i) {
            // The chords cut inside the curve, by at most the tolerance along its length.
            EXPECT_LE(std::fabs(areas[i]), std::fabs(c.areas[i]) + 1e-9);
            // With no curved edge the allowance is zero, so the rectangle must reach its full 300.
            EXPECT_GE(std::fabs(areas[i]), std::fabs(c.areas[i]) - c.curved * kFlattenTolerance);
            // The two bounds compare magnitudes only; this line catches a shape wound the wrong
            // way.
            EXPECT_EQ(areas[i] > 0, c.areas[i] > 0);
            EXPECT_TRUE(flat.runs[i].closed);
        }
    }
}

TEST(Path, CircleAndRectangleStartWhereTheySay) {
    const CFlatPath circle = Flat(CPath().AddCircle({50, 40}, 20));
    EXPECT_EQ(circle.points.front().x, 70);
    EXPECT_EQ(circle.points.front().y, 40);
    // The sums are taken in double precision: 16777216 + 1 is no float.
    const CPath rect = CPath().AddRect(16777216, 0, 1, 3);
    ExpectPoints(rect, {{16777216, 0}, {16777217, 0}, {16777217, 3}, {16777216, 3}});
    EXPECT_EQ(rect.Verbs().back(), CVerb::kClose);
}

TEST(Path, DegenerateShapesAreNothing) {
    // NaN has to fail the size tests as zero and negative sizes do. A ring whose inner radius
    // reaches the outer one has no area, and a null point array yields nothing even with a count
    // of 3.
    const CPath cases[] = {
        CPath().AddCircle({0, 0}, 0),
        CPath().AddCircle({0, 0}, -1),
        CPath().AddCircle({0, 0}, kNaN),
        CPath().AddEllipse({0, 0}, 5, 0),
        CPath().AddRect(0, 0, 0, 5),
        CPath().AddRect(0, 0, 5, -1),
        CPath().AddRect(0, 0, kNaN, 5),
        CPath().AddRoundedRect(0, 0, 5, 0, 1),
        CPath().AddPie({0, 0}, 5, 0, 0),
        CPath().AddPie({0, 0}, 0, 0, 1),
        CPath().AddRing({0, 0}, 5, 5),
        CPath().AddRing({0, 0}, 6, 5),
        CPath().AddRing({0, 0}, 0, 0),
        CPath().AddPolyline(nullptr, 3, true),
        CPath().AddPolyline(nullptr, 0, false),
    };
    for (const CPath& path : cases) EXPECT_TRUE(path.Empty());
    const CVec2 p[1] = {{1, 1}};
    EXPECT_TRUE(CPath().AddPolyline(p, 0, true).Empty());
}

TEST(Path, RingWithoutHoleIsADisc) {
    // Unlike a NaN outer size, a NaN inner radius does not empty the shape: it counts as no hole,
    // leaving one clockwise run.
    for (const float inner : {0.0f, -3.0f, kNaN}) {
        const CFlatPath flat = Flat(CPath().AddRing({0, 0}, inner, 10));
        const std::vector<double> areas = SignedAreas(flat);
        ASSERT_EQ(areas.size(), 1u) << inner;
        EXPECT_GT(areas[0], 0);
    }
}

TEST(Path, PieRunsFromTheCentreAlongTheArcAndBack) {
    const CPath pie = CPath().AddPie({10, 10}, 5, 0, kPi / 2);
    EXPECT_EQ(pie.Verbs(), (std::vector<CVerb>{CVerb::kMove, CVerb::kArc, CVerb::kClose}));
    const CFlatPath flat = Flat(pie);
    ASSERT_EQ(flat.runs.size(), 1u);
    // The arc verb alone leads from the centre to the arc's start at (15, 10), and the close
    // supplies the edge back from (10, 15), so neither straight side has a line verb.
    EXPECT_EQ(flat.points[0].x, 10);
    EXPECT_EQ(flat.points[0].y, 10);
    EXPECT_EQ(flat.points[1].x, 15);
    EXPECT_EQ(flat.points[1].y, 10);
    EXPECT_EQ(flat.points.back().x, 10);
    EXPECT_EQ(flat.points.back().y, 15);
    // A whole turn leaves the centre out.
    const CPath disc = CPath().AddPie({10, 10}, 5, 0, -10);
    EXPECT_EQ(disc.Verbs(), (std::vector<CVerb>{CVerb::kMove, CVerb::kArc, CVerb::kClose}));
    // The verbs match those of the quarter pie, so the first point tells them apart: it is on the
    // rim at 10 + 5, not at the centre. A seam to the centre would otherwise show when the outline
    // is stroked.
    EXPECT_EQ(disc.Points()[0].x, 15);
}

TEST(Path, PolylineVisitsItsPoints) {
    const CVec2 p[3] = {{1, 2}, {3, 4}, {5, 6}};
    const CPath open = CPath().AddPolyline(p, 3, false);
    EXPECT_EQ(open.Verbs(), (std::vector<CVerb>{CVerb::kMove, CVerb::kLine, CVerb::kLine}));
    ExpectPoints(open, {{1, 2}, {3, 4}, {5, 6}});
    const CPath closed = CPath().AddPolyline(p, 3, true);
    EXPECT_EQ(closed.Verbs().back(), CVerb::kClose);
    EXPECT_FALSE(Flat(open).runs[0].closed);
    EXPECT_TRUE(Flat(closed).runs[0].closed);
    // One point: a line of length 0, which a stroke can cap.
    const CPath dot = CPath().AddPolyline(p, 1, false);
    EXPECT_EQ(dot.Verbs(), (std::vector<CVerb>{CVerb::kMove, CVerb::kLine}));
    ExpectPoints(dot, {{1, 2}, {1, 2}});
}

// The radii of the corner arcs of a rounded rectangle, top-left first, 0 for a plain corner.
std::vector<double> CornerRadii(const CPath& path) {
    std::vector<double> radii;
    size_t point = 0;
    for (const CVerb verb : path.Verbs()) {
        switch (verb) {
            case CVerb::kMove:  // at the top-left corner itself when it is square
                if (path.Points()[point].x == 0 && path.Points()[point].y == 0) radii.push_back(0);
                point += 1;
                break;
            case CVerb::kLine:
                radii.push_back(0);
                point += 1;
                break;
            case CVerb::kArc:
                // The middle of the arc's three points holds its radii, which must be equal for a
                // circular corner. EXPECT is used because ASSERT cannot return from a function
                // with a result.
                EXPECT_EQ(path.Points()[point + 1].x, path.Points()[point + 1].y);
                radii.push_back(path.Points()[point + 1].x);
                point += 3;
                break;
            default: point += verb == CVerb::kQuad ? 2 : verb == CVerb::kCubic ? 3 : 0;
        }
    }
    return radii;
}

TEST(Path, RoundedRectScalesItsRadiiAsCssDoes) {
    const float kMax = FLT_MAX;
    // One factor, the smallest ratio of a side to the sum of its two radii, and at most 1, scales
    // all four corners. For 30 × 60 with {20, 20, 40, 0} the top and bottom give 30 / 40 and the
    // right side 60 / 60, so 0.75 turns them into 15, 15, 30, 0. Two infinite radii stand for
    // twice FLT_MAX, a sum that overflows float but not double.
    struct {
        float w, h;
        CCornerRadii radii;
        std::vector<double> expected;  // top-left, top-right, bottom-right, bottom-left
    } const cases[] = {
        {100, 50, {10}, {10, 10, 10, 10}},
        {100, 50, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {100, 50, {25}, {25, 25, 25, 25}},            // the height just filled
        {100, 50, {40}, {25, 25, 25, 25}},            // 50 / 80 of each
        {100, 50, {60, 60, 0, 0}, {50, 50, 0, 0}},    // the top: 100 / 120
        {100, 50, {100, 0, 0, 0}, {50, 0, 0, 0}},     // the left side: 50 / 100
        {100, 50, {-5, kNaN, 10, 0}, {0, 0, 10, 0}},  // negative and NaN are 0
        {100, 50, {kInf, 0, 0, 0}, {50, 0, 0, 0}},    // infinity as the largest float
        {100, 50, {kInf, kInf, 0, 0}, {50, 50, 0, 0}},
        {100, 50, {kMax, 10, 10, 10}, {50, 0, 0, 0}},
        {30, 60, {20, 20, 40, 0}, {15, 15, 30, 0}},  // the top and bottom: 30 / 40
    };
    for (const auto& c : cases) {
        const CPath path = CPath().AddRoundedRect(0, 0, c.w, c.h, c.radii);
        const std::vector<double> radii = CornerRadii(path);
        ASSERT_EQ(radii.size(), 4u);
        // Scaling by a huge radius can leave the others tiny rather than zero, around 1e-36, which
        // this tolerance accepts.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(radii[i], c.expected[i], 1e-9 * c.h)
                << c.w << "×" << c.h << " corner " << i;
        // No side's two radii exceed it.
        EXPECT_LE(radii[0] + radii[1], c.w);
        // These limits have no tolerance: a radius rounded up by a single bit would make
        // neighbouring arcs overlap and fail here.
        EXPECT_LE(radii[3] + radii[2], c.w);
        EXPECT_LE(radii[0] + radii[3], c.h);
        EXPECT_LE(radii[1] + radii[2], c.h);
    }
}

TEST(Path, RoundedRectKeepsItsSidesExactly) {
    const CFlatPath flat = Flat(CPath().AddRoundedRect(10.25f, 3.5f, 100.1f, 50, {20, 5, 30, 0}));
    ASSERT_EQ(flat.runs.size(), 1u);
    // Starting from reversed extremes lets the first point set all four bounds.
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const CFlatPoint p : flat.points) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    // No side's radii exceed it, so they stay unscaled, and the arcs must touch the sides exactly.
    // 100.1f is widened before adding because a float sum would round differently.
    EXPECT_EQ(x0, 10.25);
    EXPECT_EQ(y0, 3.5);
    EXPECT_EQ(x1, 10.25 + double(100.1f));
    EXPECT_EQ(y1, 53.5);
    // It starts on the left side, at the top-left arc's start, and ends at the square corner.
    EXPECT_EQ(flat.points.front().x, 10.25);
    EXPECT_EQ(flat.points.front().y, 23.5);
    EXPECT_EQ(flat.points.back().x, 10.25);
    EXPECT_EQ(flat.points.back().y, 53.5);
}

TEST(Path, RoundedRectWithoutRadiiIsTheRect) {
    const CPath rounded = CPath().AddRoundedRect(1, 2, 3, 4, {0, -1, kNaN, 0});
    const CPath rect = CPath().AddRect(1, 2, 3, 4);
    EXPECT_EQ(rounded.Verbs(), rect.Verbs());
    ExpectPoints(rounded, rect.Points());
}

TEST(Path, ShapesEndTheOpenSubPathAndLeaveTheirStartCurrent) {
    const CPath path = CPath().MoveTo({0, 0}).LineTo({5, 0}).AddCircle({50, 50}, 10).LineTo({0, 9});
    const CFlatPath flat = Flat(path);
    // The three runs are the interrupted open line, the closed circle, and the line drawn after
    // it.
    ASSERT_EQ(flat.runs.size(), 3u);
    EXPECT_FALSE(flat.runs[0].closed);
    EXPECT_TRUE(flat.runs[1].closed);
    // The line begins a sub-path at the circle's start.
    EXPECT_EQ(flat.points[flat.runs[1].end].x, 60);
    EXPECT_EQ(flat.points[flat.runs[1].end].y, 50);
    EXPECT_EQ(flat.points.back().y, 9);
}

}  // namespace
