// FillSmoothPolygon and FillPath of straight sub-paths against the exact reference
// (support/exact_area.h): opaque white under kReplace leaves each pixel's coverage byte as its
// alpha, which must be the reference's for every pixel, under both rules.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "clips.h"
#include "exact_area.h"
#include "raster/coverage.h"
#include "raster/sink.h"
#include "smooth_canvas.h"

namespace {

using Polygon = std::vector<CVec2>;
using Runs = std::vector<Polygon>;

constexpr CFillRule kRules[] = {CFillRule::kNonZero, CFillRule::kEvenOdd};
constexpr CColor kWhite{255, 255, 255, 255};

const char* Name(CFillRule rule) { return rule == CFillRule::kEvenOdd ? "kEvenOdd" : "kNonZero"; }

// The runs as one path of line sub-paths.
CPath PathOf(const Runs& runs) {
    CPath path;
    for (const Polygon& run : runs)
        path.AddPolyline(run.data(), static_cast<int>(run.size()), true);
    return path;
}

std::string Describe(const Runs& runs, CFillRule rule) {
    std::string text = "runs {";
    for (const Polygon& run : runs) text += "{" + PointsText(run) + "} ";
    return text + "} " + Name(rule) + ": ";
}

// The runs as the rasteriser takes them.
CFlatPath FlatOf(const Runs& runs) {
    CFlatPath flat;
    for (const Polygon& run : runs) {
        for (const CVec2& p : run) flat.points.push_back({p.x, p.y});
        flat.runs.push_back({flat.points.size(), true});
    }
    return flat;
}

// Fills the runs on canvas under clip, each rule in turn, first with the rasteriser alone
// (FillFlatPath through the surface's sink), then with FillSmoothPolygon (one run) or FillPath
// (any); "" when every pixel is the reference's.
std::string Check(SmoothCanvas& canvas, const Runs& runs, const ClipCase& clip = kClips[0]) {
    const int width = canvas.surface.width, height = canvas.surface.height;
    for (CFillRule rule : kRules) {
        const std::vector<uint8_t> expected = ExactCoverage(runs, rule, width, height);
        canvas.Reset(clip);
        FillFlatPath(CPixelSink(canvas.surface), FlatOf(runs), rule, kWhite);
        std::string difference = CoverageDifference(canvas, expected, clip);
        if (!difference.empty()) return "FillFlatPath of " + Describe(runs, rule) + difference;
        canvas.Reset(clip);
        if (runs.size() == 1)
            canvas.surface.FillSmoothPolygon(runs[0].data(), static_cast<int>(runs[0].size()), rule,
                                             kWhite);
        else
            canvas.surface.FillPath(PathOf(runs), rule, kWhite);
        difference = CoverageDifference(canvas, expected, clip);
        if (!difference.empty()) return Describe(runs, rule) + difference;
    }
    return {};
}

std::string Check(int width, int height, const Runs& runs, const ClipCase& clip = kClips[0]) {
    SmoothCanvas canvas(width, height);
    return Check(canvas, runs, clip);
}

// A float in [lo, hi) on the grid of 1/256 pixel, or off it, or on a pixel's edge or centre.
float RandomCoordinate(std::mt19937& random, float lo, float hi) {
    std::uniform_real_distribution<float> any(lo, hi);
    switch (std::uniform_int_distribution<int>(0, 3)(random)) {
        case 0: return std::round(any(random) * 256) / 256;
        case 1: return std::round(any(random) * 2) / 2;
        default: return any(random);
    }
}

Polygon RandomPolygon(std::mt19937& random, int count, float lo, float hi) {
    Polygon polygon;
    for (int i = 0; i < count; ++i)
        polygon.push_back({RandomCoordinate(random, lo, hi), RandomCoordinate(random, lo, hi)});
    return polygon;
}

TEST(SmoothFill, RandomPolygons) {
    std::mt19937 random(17);
    SmoothCanvas canvas(11, 9);
    for (int i = 0; i < 250; ++i) {
        const int count = std::uniform_int_distribution<int>(3, 9)(random);
        // Mostly on the surface, some reaching well beyond it.
        const float reach = i % 4 == 0 ? 25 : 3;
        const Runs runs = {RandomPolygon(random, count, -reach, 11 + reach)};
        ASSERT_EQ(Check(canvas, runs), "");
    }
}

TEST(SmoothFill, RandomPathsOfSeveralRuns) {
    std::mt19937 random(29);
    SmoothCanvas canvas(8, 8);
    for (int i = 0; i < 120; ++i) {
        Runs runs;
        for (int r = std::uniform_int_distribution<int>(2, 4)(random); r > 0; --r)
            runs.push_back(
                RandomPolygon(random, std::uniform_int_distribution<int>(3, 6)(random), -2, 10));
        ASSERT_EQ(Check(canvas, runs), "");
    }
}

// Shapes whose coverage is easy to get wrong by a byte, each described.
struct Listed {
    const char* name;
    int width, height;
    Runs runs;
    friend void PrintTo(const Listed& c, std::ostream* os) { *os << c.name; }
};

const float kStep = 1.0f / 256;
const float kMax = FLT_MAX;

const Listed kListed[] = {
    // Slivers: one grid step wide, half a step (snapping to nothing or to a step), a needle
    // across the surface, zero area.
    {"StepWideColumn", 4, 4, {{{1, -1}, {1 + kStep, -1}, {1 + kStep, 5}, {1, 5}}}},
    {"HalfStepWideColumn",
     4,
     4,
     {{{1.5f, -1}, {1.5f + kStep / 2, -1}, {1.5f + kStep / 2, 5}, {1.5f, 5}}}},
    {"StepHighRow", 4, 4, {{{-1, 2.5f}, {5, 2.5f}, {5, 2.5f + kStep}, {-1, 2.5f + kStep}}}},
    {"Needle", 12, 5, {{{-3, 0.2f}, {14, 4.1f}, {14, 4.1f + 3 * kStep}}}},
    {"SteepNeedle", 5, 12, {{{0.3f, -3}, {4.7f, 14}, {4.7f - kStep, 14}}}},
    {"Collinear", 6, 6, {{{0, 0}, {2.5f, 2.5f}, {5.25f, 5.25f}, {1, 1}}}},
    {"RepeatedPoints", 6, 6, {{{1, 1}, {1, 1}, {4.5f, 1}, {4.5f, 1}, {4.5f, 4}, {1, 1}}}},
    // Vertices on pixel edges, corners and centres.
    {"CornerDiamond", 6, 6, {{{3, 1}, {5, 3}, {3, 5}, {1, 3}}}},
    {"CentreDiamond", 6, 6, {{{2.5f, 0.5f}, {4.5f, 2.5f}, {2.5f, 4.5f}, {0.5f, 2.5f}}}},
    {"EdgeTriangle", 6, 6, {{{0.5f, 1}, {5, 2.5f}, {2, 5.5f}}}},
    {"WholePixelsAndHalves", 6, 4, {{{0.5f, 0}, {5.5f, 0}, {5.5f, 4}, {0.5f, 4}}}},
    {"PixelCornerToCorner", 5, 5, {{{0, 0}, {5, 5}, {0, 5}}}},
    // Huge and tiny coordinates.
    {"FloatRangeTriangle", 5, 4, {{{-kMax, -kMax}, {kMax, 0}, {-kMax, kMax}}}},
    {"EdgeFromTheFloatRange", 6, 6, {{{-3e38f, -3e38f}, {5.5f, 2.25f}, {1.25f, 5.75f}}}},
    {"EdgesFrom1e30", 6, 6, {{{-1e30f, 3}, {1e30f, 2.5f}, {3, 1e30f}}}},
    {"FarSliverAcross", 8, 4, {{{-1e30f, 1}, {1e30f, 3}, {1e30f, 3 + 1e-7f}}}},
    {"FarAndBackThroughAPixel", 6, 6, {{{2, 2}, {1e30f, 1e30f}, {2, 3.5f}}}},
    {"WhollyFarAway", 4, 4, {{{1e30f, 1e30f}, {2e30f, 1e30f}, {1e30f, 2e30f}}}},
    {"WhollyLeftReachingDown", 4, 4, {{{-1e30f, -1}, {-5, -1}, {-5, 9}, {-1e30f, 9}}}},
    {"Tiny", 4, 4, {{{1e-30f, 1e-30f}, {2.5f, 1e-38f}, {1e-45f, 3.75f}}}},
    {"TinyFarFromTheOrigin", 4, 4, {{{2, 2}, {2 + 1e-6f, 2}, {2, 2 + 1e-6f}}}},
    // Self-touching and self-overlapping outlines.
    {"FigureEight", 8, 8, {{{1, 1}, {7, 7}, {7, 1}, {1, 7}}}},
    {"TouchingAtACorner", 8, 8, {{{1, 1}, {4, 1}, {4, 4}, {7, 4}, {7, 7}, {4, 7}, {4, 4}, {1, 4}}}},
    {"BackAlongAnEdge",
     8,
     8,
     {{{1, 1}, {6.5f, 1}, {6.5f, 6.5f}, {1, 6.5f}, {1, 1}, {3.5f, 3.25f}, {1, 1}}}},
    {"Pentagram", 9, 9, {{{4.5f, 0.3f}, {7.1f, 8.1f}, {0.3f, 3.2f}, {8.7f, 3.2f}, {1.9f, 8.1f}}}},
    {"TwiceRound",
     6,
     6,
     {{{0.5f, 0.5f},
       {5.5f, 0.5f},
       {5.5f, 5.5f},
       {0.5f, 5.5f},
       {0.25f, 0.75f},
       {5.25f, 0.75f},
       {5.25f, 5.25f},
       {0.25f, 5.25f}}}},
    {"OppositeRunsMakeAHole",
     8,
     8,
     {{{0.5f, 0.5f}, {7.5f, 0.5f}, {7.5f, 7.5f}, {0.5f, 7.5f}},
      {{2.25f, 2.25f}, {2.25f, 5.75f}, {5.75f, 5.75f}, {5.75f, 2.25f}}}},
    {"OverlappingSquares",
     8,
     8,
     {{{0.5f, 0.5f}, {5.5f, 0.5f}, {5.5f, 5.5f}, {0.5f, 5.5f}},
      {{2.25f, 2.25f}, {7.75f, 2.25f}, {7.75f, 7.75f}, {2.25f, 7.75f}}}},
    {"MixedWindingInOnePixel", 3, 3, {{{1, 1}, {2, 2}, {2, 1}, {1, 2}}}},
};

class ListedShapes : public ::testing::TestWithParam<Listed> {};

TEST_P(ListedShapes, MatchTheReference) {
    const Listed& c = GetParam();
    EXPECT_EQ(Check(c.width, c.height, c.runs), "");
}

INSTANTIATE_TEST_SUITE_P(SmoothFill, ListedShapes, ::testing::ValuesIn(kListed),
                         [](const auto& info) { return std::string(info.param.name); });

// The triangle between the diagonal (0, 0) → (far, far) and the edge (0, 0) → (far, 1/4)
// covers 1/2 − 1/(8·far) of pixel (0, 0): 255 × that is just under 127.5, so the byte is 127,
// however far the far end lies.
TEST(SmoothFill, JustUnderHalfBesideALongShallowEdgeRoundsDown) {
    for (float far : {1e9f, 1e20f, 1e30f, 3e38f}) {
        const Runs runs = {{{0, 0}, {far, far}, {far, 0.25f}}};
        ASSERT_EQ(ExactCoverage(runs, CFillRule::kNonZero, 1, 1), std::vector<uint8_t>{127});
        EXPECT_EQ(Check(2, 2, runs), "") << far;
    }
}

// A tie (255 × area = 212.5) in a row an edge a billion billion pixels long crosses almost
// level: the pixel worked out again must follow that edge's two pixel edges in the order it
// meets them, though their offsets round to the same double.
TEST(SmoothFill, ATieBesideAHugeNearlyLevelEdgeRoundsUp) {
    const Runs runs = {{{0.5f, 0.5f}, {7.25f, 2}, {-0x1.93e594p+98f, -0x1.b58p+1f}}};
    EXPECT_EQ(ExactCoverage(runs, CFillRule::kNonZero, 8, 2)[8 + 3], 212);
    EXPECT_EQ(Check(8, 3, runs), "");
}

TEST(SmoothFill, NonFiniteSubPathsAreLeftOut) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Polygon kept = {{0.5f, 0.5f}, {3.25f, 1}, {1.5f, 3.75f}};
    for (const CVec2 bad : {CVec2{nan, 1}, CVec2{1, nan}, CVec2{inf, 1}, CVec2{1, -inf}}) {
        const Runs runs = {{{0, 0}, bad, {3, 3}}, kept, {{4, 0}, {4, 4}, bad}};
        EXPECT_EQ(Check(4, 4, runs), "");
        EXPECT_EQ(Check(4, 4, {{{0, 0}, bad, {3, 3}}}), "");
    }
}

