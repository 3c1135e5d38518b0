#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <kestrova/raster/collide.h>
#include <kestrova/raster/surface.h>

#include "random_coordinate.h"
#include "reference_circle.h"
#include "reference_fill.h"

namespace {

struct Circle {
    int cx, cy, r;
};

std::string Named(Circle c) {
    return "circle(" + std::to_string(c.cx) + ", " + std::to_string(c.cy) + ", " +
           std::to_string(c.r) + ")";
}

std::string Named(CRect r) {
    return "rect{" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) +
           ", " + std::to_string(r.h) + "}";
}

// Whether the two pixel sets share a pixel, by trying every pixel of the first's bounding box.
bool CirclesShareByPixels(Circle a, Circle b) {
    if (a.r < 0) return false;
    for (long long y = -a.r; y <= a.r; ++y)
        for (long long x = -a.r; x <= a.r; ++x)
            if (InCircle(a.cx + x, a.cy + y, a.cx, a.cy, a.r) &&
                InCircle(a.cx + x, a.cy + y, b.cx, b.cy, b.r))
                return true;
    return false;
}

bool CircleAndRectShareByPixels(Circle c, CRect r) {
    for (long long y = r.y; y < static_cast<long long>(r.y) + r.h; ++y)
        for (long long x = r.x; x < static_cast<long long>(r.x) + r.w; ++x)
            if (InCircle(x, y, c.cx, c.cy, c.r)) return true;
    return false;
}

// Every circle of radius −1 … 5 with its centre in −1 … 4 against every pixel and every
// rectangle with its corner in −4 … 6 and its size in −1 … 4; then the same moved to either end
// of the int range, where the answers must not change.
TEST(Collide, CircleAndRectangleAgreeWithTheirPixels) {
    for (int by : {0, INT_MAX - 12, INT_MIN + 12}) {
        for (int r = -1; r <= 5; ++r)
            for (int cy = -1; cy <= 4; ++cy)
                for (int cx = -1; cx <= 4; ++cx) {
                    const Circle c{cx, cy, r};
                    const Circle moved{cx + by, cy + by, r};
                    for (int y = -4; y <= 6; ++y)
                        for (int x = -4; x <= 6; ++x) {
                            ASSERT_EQ(CircleContains(moved.cx, moved.cy, r, x + by, y + by),
                                      InCircle(x, y, cx, cy, r))
                                << Named(moved) << " at " << x + by << ", " << y + by;
                            for (int h = -1; h <= 4; ++h)
                                for (int w = -1; w <= 4; ++w) {
                                    const CRect rect{x + by, y + by, w, h};
                                    ASSERT_EQ(CircleIntersectsRect(moved.cx, moved.cy, r, rect),
                                              CircleAndRectShareByPixels(c, CRect{x, y, w, h}))
                                        << Named(moved) << " and " << Named(rect);
                                }
                        }
                }
    }
}

// Radius INT_MAX and rectangles reaching to the ends of the int range. A rectangle wholly in
// one quadrant of the centre meets the circle exactly when its nearest corner is inside.
TEST(Collide, HugeCircleAndRectangleAreExact) {
    constexpr int r = INT_MAX;
    EXPECT_TRUE(CircleIntersectsRect(0, 0, r, CRect{INT_MAX, 0, INT_MAX, 1}));  // dx = r
    EXPECT_TRUE(CircleIntersectsRect(0, 0, r, CRect{INT_MIN + 1, -5, 1, 10}));
    EXPECT_FALSE(CircleIntersectsRect(0, 0, r, CRect{INT_MIN, 0, 1, 1}));  // dx = r + 1
    EXPECT_FALSE(CircleIntersectsRect(0, 0, r, CRect{INT_MAX, INT_MAX, 1, 1}));
    EXPECT_FALSE(CircleIntersectsRect(INT_MIN, INT_MIN, r, CRect{INT_MAX, INT_MAX, 5, 5}));
    EXPECT_TRUE(CircleIntersectsRect(INT_MIN, INT_MIN, r, CRect{INT_MIN, -1, 1, 1}));  // dy = r
    EXPECT_FALSE(CircleIntersectsRect(INT_MIN, INT_MIN, r, CRect{INT_MIN, 0, 1, 1}));
    EXPECT_TRUE(CircleIntersectsRect(5, 5, r, CRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}));
    EXPECT_FALSE(CircleIntersectsRect(5, 5, r, CRect{INT_MIN, INT_MIN, INT_MAX, 0}));
    // Rectangles running right and up from a corner near the circle's edge, up and right
    // of the centre: the corner is their nearest pixel.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        const int cx = std::uniform_int_distribution<int>(-1000, 1000)(random), cy = -cx;
        const long long k = std::uniform_int_distribution<long long>(0, INT_MAX - 1000)(random);
        const double rise = std::sqrt(static_cast<double>(r) * (r + 1.0) - 1.0 * k * k);
        const long long x = cx + k;
        const long long y = std::max<long long>(
            INT_MIN, cy - std::llround(rise) + std::uniform_int_distribution<int>(-2, 2)(random));
        const CRect rect{static_cast<int>(x), INT_MIN,
                         static_cast<int>(std::min<long long>(INT_MAX, INT_MAX - x + 1)),
                         static_cast<int>(y - INT_MIN + 1)};
        ASSERT_EQ(CircleIntersectsRect(cx, cy, r, rect), InCircle(x, y, cx, cy, r))
            << Named(Circle{cx, cy, r}) << " and " << Named(rect);
    }
}

