#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <random>
#include <sstream>
#include <vector>

#include "mask_canvas.h"
#include "random_coordinate.h"
#include "reference_fill.h"
#include "sanitizer.h"

namespace {

using Triangle = std::array<CPoint, 3>;

constexpr int kSize = 8;  // the exhaustive surfaces are kSize × kSize

std::string Describe(const Triangle& t) {
    std::ostringstream out;
    out << "FillTriangle(" << t[0].x << ", " << t[0].y << ", " << t[1].x << ", " << t[1].y << ", "
        << t[2].x << ", " << t[2].y << ")";
    return out.str();
}

Mask Reference(const Triangle& t, int width = kSize, int height = kSize) {
    return MaskOf(width, height, [&](int x, int y) { return InTriangle(t[0], t[1], t[2], x, y); });
}

void Fill(MaskCanvas& canvas, const Triangle& t, CColor color) {
    canvas.screen.FillTriangle(t[0].x, t[0].y, t[1].x, t[1].y, t[2].x, t[2].y, color);
}

// Draws t under clip with the write tally and says what differs from expected, or nothing.
std::string Check(MaskCanvas& canvas, const Triangle& t, const ClipCase& clip, Mask expected) {
    canvas.Reset(clip, CBlend::kAdd);
    Fill(canvas, t, Canvas::kTally);
    if (canvas.Holds(expected, Canvas::kTally)) return {};
    return Describe(t) + " under clip " + clip.name + " ('-' missing, '+' extra or twice):\n" +
           Picture(expected, canvas.Drawn(), canvas.screen.width, canvas.screen.height);
}

// The triangles of the table, with their pixels listed by hand from the rule.
struct Listed {
    const char* name;
    friend void PrintTo(const Listed& c, std::ostream* os) { *os << c.name; }
    Triangle t;
    std::vector<Pixel> pixels;
};

const Listed kListed[] = {
    // Top edge lit, the hypotenuse (a right edge) not: 4 + 3 + 2 + 1 pixels.
    {"FlatTop",
     {{{0, 0}, {4, 0}, {0, 4}}},
     {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {0, 3}}},
    // The bottom edge and the right edge x = 4 are unlit, the left edge (the hypotenuse) lit.
    {"FlatBottom", {{{4, 0}, {4, 4}, {0, 4}}}, {{3, 1}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}},
    // A vertex exactly on a pixel is lit only where both its edges are top or left.
    {"PointingDown", {{{0, 0}, {4, 0}, {2, 2}}}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1, 1}, {2, 1}}},
    {"PointingUp", {{{2, 0}, {4, 2}, {0, 2}}}, {{1, 1}, {2, 1}}},
    // A thin sliver: the points on its left edge, less the apex, which is on a right edge too.
    {"Sliver", {{{0, 0}, {1, 6}, {0, 6}}}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}},
    {"NoPixelInside", {{{0, 0}, {1, 1}, {1, 2}}}, {}},
    {"Collinear", {{{0, 0}, {2, 2}, {5, 5}}}, {}},
    {"TwoEqualVertices", {{{1, 1}, {1, 1}, {5, 3}}}, {}},
    {"OnePoint", {{{3, 3}, {3, 3}, {3, 3}}}, {}},
};

class ListedTriangles : public ::testing::TestWithParam<Listed> {};