// Lines through pixel centres at rational slopes, and lines placed so that 255 × area is an
// odd number of halves in some pixel: the rounding's ties, which must go up.
TEST(SmoothFill, LinesAtRationalSlopesRoundTheirTiesUp) {
    std::vector<Polygon> shapes;
    // Through the centre (2.5, 2.5) with slope p / q: half of each pixel whose centre it meets.
    for (int p = -4; p <= 4; ++p)
        for (int q = 1; q <= 5; ++q) {
            const float dx = 10.0f * q, dy = 10.0f * p;
            shapes.push_back(
                {{2.5f - dx, 2.5f - dy}, {2.5f + dx, 2.5f + dy}, {2.5f + dx, 40}, {2.5f - dx, 40}});
        }
    // The edge from (−a/256, 2 + m/256) to (1 + (254 − a)/256, that + j/256), 510/256 across:
    // at x = ½ it is 2 + X/130560 with X = 510·m + (128 + a)·j, so the area under it in pixel
    // (0, 2) is 255ths·(k + ½) exactly when X ≡ 256 (mod 512), which m settles for each a, j.
    for (int a = 0; a <= 254; a += 2)
        for (int j = 1; j <= 6; ++j) {
            const int m = (((128 + a) * j / 2 - 128) % 256 + 256) % 256;
            if (m < 16 || m > 240) continue;  // the edge would leave the pixel's row
            const float left = -a / 256.0f, right = 1 + (254 - a) / 256.0f;
            const float top = 2 + m / 256.0f, bottom = top + j / 256.0f;
            shapes.push_back({{left, top}, {right, bottom}, {right, 6}, {left, 6}});
        }
    SmoothCanvas canvas(6, 6);
    int ties = 0;
    for (const Polygon& shape : shapes) {
        ExactPolygon snapped;
        for (const CVec2& p : shape) snapped.push_back({ExactSnap(p.x), ExactSnap(p.y)});
        for (const mpq_class& v : ExactWindingIntegrals({snapped}, 6, 6))
            ties += mpq_class(255 * abs(v)).get_den() == 2;
        ASSERT_EQ(Check(canvas, {shape}), "");
    }
    EXPECT_GT(ties, 500) << "the shapes should hold many exact ties";
}