// Every pair of circles of radius −1 … 6 whose centres lie up to 14 apart on each axis, and the
// same pairs moved to either end of the int range.
TEST(Collide, SmallCirclesAgreeWithTheirPixels) {
    int met = 0, missed = 0;
    for (int by : {0, INT_MAX - 20, INT_MIN + 20}) {
        for (int r0 = -1; r0 <= 6; ++r0)
            for (int r1 = -1; r1 <= 6; ++r1)
                for (int dy = -14; dy <= 14; ++dy)
                    for (int dx = -14; dx <= 14; ++dx) {
                        const Circle a{3, -2, r0}, b{3 + dx, -2 + dy, r1};
                        const bool expected = CirclesShareByPixels(a, b);
                        (expected ? met : missed) += 1;
                        const Circle ma{a.cx + by, a.cy + by, r0}, mb{b.cx + by, b.cy + by, r1};
                        ASSERT_EQ(CirclesIntersect(ma.cx, ma.cy, r0, mb.cx, mb.cy, r1), expected)
                            << Named(ma) << " and " << Named(mb);
                        ASSERT_EQ(CirclesIntersect(mb.cx, mb.cy, r1, ma.cx, ma.cy, r0), expected)
                            << Named(mb) << " and " << Named(ma);
                    }
    }
    EXPECT_GT(met, 10000);
    EXPECT_GT(missed, 10000);
}

// Large circles that only just meet or only just miss, in every direction: their discs
// overlap by less than two pixels or miss by as little, so whether their pixels meet turns on
// the lattice along a lens hundreds of pixels long.
TEST(Collide, LargeCirclesThatBarelyTouchAgreeWithTheirRows) {
    std::mt19937 random(11);
    int met = 0, missed = 0;
    for (int i = 0; i < 1000; ++i) {
        const int r0 = std::uniform_int_distribution<int>(1, 20000)(random);
        const int r1 = std::uniform_int_distribution<int>(0, 20000)(random);
        const double angle = std::uniform_real_distribution<double>(0, 6.2831853)(random);
        const double reach = std::sqrt(r0 * (r0 + 1.0)) + std::sqrt(r1 * (r1 + 1.0)) +
                             std::uniform_real_distribution<double>(-1.5, 0.5)(random);
        const Circle a{std::uniform_int_distribution<int>(-1000, 1000)(random), 0, r0};
        const Circle b{a.cx + static_cast<int>(std::lround(reach * std::cos(angle))),
                       static_cast<int>(std::lround(reach * std::sin(angle))), r1};
        const bool expected = CirclesShareARow(a.cx, a.cy, a.r, b.cx, b.cy, b.r);
        (expected ? met : missed) += 1;
        ASSERT_EQ(CirclesIntersect(a.cx, a.cy, a.r, b.cx, b.cy, b.r), expected)
            << Named(a) << " and " << Named(b);
    }
    EXPECT_GT(met, 40);
    EXPECT_GT(missed, 40);
}

struct CirclePair {
    const char* name;
    Circle a, b;
    bool meet;
};