TEST_P(ListedTriangles, LightTheListedPixelsInEveryVertexOrder) {
    const Listed& c = GetParam();
    const Mask listed = MaskOf(kSize, kSize, [&](int x, int y) {
        return std::find(c.pixels.begin(), c.pixels.end(), Pixel{x, y}) != c.pixels.end();
    });
    ASSERT_EQ(Reference(c.t), listed) << "the reference disagrees with the list";
    Triangle t = c.t;
    std::sort(t.begin(), t.end(),
              [](CPoint a, CPoint b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    MaskCanvas canvas(kSize, kSize);
    do EXPECT_EQ(Check(canvas, t, kClips[0], listed), "");
    while (std::next_permutation(
        t.begin(), t.end(), [](CPoint a, CPoint b) { return a.x != b.x ? a.x < b.x : a.y < b.y; }));
}

INSTANTIATE_TEST_SUITE_P(Triangles, ListedTriangles, ::testing::ValuesIn(kListed),
                         [](const auto& info) { return std::string(info.param.name); });

// The six orders of a triangle's vertices.
std::array<Triangle, 6> Orders(CPoint a, CPoint b, CPoint c) {
    return {{{a, b, c}, {a, c, b}, {b, a, c}, {b, c, a}, {c, a, b}, {c, b, a}}};
}

// Every triangle with vertices in −2 … 9 around an 8 × 8 surface (each set of three positions,
// 487 344 of them): all six vertex orders without clip, and the first under every clip, each
// pixel counted through the tally. Under the sanitizers every third set.
TEST(Triangle, EveryTriangleNearASmallSurface) {
    constexpr int kLow = -2, kHigh = kSize + 1, kSide = kHigh - kLow + 1;
    constexpr int kPositions = kSide * kSide;
    const int stride = kAddressSanitizer ? 3 : 1;
    std::vector<Mask> clipMasks;
    for (const ClipCase& clip : kClips) clipMasks.push_back(ClipMask(clip, kSize, kSize));
    const auto position = [](int i) { return CPoint{kLow + i % kSide, kLow + i / kSide}; };
    MaskCanvas canvas(kSize, kSize);
    long long sets = 0;
    for (int i = 0; i < kPositions; ++i)
        for (int j = i + 1; j < kPositions; ++j)
            for (int k = j + 1; k < kPositions; ++k) {
                if (++sets % stride) continue;
                const CPoint a = position(i), b = position(j), c = position(k);
                const Mask expected = Reference({a, b, c});
                for (const Triangle& t : Orders(a, b, c)) {
                    const std::string fault = Check(canvas, t, kClips[0], expected);
                    ASSERT_EQ(fault, "");
                }
                for (size_t n = 1; n < std::size(kClips); ++n) {
                    const std::string fault =
                        Check(canvas, {a, b, c}, kClips[n], expected & clipMasks[n]);
                    ASSERT_EQ(fault, "");
                }
            }
    EXPECT_EQ(sets, 487344);
}

// Triangles from the whole int range on a 12 × 5 surface, against the reference on its
// pixels, under every clip.
TEST(Triangle, AnyIntVerticesOnTheVisiblePart) {
    constexpr int kWidth = 12, kHeight = 5;
    std::mt19937 random(11);
    MaskCanvas canvas(kWidth, kHeight);
    const int count = kAddressSanitizer ? 4000 : 20000;
    for (int n = 0; n < count; ++n) {
        Triangle t;
        for (CPoint& p : t)
            p = {RandomCoordinate(random, kWidth), RandomCoordinate(random, kHeight)};
        const Mask expected = Reference(t, kWidth, kHeight);
        for (const ClipCase& clip : kClips)
            ASSERT_EQ(Check(canvas, t, clip, expected & ClipMask(clip, kWidth, kHeight)), "");
    }
}

// Triangles far larger than the surface, and slivers that cross it from far away.
const Triangle kFar[] = {
    {{{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}}},
    {{{INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}}},
    {{{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}}},
    {{{INT_MIN, 0}, {INT_MAX, 7}, {INT_MAX, 8}}},
    {{{INT_MIN, -1}, {INT_MAX, 1}, {0, INT_MAX}}},
    {{{3, INT_MIN}, {4, INT_MAX}, {5, INT_MAX}}},
    {{{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MAX - 1, INT_MAX}}},
    {{{-1000000007, 3}, {1000000009, 4}, {5, -999999999}}},
};

TEST(Triangle, HugeTrianglesAndFarSlivers) {
    MaskCanvas canvas(kSize, kSize);
    for (const Triangle& t : kFar) {
        const Mask expected = Reference(t);
        for (const Triangle& order : Orders(t[0], t[1], t[2]))
            for (const ClipCase& clip : kClips)
                EXPECT_EQ(Check(canvas, order, clip, expected & ClipMask(clip, kSize, kSize)), "");
    }
    EXPECT_EQ(Reference(kFar[1]), ~Mask{0}) << "the second covers the whole surface";
}

// An edge across the whole int range that crosses a tall narrow surface far down, where the
// walk's start at the clip's first row needs more than 64 bits: FillTriangle in every vertex
// order, and FillPolygon of the three points, whose edges start the same way.
TEST(Triangle, WideStartFarDown) {
    constexpr int kWidth = 4, kHeight = 200;
    // The diagonal crosses row y at about y − 150, and (y − INT_MIN)·dx passes 2^63 from row 151.
    const Triangle t = {{{INT_MIN, INT_MIN}, {INT_MAX - 300, INT_MAX}, {INT_MIN, INT_MAX}}};
    const CColor once = Blend(CBlend::kAdd, Canvas::kTally, Canvas::kBlank);
    MaskCanvas canvas(kWidth, kHeight);
    const ClipCase clips[] = {{"FromRow151", true, 0, 151, 4, 49},
                              {"Row152", true, 1, 152, 3, 1},
                              {"FromRow153", true, 0, 153, 4, 47}};
    for (const ClipCase& clip : clips)
        for (const Triangle& order : Orders(t[0], t[1], t[2]))
            for (bool polygon : {false, true}) {
                canvas.Reset(clip, CBlend::kAdd);
                if (polygon)
                    canvas.screen.FillPolygon(order.data(), 3, CFillRule::kNonZero, Canvas::kTally);
                else
                    Fill(canvas, order, Canvas::kTally);
                int lit = 0;  // more pixels than a mask holds: compare them one by one
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x) {
                        const bool expected = InClip(clip, x, y, kWidth, kHeight) &&
                                              InTriangle(order[0], order[1], order[2], x, y);
                        lit += expected;
                        ASSERT_EQ(canvas.screen.GetPixel(x, y), expected ? once : Canvas::kBlank)
                            << Describe(order) << (polygon ? " as a polygon" : "") << " at (" << x
                            << ", " << y << ") under " << clip.name;
                    }
                EXPECT_GT(lit, 0);
                EXPECT_TRUE(canvas.GuardsIntact());
            }
}

// Draws each triangle with the tally and checks that together they light exactly the polygon
// outline (a simple polygon that they tile), each pixel once.
void ExpectTiling(const std::vector<Triangle>& triangles, const std::vector<CPoint>& outline,
                  int width, int height, const ClipCase& clip) {
    MaskCanvas canvas(width, height);
    canvas.Reset(clip, CBlend::kAdd);
    for (const Triangle& t : triangles) Fill(canvas, t, Canvas::kTally);
    const Mask expected =
        MaskOf(width, height,
               [&](int x, int y) {
                   return InPolygon(outline.data(), static_cast<long long>(outline.size()),
                                    CFillRule::kNonZero, x, y);
               }) &
        ClipMask(clip, width, height);
    std::string shapes;
    for (const Triangle& t : triangles) shapes += Describe(t) + "\n";
    EXPECT_TRUE(canvas.Holds(expected, Canvas::kTally))
        << shapes << "under clip " << clip.name << " ('-' a gap, '+' outside or twice):\n"
        << Picture(expected, canvas.Drawn(), width, height);
}

// Fans around a centre (on a pixel, between pixels, off the surface), the ring's points on
// pixels, on edges through pixel points and far away.
TEST(Triangle, FansTile) {
    const std::vector<std::vector<CPoint>> rings = {
        {{0, 0}, {4, 0}, {8, 0}, {8, 4}, {8, 8}, {4, 8}, {0, 8}, {0, 4}},
        {{-3, -1}, {2, -4}, {9, -2}, {11, 3}, {10, 9}, {5, 12}, {-1, 10}, {-4, 5}},
        {{1, 1},
         {3, 1},
         {5, 1},
         {7, 1},
         {7, 3},
         {7, 5},
         {7, 7},
         {5, 7},
         {3, 7},
         {1, 7},
         {1, 5},
         {1, 3}},
        {{INT_MIN, INT_MIN},
         {0, INT_MIN},
         {INT_MAX, INT_MIN},
         {INT_MAX, 4},
         {INT_MAX, INT_MAX},
         {4, INT_MAX},
         {INT_MIN, INT_MAX},
         {INT_MIN, 3}},
    };
    const CPoint centres[] = {{4, 4}, {3, 5}, {4, 2}};
    for (const auto& ring : rings)
        for (CPoint centre : centres) {
            std::vector<Triangle> fan;
            for (size_t i = 0; i < ring.size(); ++i)
                fan.push_back({centre, ring[i], ring[(i + 1) % ring.size()]});
            for (const ClipCase& clip : kClips) ExpectTiling(fan, ring, kSize, kSize, clip);
        }
}

// A quad split along either diagonal, every convex quad with corners in a small window
// around a 6 × 6 surface, is tiled by its two halves.
TEST(Triangle, SplitQuadsTile) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> coordinate(-2, 8);
    int convex = 0;
    for (int n = 0; n < 3000; ++n) {
        std::vector<CPoint> q(4);
        for (CPoint& p : q) p = {coordinate(random), coordinate(random)};
        // Convex and without three corners in line: the four turns have one strict sign.
        int positive = 0, negative = 0;
        for (int i = 0; i < 4; ++i) {
            const CPoint a = q[i], b = q[(i + 1) % 4], c = q[(i + 2) % 4];
            const long long turn =
                1LL * (b.x - a.x) * (c.y - b.y) - 1LL * (b.y - a.y) * (c.x - b.x);
            positive += turn > 0;
            negative += turn < 0;
        }
        if (positive != 4 && negative != 4) continue;
        ++convex;
        ExpectTiling({{q[0], q[1], q[2]}, {q[2], q[3], q[0]}}, q, 6, 6, kClips[0]);
        ExpectTiling({{q[1], q[2], q[3]}, {q[3], q[0], q[1]}}, q, 6, 6, kClips[0]);
    }
    EXPECT_GT(convex, 300);
}