TEST(SmoothFill, ThousandsOfVertices) {
    // A star of 3000 points wound twice round, and a zig-zag comb of 2000 teeth.
    Polygon star, comb;
    for (int i = 0; i < 3000; ++i) {
        const double angle = 2 * 3.14159265358979 * 2 * i / 3000;
        const double r = i % 2 ? 7.9 : 3.3 + (i % 7) / 10.0;
        star.push_back({static_cast<float>(8 + r * std::cos(angle)),
                        static_cast<float>(8 + r * std::sin(angle))});
    }
    for (int i = 0; i < 2000; ++i)
        comb.push_back({-0.5f + i * (17.0f / 2000), i % 2 ? 0.25f : 15.5f - (i % 13) / 8.0f});
    comb.push_back({16.5f, 16.5f});
    comb.push_back({-0.5f, 16.5f});
    EXPECT_EQ(Check(16, 16, {star}), "");
    EXPECT_EQ(Check(16, 16, {comb}), "");
}

TEST(SmoothFill, ClipsCutTheShape) {
    const Runs shapes[] = {
        {{{-2.25f, 0.5f}, {9.5f, -1.75f}, {7.75f, 9.25f}, {0.5f, 7.5f}}},
        {{{1, 1}, {7, 7}, {7, 1}, {1, 7}}},
        {{{-kMax, -kMax}, {kMax, 0}, {-kMax, kMax}}},
    };
    SmoothCanvas canvas(8, 8);
    for (const Runs& runs : shapes)
        for (const ClipCase& clip : kClips) EXPECT_EQ(Check(canvas, runs, clip), "");
}

