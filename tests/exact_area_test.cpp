// The exact reference of the anti-aliased fill held to areas worked out by hand, so that the
// comparisons against it prove something.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "exact_area.h"

namespace {

using Runs = std::vector<std::vector<CVec2>>;

TEST(ExactSnap, RoundsToTheNearestGridStepTiesToEven) {
    struct Case {
        double v;
        long numerator;  // of the result in 1/256 pixel
    };
    const Case cases[] = {
        {0, 0},          {1, 256},           {0.5 / 256, 0},     {1.5 / 256, 2},
        {2.5 / 256, 2},  {-0.5 / 256, 0},    {-1.5 / 256, -2},   {0.51 / 256, 1},
        {0.49 / 256, 0}, {3.75, 960},        {-7.25 / 256, -7},  {1e-45, 0},
        {-1e-300, 0},    {100.5 / 256, 100}, {101.5 / 256, 102},
    };
    for (const Case& c : cases) EXPECT_EQ(ExactSnap(c.v), mpq_class(c.numerator) / 256) << c.v;
    // Large values are already whole numbers of steps, kept exactly.
    EXPECT_EQ(ExactSnap(1e30), mpq_class(1e30));
    EXPECT_EQ(ExactSnap(-FLT_MAX), mpq_class(-static_cast<double>(FLT_MAX)));
}

TEST(ExactCoverage, UnitSquaresAreWholePixels) {
    const Runs square = {{{1, 1}, {2, 1}, {2, 2}, {1, 2}}};
    std::vector<uint8_t> expected(16, 0);
    expected[1 + 1 * 4] = 255;
    EXPECT_EQ(ExactCoverage(square, CFillRule::kNonZero, 4, 4), expected);
    EXPECT_EQ(ExactCoverage(square, CFillRule::kEvenOdd, 4, 4), expected);
    // The other way round: the same coverage, the opposite integral.
    const Runs reversed = {{{1, 2}, {2, 2}, {2, 1}, {1, 1}}};
    EXPECT_EQ(ExactCoverage(reversed, CFillRule::kNonZero, 4, 4), expected);
    std::vector<ExactPolygon> polygons(2);
    for (const CVec2& p : square[0]) polygons[0].push_back({ExactSnap(p.x), ExactSnap(p.y)});
    for (const CVec2& p : reversed[0]) polygons[1].push_back({ExactSnap(p.x), ExactSnap(p.y)});
    EXPECT_EQ(ExactWindingIntegrals({polygons[0]}, 4, 4)[5], 1);
    EXPECT_EQ(ExactWindingIntegrals({polygons[1]}, 4, 4)[5], -1);
    EXPECT_EQ(ExactWindingIntegrals(polygons, 4, 4)[5], 0);
}

TEST(ExactCoverage, HalfPixelRectanglesRoundHalfUp) {
    // Columns 0 … 0.5 over three rows: 127.5 + ½ gives 128 in each pixel of column 0.
    const Runs half = {{{0, 0}, {0.5f, 0}, {0.5f, 3}, {0, 3}}};
    EXPECT_EQ(ExactCoverage(half, CFillRule::kNonZero, 2, 3),
              (std::vector<uint8_t>{128, 0, 128, 0, 128, 0}));
    // 0.25 … 2.75 across: 191.25 → 191 at either end, 255 between.
    const Runs wide = {{{0.25f, 0}, {2.75f, 0}, {2.75f, 1}, {0.25f, 1}}};
    EXPECT_EQ(ExactCoverage(wide, CFillRule::kNonZero, 3, 1),
              (std::vector<uint8_t>{191, 255, 191}));
    // One grid step by one pixel: 255 / 256 → 1; by half a step it snaps to nothing.
    const Runs step = {{{0, 0}, {1.0f / 256, 0}, {1.0f / 256, 1}, {0, 1}}};
    EXPECT_EQ(ExactCoverage(step, CFillRule::kNonZero, 1, 1), (std::vector<uint8_t>{1}));
    const Runs below = {{{0, 0}, {0.5f / 256, 0}, {0.5f / 256, 1}, {0, 1}}};
    EXPECT_EQ(ExactCoverage(below, CFillRule::kNonZero, 1, 1), (std::vector<uint8_t>{0}));
}

TEST(ExactCoverage, TrianglesByHand) {
    // Legs of two pixels: the corner pixel whole, the two beside it half, the far one empty.
    const Runs corner = {{{0, 0}, {2, 0}, {0, 2}}};
    EXPECT_EQ(ExactCoverage(corner, CFillRule::kEvenOdd, 2, 2),
              (std::vector<uint8_t>{255, 128, 128, 0}));
    // The triangle (0, 0), (3, 0), (0, 1) over three pixels: 5/6, 1/2 and 1/6 of each,
    // 212.5 → 213, 127.5 → 128, 42.5 → 43.
    const Runs thin = {{{0, 0}, {3, 0}, {0, 1}}};
    EXPECT_EQ(ExactCoverage(thin, CFillRule::kNonZero, 3, 1), (std::vector<uint8_t>{213, 128, 43}));
    // The triangle (0, 0), (1, 0), (0, 1) moved a quarter in: the pixel holds 1/2 − 1/32 …
    const Runs moved = {{{0.25f, 0}, {1.25f, 0}, {0.25f, 1}}};
    // pixel 0: 1/2 − (1/4)²/2 = 15/32 → 119.53 → 120; pixel 1: 1/32 → 7.97 → 8.
    EXPECT_EQ(ExactCoverage(moved, CFillRule::kNonZero, 2, 1), (std::vector<uint8_t>{120, 8}));
}

TEST(ExactCoverage, OverlapsFoldByTheRule) {
    // A half-pixel rectangle three times over: the integral is 3/2, non-zero clamps it at 1,
    // even-odd takes its distance to 2.
    const std::vector<CVec2> half = {{0, 0}, {0.5f, 0}, {0.5f, 1}, {0, 1}};
    const Runs thrice = {half, half, half};
    EXPECT_EQ(ExactCoverage(thrice, CFillRule::kNonZero, 1, 1), (std::vector<uint8_t>{255}));
    EXPECT_EQ(ExactCoverage(thrice, CFillRule::kEvenOdd, 1, 1), (std::vector<uint8_t>{128}));
    // The whole pixel twice: non-zero covers it, even-odd leaves it empty.
    const std::vector<CVec2> whole = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_EQ(ExactCoverage(Runs{whole, whole}, CFillRule::kNonZero, 1, 1),
              (std::vector<uint8_t>{255}));
    EXPECT_EQ(ExactCoverage(Runs{whole, whole}, CFillRule::kEvenOdd, 1, 1),
              (std::vector<uint8_t>{0}));
    // A bow tie through the pixel centre: two triangles of opposite winding, each a quarter.
    const Runs bowTie = {{{0, 0}, {1, 1}, {1, 0}, {0, 1}}};
    EXPECT_EQ(ExactWindingIntegrals({{{0, 0}, {1, 1}, {1, 0}, {0, 1}}}, 1, 1)[0], 0);
    EXPECT_EQ(ExactCoverage(bowTie, CFillRule::kNonZero, 1, 1), (std::vector<uint8_t>{0}));
}

TEST(ExactCoverage, NonFiniteRunsAreLeftOutAndFarOnesReachIn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<CVec2> pixel = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Runs runs = {{{0, 0}, {nan, 0}, {0, 1}}, pixel, {{-inf, 0}, {2, 0}, {2, 2}}};
    EXPECT_EQ(ExactCoverage(runs, CFillRule::kNonZero, 2, 1), (std::vector<uint8_t>{255, 0}));
    // A triangle from the far ends of the float range covers the surface whole.
    const Runs huge = {{{-FLT_MAX, -FLT_MAX}, {FLT_MAX, -FLT_MAX}, {0, FLT_MAX}}};
    EXPECT_EQ(ExactCoverage(huge, CFillRule::kEvenOdd, 3, 2), std::vector<uint8_t>(6, 255));
    // A triangle reaching 1e30 down and left: in the surface, the half pixel right of the
    // diagonal x = 1 − y in the top-left pixel and the whole pixel below it.
    const Runs steep = {{{1, 0}, {1, 1e30f}, {-1e30f, 1e30f}}};
    EXPECT_EQ(ExactCoverage(steep, CFillRule::kNonZero, 2, 2),
              (std::vector<uint8_t>{128, 0, 255, 0}));
}

TEST(ExactCoverage, FlatPathsAreSnappedAndClosedLikeFloatRuns) {
    CFlatPath path;
    path.points = {{0.25, 0},
                   {1.75, 0},
                   {1.75, 1},
                   {0.25, 1},  // an open run, closed all the same
                   {0.5, 0},
                   {1.0 + 1.0 / 512, 0},
                   {1.0 + 1.0 / 512, 1},
                   {0.5, 1}};
    path.runs = {{4, false}, {8, true}};
    const Runs runs = {{{0.25f, 0}, {1.75f, 0}, {1.75f, 1}, {0.25f, 1}},
                       {{0.5f, 0}, {1 + 1.0f / 512, 0}, {1 + 1.0f / 512, 1}, {0.5f, 1}}};
    for (CFillRule rule : {CFillRule::kNonZero, CFillRule::kEvenOdd})
        EXPECT_EQ(ExactCoverage(path, rule, 2, 1), ExactCoverage(runs, rule, 2, 1));
    // kNonZero: the first pixel 3/4 + the second run's share, clamped. 1 + 1/512 snaps to 1 (a
    // tie, to the even step): the second run is 1/2 … 1. kEvenOdd folds the integral 5/4 to
    // 3/4, not the area of odd winding (1/4): the rule is the integral's.
    EXPECT_EQ(ExactCoverage(path, CFillRule::kNonZero, 2, 1), (std::vector<uint8_t>{255, 191}));
    EXPECT_EQ(ExactCoverage(path, CFillRule::kEvenOdd, 2, 1), (std::vector<uint8_t>{191, 191}));
    // A non-finite point leaves its run out.
    path.points[5].x = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ExactCoverage(path, CFillRule::kNonZero, 2, 1), (std::vector<uint8_t>{191, 191}));
}

}  // namespace