// Pairs at the ends of the int range, each answer worked out by hand: on the centres' row
// the runs are cx ± r, the widest either circle has.
const CirclePair kExtremePairs[] = {
    {"RunsEndSideBySide", {INT_MIN, 0, INT_MAX}, {INT_MAX, 0, INT_MAX}, false},  // −1 | 0
    {"RunsShareColumnZero", {INT_MIN + 1, 0, INT_MAX}, {INT_MAX, 0, INT_MAX}, true},
    {"ColumnsEndSideBySide", {7, INT_MIN, INT_MAX}, {7, INT_MAX, INT_MAX}, false},
    {"ColumnsShareRowZero", {-7, INT_MIN + 1, INT_MAX}, {-7, INT_MAX, INT_MAX}, true},
    {"OppositeCorners", {INT_MIN, INT_MIN, INT_MAX}, {INT_MAX, INT_MAX, INT_MAX}, false},
    {"HugeHoldsTheOtherCentre", {0, 0, INT_MAX}, {INT_MAX, 0, 0}, true},
    {"HugeJustMissesAPixel", {INT_MIN, 0, INT_MAX}, {INT_MAX, 0, 0}, false},
    {"HugeAndTinyDiagonal", {0, 0, INT_MAX}, {INT_MAX, INT_MAX, 0}, false},
    {"OnePixelEach", {INT_MAX, INT_MIN, 0}, {INT_MAX, INT_MIN, 0}, true},
    {"NeighbourPixels", {INT_MAX, INT_MIN, 0}, {INT_MAX - 1, INT_MIN, 0}, false},
    {"DiagonalNeighbourInASquare", {0, 0, 0}, {1, 1, 1}, true},  // r = 1 is a 3 × 3 square
    {"NegativeRadius", {0, 0, -1}, {0, 0, 5}, false},
    {"BothNegative", {0, 0, INT_MIN}, {0, 0, INT_MIN}, false},
};

TEST(Collide, ExtremeCirclePairsAreExact) {
    for (const CirclePair& p : kExtremePairs) {
        EXPECT_EQ(CirclesIntersect(p.a.cx, p.a.cy, p.a.r, p.b.cx, p.b.cy, p.b.r), p.meet) << p.name;
        EXPECT_EQ(CirclesIntersect(p.b.cx, p.b.cy, p.b.r, p.a.cx, p.a.cy, p.a.r), p.meet) << p.name;
    }
}

// PolygonContains against FillPolygon's own pixels for random polygons about a small surface,
// under both rules, and against the rule's reference for far-flung ones.
TEST(Collide, PolygonContainsThePixelsFillPolygonLights) {
    constexpr int kSize = 24;
    std::vector<CColor> pixels(kSize * kSize);
    CSurface surface;
    surface.width = surface.height = kSize;
    surface.pixels = pixels.data();
    std::mt19937 random(5);
    for (int i = 0; i < 600; ++i) {
        const int count = std::uniform_int_distribution<int>(3, 9)(random);
        std::vector<CPoint> points(count);
        for (CPoint& p : points)
            p = {std::uniform_int_distribution<int>(-6, kSize + 5)(random),
                 std::uniform_int_distribution<int>(-6, kSize + 5)(random)};
        for (CFillRule rule : {CFillRule::kEvenOdd, CFillRule::kNonZero}) {
            surface.Clear(CColor(0u));
            surface.FillPolygon(points.data(), count, rule, CColor(0xFFFFFFFFu));
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x)
                    ASSERT_EQ(PolygonContains(points.data(), count, rule, x, y),
                              pixels[y * kSize + x] == CColor(0xFFFFFFFFu))
                        << "polygon " << i << " at " << x << ", " << y;
        }
    }
    for (int i = 0; i < 20000; ++i) {
        const int count = std::uniform_int_distribution<int>(3, 7)(random);
        std::vector<CPoint> points(count);
        for (CPoint& p : points) p = {RandomCoordinate(random, 64), RandomCoordinate(random, 64)};
        // Half of the rows through a vertex, where edges start and end.
        const int x = RandomCoordinate(random, 64);
        const int y = i % 2 ? points[i % count].y : RandomCoordinate(random, 64);
        for (CFillRule rule : {CFillRule::kEvenOdd, CFillRule::kNonZero})
            ASSERT_EQ(PolygonContains(points.data(), count, rule, x, y),
                      InPolygon(points.data(), count, rule, x, y))
                << "polygon " << i;
    }
    const CPoint square[] = {
        {INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}};
    EXPECT_TRUE(PolygonContains(square, 4, CFillRule::kNonZero, INT_MIN, INT_MIN));
    EXPECT_TRUE(PolygonContains(square, 4, CFillRule::kEvenOdd, INT_MAX - 1, INT_MAX - 1));
    EXPECT_FALSE(PolygonContains(square, 4, CFillRule::kNonZero, INT_MAX, 0));  // right edge
    EXPECT_FALSE(PolygonContains(square, 4, CFillRule::kNonZero, 0, INT_MAX));  // bottom edge
    EXPECT_FALSE(PolygonContains(square, 2, CFillRule::kNonZero, 0, 0));
    EXPECT_FALSE(PolygonContains(nullptr, 4, CFillRule::kNonZero, 0, 0));
}

}  // namespace