TEST(SmoothFill, ShapesPartlyOutsideTheSurface) {
    // The same shape moved in whole and half pixels across each edge of a small surface.
    const Polygon shape = {{0.3f, 0.1f}, {6.7f, 1.9f}, {4.2f, 5.6f}, {1.1f, 4.4f}};
    SmoothCanvas canvas(5, 4);
    for (float dy = -6; dy <= 4; dy += 1.5f)
        for (float dx = -7; dx <= 5; dx += 1.5f) {
            Polygon moved = shape;
            for (CVec2& p : moved) p = {p.x + dx, p.y + dy};
            ASSERT_EQ(Check(canvas, {moved}), "");
        }
}

// Every triangle with its vertices on the half-pixel grid of a 3 × 3 surface and one pixel
// around it, each unordered triple once (either order gives the same coverage).
TEST(SmoothFill, EveryTriangleOfACoarseGrid) {
    std::vector<CVec2> grid;
    for (int y = -1; y <= 4; ++y)
        for (int x = -1; x <= 4; ++x)
            grid.push_back({static_cast<float>(x), static_cast<float>(y)});
    for (float c : {0.5f, 1.5f, 2.5f}) grid.push_back({c, c});
    SmoothCanvas canvas(3, 3);
    for (size_t i = 0; i < grid.size(); ++i)
        for (size_t j = i + 1; j < grid.size(); ++j)
            for (size_t k = j + 1; k < grid.size(); ++k)
                ASSERT_EQ(Check(canvas, {{grid[i], grid[j], grid[k]}}), "");
}

}  // namespace
