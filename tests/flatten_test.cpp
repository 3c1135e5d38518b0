#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <kestrova/geometry/path.h>
#include <kestrova/image/image.h>
#include "geometry/flat_path.h"
#include "raster/coverage.h"
#include "raster/sink.h"

namespace {

using CVerb = CPath::CVerb;

constexpr float kPi = 3.14159265358979323846f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr CFlatBox kAll{-1e9, -1e9, 1e9, 1e9};

CFlatPath Flat(const CPath& path, const CFlatBox& region = kAll) {
    CFlatPath flat;
    Flatten(path, region, flat);
    return flat;
}

// Measured from the nearer end, so that a long segment loses no precision near its ends.
double SegmentDistance(CFlatPoint p, CFlatPoint a, CFlatPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    if (!(length2 > 0)) return std::hypot(p.x - a.x, p.y - a.y);
    const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2;
    const double u = ((b.x - p.x) * dx + (b.y - p.y) * dy) / length2;
    if (t <= 0) return std::hypot(p.x - a.x, p.y - a.y);
    if (u <= 0) return std::hypot(p.x - b.x, p.y - b.y);
    if (t <= u) return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
    return std::hypot(p.x - (b.x - u * dx), p.y - (b.y - u * dy));
}

// The distance from p to the lines of the points begin … end (closed: back to the first).
double PolylineDistance(CFlatPoint p, const CFlatPoint* begin, const CFlatPoint* end, bool closed) {
    double best = std::hypot(p.x - begin->x, p.y - begin->y);
    for (const CFlatPoint* q = begin; q + 1 < end; ++q)
        best = std::min(best, SegmentDistance(p, q[0], q[1]));
    if (closed) best = std::min(best, SegmentDistance(p, end[-1], begin[0]));
    return best;
}

struct CCurve {
    std::string name;
    CPath path;
    std::function<CFlatPoint(double)> at;  // the true curve, t in 0 … 1
};

CCurve Bezier(std::string name, std::vector<CVec2> p) {
    CPath path;
    path.MoveTo(p[0]);
    if (p.size() == 3) path.QuadTo(p[1], p[2]);
    if (p.size() == 4) path.CubicTo(p[1], p[2], p[3]);
    auto at = [p](double t) {
        std::vector<CFlatPoint> q;
        for (const CVec2 v : p) q.push_back({v.x, v.y});
        for (size_t n = q.size(); n > 1; --n)
            for (size_t i = 0; i + 1 < n; ++i)
                q[i] = {q[i].x + (q[i + 1].x - q[i].x) * t, q[i].y + (q[i + 1].y - q[i].y) * t};
        return q[0];
    };
    return {std::move(name), path, at};
}

CCurve Arc(std::string name, CVec2 centre, float rx, float ry, float start, float sweep) {
    const CPath path = CPath().ArcTo(centre, rx, ry, start, sweep);
    // The arc as the path keeps it (radii made positive, the sweep held to a turn).
    const CPathPoint c = path.Points()[1], r = path.Points()[2], a = path.Points()[3];
    auto at = [c, r, a](double t) {
        const double angle = a.x + a.y * t;
        return CFlatPoint{c.x + r.x * std::cos(angle), c.y + r.y * std::sin(angle)};
    };
    return {std::move(name), path, at};
}

// Every curve and arc is within the tolerance of its lines: the true curve, sampled densely,
// never strays further from them, and the lines are not much finer than the bound needs.
TEST(Flatten, CurvesAndArcsStayWithinTheTolerance) {
    const CCurve curves[] = {
        Bezier("gentle quad", {{0, 0}, {50, 100}, {100, 0}}),
        Bezier("sharp quad", {{0, 0}, {1000, 0}, {0, 1}}),
        Bezier("quad on a line, turning back", {{0, 0}, {200, 0}, {50, 0}}),
        Bezier("S cubic", {{0, 0}, {100, 200}, {200, -200}, {300, 0}}),
        Bezier("looping cubic", {{0, 0}, {300, 300}, {-200, 300}, {100, 0}}),
        Bezier("cusp cubic", {{0, 0}, {100, 100}, {0, 100}, {100, 0}}),
        Bezier("cubic on a line, turning back", {{0, 0}, {100, 0}, {-50, 0}, {50, 0}}),
        Bezier("large cubic", {{0, 0}, {5000, 3000}, {-2000, 6000}, {4000, -1000}}),
        Bezier("tiny cubic", {{10, 10}, {10.1f, 10.3f}, {10.2f, 9.9f}, {10.3f, 10}}),
        Bezier("far cubic", {{1e6f, 1e6f}, {1e6f + 300, 1e6f}, {1e6f, 1e6f + 300}, {1e6f, 1e6f}}),
        Arc("circle of half a pixel", {5, 5}, 0.5f, 0.5f, 0, 7),
        Arc("circle of 3", {5, 5}, 3, 3, 0, 7),
        Arc("circle of 100", {0, 0}, 100, 100, 0.25f, 7),
        Arc("circle of 3000", {0, 0}, 3000, 3000, 0, -7),
        Arc("flat ellipse", {0, 0}, 300, 20, 0, 7),
        Arc("tall ellipse", {0, 0}, 2, 400, 1, 7),
        Arc("arc backwards across quarters", {10, 10}, 50, 80, 1, -4),
        Arc("short arc", {0, 0}, 200, 200, 0.3f, 0.01f),
        Arc("arc of a huge circle", {0, 0}, 1e5f, 1e5f, -0.5f, 0.05f),
        Arc("ellipse without width", {0, 0}, 0, 50, 0, 7),
    };
    for (const CCurve& curve : curves) {
        SCOPED_TRACE(curve.name);
        const CFlatPath flat = Flat(curve.path);
        ASSERT_EQ(flat.runs.size(), 1u);
        const CFlatPoint* begin = flat.points.data();
        const CFlatPoint* end = begin + flat.runs[0].end;
        constexpr int kSamples = 8000;
        double most = 0;
        for (int i = 0; i <= kSamples; ++i)
            most =
                std::max(most, PolylineDistance(curve.at(double(i) / kSamples), begin, end, false));
        EXPECT_LE(most, kFlattenTolerance);
        // The ends are the curve's own.
        const CFlatPoint first = curve.at(0), last = curve.at(1);
        EXPECT_NEAR(begin->x, first.x, 1e-9 * (1 + std::fabs(first.x)));
        EXPECT_NEAR(begin->y, first.y, 1e-9 * (1 + std::fabs(first.y)));
        EXPECT_NEAR(end[-1].x, last.x, 1e-9 * (1 + std::fabs(last.x)));
        EXPECT_NEAR(end[-1].y, last.y, 1e-9 * (1 + std::fabs(last.y)));
    }
}

// The number of lines follows the bound: a circle of radius r gets about 2π / step of them,
// step = 4 asin(√(tolerance / 2r)), rounded up per piece.
TEST(Flatten, CircleGetsAboutAsManyLinesAsTheBoundNeeds) {
    for (const float r : {2.0f, 10.0f, 100.0f, 1000.0f, 20000.0f}) {
        const CFlatPath flat = Flat(CPath().AddCircle({0, 0}, r));
        const double step = 4 * std::asin(std::sqrt(kFlattenTolerance / (2 * r)));
        const double least = 2 * kPi / step;
        EXPECT_GE(flat.points.size(), least) << r;
        EXPECT_LE(flat.points.size(), 1.15 * least + 9) << r;
    }
}

TEST(Flatten, StraightBezierNeedsOneLine) {
    const CFlatPath flat = Flat(CPath().MoveTo({0, 0}).CubicTo({10, 10}, {20, 20}, {30, 30}));
    EXPECT_EQ(flat.points.size(), 2u);
}

TEST(Flatten, RunsRecordWhetherTheyAreClosed) {
    const CFlatPath flat = Flat(CPath()
                                    .MoveTo({0, 0})
                                    .LineTo({10, 0})
                                    .MoveTo({0, 5})
                                    .QuadTo({5, 10}, {10, 5})
                                    .Close()
                                    .AddRect(0, 0, 5, 5));
    ASSERT_EQ(flat.runs.size(), 3u);
    EXPECT_FALSE(flat.runs[0].closed);
    EXPECT_TRUE(flat.runs[1].closed);
    EXPECT_TRUE(flat.runs[2].closed);
    EXPECT_EQ(flat.runs[0].end, 2u);
    EXPECT_EQ(flat.runs[2].end - flat.runs[1].end, 4u);
}

TEST(Flatten, EmptyAndPointOnlyPaths) {
    EXPECT_TRUE(Flat(CPath()).runs.empty());
    EXPECT_TRUE(Flat(CPath().MoveTo({1, 1})).points.empty());
    EXPECT_TRUE(Flat(CPath().MoveTo({1, 1}).MoveTo({2, 2}).MoveTo({3, 3})).points.empty());
    // A closed point, or a line of length 0, is a run (which a stroke can cap).
    const CFlatPath dot = Flat(CPath().MoveTo({1, 1}).Close());
    ASSERT_EQ(dot.runs.size(), 1u);
    EXPECT_EQ(dot.runs[0].end, 1u);
    EXPECT_TRUE(dot.runs[0].closed);
    // Repeated points are kept, but for a closed run's copy of its start at its end.
    EXPECT_EQ(Flat(CPath().MoveTo({1, 1}).LineTo({1, 1}).LineTo({1, 1})).points.size(), 3u);
    EXPECT_EQ(Flat(CPath().MoveTo({1, 1}).LineTo({1, 1}).LineTo({1, 1}).Close()).points.size(), 2u);
    const CFlatPath triangle =
        Flat(CPath().MoveTo({1, 1}).LineTo({5, 1}).LineTo({5, 5}).LineTo({1, 1}).Close());
    EXPECT_EQ(triangle.points.size(), 3u);
    const CFlatPath circle = Flat(CPath().AddCircle({0, 0}, 10));
    EXPECT_FALSE(circle.points.back().x == circle.points.front().x &&
                 circle.points.back().y == circle.points.front().y);
}

TEST(Flatten, AppendsToWhatIsThere) {
    CFlatPath flat;
    Flatten(CPath().AddRect(0, 0, 1, 1), kAll, flat);
    Flatten(CPath().AddRect(5, 5, 1, 1), kAll, flat);
    ASSERT_EQ(flat.runs.size(), 2u);
    EXPECT_EQ(flat.runs[1].end, 8u);
    EXPECT_EQ(flat.points[4].x, 5);
}

TEST(Flatten, ArcStartingASubPathIsNotPrecededByItsStart) {
    const CFlatPath flat = Flat(CPath().ArcTo({0, 0}, 10, 10, 0.3f, 1));
    ASSERT_GE(flat.points.size(), 2u);
    EXPECT_FALSE(flat.points[0].x == flat.points[1].x && flat.points[0].y == flat.points[1].y);
    // After a line into it, the line to its start is there.
    const CFlatPath joined = Flat(CPath().MoveTo({0, 0}).ArcTo({0, 0}, 10, 10, 0, 1));
    EXPECT_EQ(joined.points[0].x, 0);
    EXPECT_EQ(joined.points[1].x, 10);
    EXPECT_EQ(joined.points[1].y, 0);
}

// A sub-path with any NaN or infinite input is left out whole; the ones around it stay.
TEST(Flatten, NonFiniteSubPathsAreLeftOut) {
    const auto bad = std::vector<std::function<void(CPath&)>>{
        [](CPath& p) {
            p.MoveTo({kNaN, 0}).LineTo({5, 5});
        },
        [](CPath& p) {
            p.MoveTo({0, 0}).LineTo({5, kInf}).LineTo({9, 9});
        },
        [](CPath& p) {
            p.MoveTo({0, 0}).QuadTo({-kInf, 0}, {5, 5});
        },
        [](CPath& p) {
            p.MoveTo({0, 0}).CubicTo({1, 1}, {2, 2}, {kNaN, 3}).LineTo({0, 9});
        },
        [](CPath& p) {
            p.MoveTo({0, 0}).ArcTo({5, 5}, kInf, 5, 0, 1);
        },
        [](CPath& p) {
            p.MoveTo({0, 0}).ArcTo({5, 5}, 5, 5, kNaN, 1);
        },
        [](CPath& p) {
            p.MoveTo({0, 0}).ArcTo({5, 5}, 5, 5, 0, kInf);
        },
        [](CPath& p) {
            p.MoveTo({0, 0}).ArcTo({5, 5}, 5, 5, -kInf, 1);
        },
        [](CPath& p) {
            p.AddCircle({kInf, 0}, 5);
        },
        [](CPath& p) {
            p.AddCircle({0, 0}, kInf);
        },
        [](CPath& p) { p.AddRoundedRect(0, 0, kInf, 5, 2); },
        [](CPath& p) {
            p.AddPie({0, 0}, 5, 0, kNaN);
        },
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        CPath path;
        path.MoveTo({100, 100}).LineTo({110, 100}).LineTo({110, 110});
        bad[i](path);
        path.AddRect(200, 200, 10, 10);
        const CFlatPath flat = Flat(path);
        ASSERT_EQ(flat.runs.size(), 2u) << "case " << i;
        EXPECT_EQ(flat.runs[0].end, 3u) << "case " << i;
        EXPECT_EQ(flat.runs[1].end, 7u) << "case " << i;
        EXPECT_EQ(flat.points[3].x, 200) << "case " << i;
        for (const CFlatPoint p : flat.points) EXPECT_TRUE(std::isfinite(p.x + p.y));
    }
}

// A piece wholly on one side outside the region becomes its chord (an arc: one chord for each
// piece between the quarter turns it passes).
TEST(Flatten, CurvesOutsideTheRegionBecomeChords) {
    const CFlatBox region{0, 0, 100, 100};
    struct {
        CPath path;
        size_t points;
    } const sides[] = {
        {CPath().MoveTo({-50, 0}).QuadTo({-10, 50}, {-50, 100}), 2},                // left
        {CPath().MoveTo({150, -500}).CubicTo({100, 0}, {300, 0}, {150, 500}), 2},   // right, on it
        {CPath().MoveTo({-500, -10}).CubicTo({0, -300}, {300, 0}, {600, -10}), 2},  // above, on it
        {CPath().MoveTo({-500, 110}).QuadTo({50, 300}, {600, 110}), 2},             // below
        {CPath().ArcTo({50, -1000}, 900, 900, 0.1f, 3), 3},                         // above
        {CPath().ArcTo({-100, 50}, 50, 500, -1, 2), 3},                             // left
        {CPath().ArcTo({-100, 50}, 50, 500, 0.1f, 1), 2},
    };
    for (const auto& side : sides) {
        EXPECT_EQ(Flat(side.path, region).points.size(), side.points);
        EXPECT_GT(Flat(side.path).points.size(), 8u);  // but finely cut where it can be seen
    }
    // A curve round the region's corner, never on one side, is halved until its pieces are.
    const CFlatPath corner =
        Flat(CPath().MoveTo({-500, 50}).QuadTo({-500, -500}, {50, -500}), region);
    EXPECT_LE(corner.points.size(), 12u);
    EXPECT_GT(Flat(CPath().MoveTo({-500, 50}).QuadTo({-500, -500}, {50, -500})).points.size(), 30u);
}

// The winding number of the closed runs of flat at p.
int Winding(const CFlatPath& flat, CFlatPoint p) {
    int winding = 0;
    size_t begin = 0;
    for (const CFlatRun& run : flat.runs) {
        for (size_t i = begin; i < run.end; ++i) {
            const CFlatPoint a = flat.points[i];
            const CFlatPoint b = flat.points[i + 1 < run.end ? i + 1 : begin];
            if ((a.y <= p.y) != (b.y <= p.y)) {
                const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
                if (x > p.x) winding += b.y > a.y ? 1 : -1;
            }
        }
        begin = run.end;
    }
    return winding;
}

// Making chords outside changes nothing inside: the winding at every point of the region is
// what the whole flattening gives (the pieces kept are cut as it cuts them).
TEST(Flatten, ChordsLeaveTheWindingInsideTheRegion) {
    const CFlatBox region{380, -60, 620, 60};
    struct {
        const char* name;
        CPath path;
    } const cases[] = {
        {"circle", CPath().AddCircle({0, 0}, 500)},
        {"ring", CPath().AddRing({0, 0}, 450, 550)},
        {"cubic blob", CPath()
                           .MoveTo({500, -400})
                           .CubicTo({-900, -900}, {-900, 900}, {500, 400})
                           .CubicTo({700, 200}, {300, -200}, {500, -400})},
        {"rounded rect", CPath().AddRoundedRect(-200, -300, 700, 340, 150)},
        {"circle crossing three sides", CPath().AddCircle({500, 0}, 100)},
        {"huge circle just inside the left side", CPath().AddCircle({100381, 0}, 100000)},
        {"huge circle just inside the bottom", CPath().AddCircle({500, -99941}, 100000)},
        {"ellipse near every side", CPath().AddEllipse({500, 0}, 119, 59)},
        {"bumps just across every side", CPath()
                                             .MoveTo({370, -20})
                                             .LineTo({379, -20})
                                             .QuadTo({382, 0}, {379, 20})
                                             .LineTo({370, 20})
                                             .Close()
                                             .MoveTo({630, -20})
                                             .LineTo({621, -20})
                                             .QuadTo({618, 0}, {621, 20})
                                             .LineTo({630, 20})
                                             .Close()
                                             .MoveTo({450, -70})
                                             .LineTo({450, -61})
                                             .QuadTo({500, -58}, {550, -61})
                                             .LineTo({550, -70})
                                             .Close()
                                             .MoveTo({450, 70})
                                             .LineTo({450, 61})
                                             .QuadTo({500, 58}, {550, 61})
                                             .LineTo({550, 70})
                                             .Close()},
        {"quads near every side", CPath()
                                      .MoveTo({381, 0})
                                      .QuadTo({381, -59}, {500, -59})
                                      .QuadTo({619, -59}, {619, 0})
                                      .QuadTo({619, 59}, {500, 59})
                                      .QuadTo({381, 59}, {381, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CFlatPath near = Flat(c.path, region);
        const CFlatPath whole = Flat(c.path);
        EXPECT_LE(near.points.size(), whole.points.size());
        for (double y = region.y0 + 0.37; y < region.y1; y += 1.3) {
            for (double x = region.x0 + 0.21; x < region.x1; x += 1.7) {
                const CFlatPoint p{x, y};
                ASSERT_EQ(Winding(near, p), Winding(whole, p)) << x << ", " << y;
            }
        }
    }
}

// The pieces that are not made chords are cut as the whole flattening cuts them, so a fill
// through a clip (which flattens for the clip alone) puts down every pixel inside it exactly
// as the fill of the whole flattening does.
TEST(Flatten, FillThroughAClipIsTheWholeFlatteningsFill) {
    struct {
        const char* name;
        CPath path;
    } const cases[] = {
        {"circle", CPath().AddCircle({-400, 20}, 450)},
        {"huge circle", CPath().AddCircle({-99950, 30}, 100000)},
        {"ring", CPath().AddRing({30, 20}, 28, 300)},
        {"cubics", CPath()
                       .MoveTo({-900, -900})
                       .CubicTo({3000, -200}, {-2000, 300}, {60, 1500})
                       .QuadTo({-5000, 40}, {-900, -900})},
        {"rounded rect", CPath().AddRoundedRect(-300, 7.3f, 345.5f, 900, 40)},
        {"pie", CPath().AddPie({20, 20}, 1000, 0.3f, 2.1f)},
    };
    for (const auto& c : cases) {
        for (const CFillRule rule : {CFillRule::kNonZero, CFillRule::kEvenOdd}) {
            SCOPED_TRACE(c.name);
            CImage clipped, whole;
            ASSERT_TRUE(clipped.Create(64, 48));
            ASSERT_TRUE(whole.Create(64, 48));
            clipped.Clear({0, 0, 0, 255});
            whole.Clear({0, 0, 0, 255});
            clipped.SetClip(3, 2, 50, 40);
            whole.SetClip(3, 2, 50, 40);
            const CColor white{255, 255, 255, 255};
            clipped.FillPath(c.path, rule, white);
            CFlatPath flat;
            Flatten(c.path, kAll, flat);
            FillFlatPath(CPixelSink(whole), flat, rule, white);
            int lit = 0;
            for (int y = 0; y < 48; ++y) {
                for (int x = 0; x < 64; ++x) {
                    const CColor a = clipped.GetPixel(x, y), b = whole.GetPixel(x, y);
                    ASSERT_EQ(a.r, b.r) << x << ", " << y;
                    lit += a.r != 0;
                }
            }
            EXPECT_GT(lit, 0);
            clipped.Destroy();
            whole.Destroy();
        }
    }
}

// Far outside, any curve costs a few points per halving, whatever its size.
TEST(Flatten, HugeCurvesStayCheap) {
    const CFlatBox region{-50, -50, 50, 50};
    struct {
        const char* name;
        CPath path;
        size_t most;
    } const cases[] = {
        {"circle of radius 1e30 through the region", CPath().AddCircle({-1e30f, 0}, 1e30f), 400},
        {"arc of radius 1e30 touching it",
         CPath().ArcTo({0, 1e30f}, 1e30f, 1e30f, -kPi / 2 - 0.1f, 0.2f), 400},
        {"circle of radius 1e30 round it", CPath().AddCircle({0, 0}, 1e30f), 50},
        {"cubic with controls at 1e30",
         CPath().MoveTo({0, 0}).CubicTo({1e30f, 1e30f}, {-1e30f, 1e30f}, {40, 0}), 400},
        {"cubic with controls at the largest float",
         CPath()
             .MoveTo({-FLT_MAX, 0})
             .CubicTo({FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX}, {FLT_MAX, 0}),
         400},
        {"quad far away", CPath().MoveTo({1e20f, 1e20f}).QuadTo({-1e25f, 3e25f}, {1e22f, -1e20f}),
         100},
        {"ellipse of the largest radii", CPath().AddEllipse({0, 0}, FLT_MAX, FLT_MAX), 50},
    };
    for (const auto& c : cases) {
        const CFlatPath flat = Flat(c.path, region);
        EXPECT_LE(flat.points.size(), c.most) << c.name;
        for (const CFlatPoint p : flat.points) ASSERT_TRUE(std::isfinite(p.x + p.y)) << c.name;
    }
}

// The visible part of a huge circle is still its curve there: the circle of radius 1e30 about
// (−1e30, 0) is the line x = 0 within the region, and the arc about (0, 1e30) the line y = 0.
TEST(Flatten, HugeCircleIsExactWhereItCanBeSeen) {
    const CFlatBox region{-50, -50, 50, 50};
    const CFlatPath circle = Flat(CPath().AddCircle({-1e30f, 0}, 1e30f), region);
    const CFlatPath arc =
        Flat(CPath().ArcTo({0, 1e30f}, 1e30f, 1e30f, -kPi / 2 - 0.1f, 0.2f), region);
    const CFlatPoint* cb = circle.points.data();
    const CFlatPoint* ab = arc.points.data();
    for (double s = -50; s <= 50; s += 0.25) {
        EXPECT_LE(PolylineDistance({0, s}, cb, cb + circle.points.size(), true), kFlattenTolerance);
        EXPECT_LE(PolylineDistance({s, 0}, ab, ab + arc.points.size(), false), kFlattenTolerance);
    }
}

// Very flat huge ellipses touching the region, whose points double arithmetic cannot tell apart
// near it, and curves that are straight lines however far they run: each costs a handful of
// points, and whatever the input no curve or arc adds more than 2^16 + 96.
TEST(Flatten, FlatHugeCurvesStayCheap) {
    const CFlatBox region{-1, -1, 17, 17};
    struct {
        const char* name;
        CPath path;
        size_t most;
    } const cases[] = {
        {"ellipse of radii 3e38 and 1/16 touching the region",
         CPath().ArcTo({-0x1.c363ccp+127f, 0x1.2fep+1f}, 0x1.c363ccp+127f, 0x1.1p-4f, 0,
                       6.2831853f),
         400},
        {"ellipse of radii (largest float, 5.75) through the region",
         CPath().AddEllipse({-FLT_MAX, 8}, FLT_MAX, 5.75f), 400},
        {"ellipse of radii (5.75, largest float) through the region",
         CPath().AddEllipse({8, FLT_MAX}, 5.75f, FLT_MAX), 400},
        {"quad whose control point is its start, to the largest float",
         CPath().MoveTo({4, 4}).QuadTo({4, 4}, {-FLT_MAX, -FLT_MAX}), 4},
        {"cubic along one line to the largest float",
         CPath().MoveTo({4, 4}).CubicTo({4, 4}, {FLT_MAX, 4}, {-FLT_MAX, 4}), 4},
    };
    for (const auto& c : cases) {
        const CFlatPath flat = Flat(c.path, region);
        EXPECT_LE(flat.points.size(), c.most) << c.name;
        for (const CFlatPoint p : flat.points) ASSERT_TRUE(std::isfinite(p.x + p.y)) << c.name;
    }
    // A region so wide that a huge circle would need more: the budget holds it.
    const CFlatPath wide = Flat(CPath().AddCircle({0, 0}, 1e15f), {-1e16, -1e16, 1e16, 1e16});
    EXPECT_LE(wide.points.size(), 4 * ((size_t(1) << 16) + 96) + 1);
}

// Where the ellipse of radii 3e38 and 0x1.1p-4 about (−3e38, 2.37) can be seen, it is a
// needle of height ry √(2 |x| / rx) < 1e-20 along y = 2.37 for −1 ≤ x ≤ 0: its flattening
// stays within the tolerance of that, and comes nowhere near x > 0.
TEST(Flatten, FlatHugeEllipseStaysItsCurveWhereItCanBeSeen) {
    const CFlatBox region{-1, -1, 17, 17};
    const CFlatPath flat = Flat(
        CPath().ArcTo({-0x1.c363ccp+127f, 0x1.2fep+1f}, 0x1.c363ccp+127f, 0x1.1p-4f, 0, 6.2831853f),
        region);
    ASSERT_FALSE(flat.points.empty());
    const CFlatPoint* b = flat.points.data();
    const CFlatPoint* e = b + flat.points.size();
    const double cy = 0x1.2fep+1;
    for (double x = -1; x <= 0; x += 1.0 / 64)
        EXPECT_LE(PolylineDistance({x, cy}, b, e, true), kFlattenTolerance) << x;
    for (const CFlatPoint* p = b; p < e; ++p) {
        EXPECT_LE(p->x, 0);
        if (p->x >= -1) {
            EXPECT_NEAR(p->y, cy, kFlattenTolerance);
        }
    }
}
}  // namespace