// Random pairs on either side of a shared edge, with vertices anywhere in the int range.
TEST(Triangle, PairsSharingAnEdgeTile) {
    std::mt19937 random(7);
    int pairs = 0;
    while (pairs < 4000) {
        CPoint p[4];
        for (CPoint& v : p) v = {RandomCoordinate(random, 12), RandomCoordinate(random, 5)};
        const auto side = [&](CPoint v) {
            return Wide{p[1].x - Wide{p[0].x}} * (v.y - Wide{p[0].y}) -
                   Wide{p[1].y - Wide{p[0].y}} * (v.x - Wide{p[0].x});
        };
        const Wide s2 = side(p[2]), s3 = side(p[3]);
        if (!((s2 > 0 && s3 < 0) || (s2 < 0 && s3 > 0))) continue;
        ++pairs;
        // a → c → b → d runs round both triangles: a simple polygon, their union.
        const ClipCase& clip = kClips[pairs % std::size(kClips)];
        ExpectTiling({{p[0], p[1], p[2]}, {p[1], p[0], p[3]}}, {p[0], p[2], p[1], p[3]}, 12, 5,
                     clip);
        if (HasFailure()) return;
    }
}

// Every blend mode puts each pixel down once, the same pixels.
TEST(Triangle, EveryBlendModeOnTheSamePixels) {
    const CColor colors[] = {Canvas::kInk, CColor(200, 100, 50, 128), CColor(10, 20, 30, 0)};
    MaskCanvas canvas(kSize, kSize);
    for (const Listed& c : kListed)
        for (CBlend mode : {CBlend::kReplace, CBlend::kAlpha, CBlend::kAdd})
            for (CColor color : colors)
                for (const ClipCase& clip : kClips) {
                    canvas.Reset(clip, mode);
                    Fill(canvas, c.t, color);
                    const bool unchanged = mode != CBlend::kReplace && color.a == 0;
                    const Mask expected =
                        unchanged ? 0 : Reference(c.t) & ClipMask(clip, kSize, kSize);
                    EXPECT_TRUE(canvas.Holds(expected, color)) << c.name << " under " << clip.name;
                }
}

TEST(Triangle, NothingWithoutPixels) {
    CSurface surface;
    surface.width = 8;
    surface.height = 8;
    surface.FillTriangle(0, 0, 8, 0, 0, 8, Canvas::kInk);  // pixels null: nothing to write to
    MaskCanvas canvas(kSize, kSize);
    canvas.Reset(kClips[0], CBlend::kReplace);
    canvas.screen.width = 0;
    Fill(canvas, {{{0, 0}, {8, 0}, {0, 8}}}, Canvas::kInk);
    EXPECT_TRUE(canvas.Holds(0, Canvas::kInk));
}

}  // namespace
