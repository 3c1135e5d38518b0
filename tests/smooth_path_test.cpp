// Curves, arcs, the ready shapes and strokes drawn on a surface against the exact reference of
// what the flattener and the stroker make of them: the surface must fill exactly those lines.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "clips.h"
#include "exact_area.h"
#include "raster/coverage.h"
#include "raster/sink.h"
#include "smooth_canvas.h"

namespace {

// Opaque white, so under kReplace a pixel's alpha ends up as its coverage byte, which is what
// CoverageDifference compares with the reference.
constexpr CColor kWhite{255, 255, 255, 255};
constexpr float kPi = 3.14159265f;

// One path for both SmoothPaths tests. The name becomes the end of the test's name, so it must be
// unique and hold only letters, digits or underscores.
struct PathCase {
    const char* name;
    CPath path;
    // googletest finds this by argument lookup and prints the name where it would otherwise dump
    // the bytes of the struct.
    friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }
};

// A case added here must leave some coverage on the 12 × 12 surface both filled and stroked, or
// the last check of a test fails. HugeCircle shows how extreme a case may be: its top lies at y =
// 1e6 − (1e6 − 5.5) = 5.5, and across the 12 pixels its edge sinks by only about 6² / 2e6 =
// 0.00002 pixel.
std::vector<PathCase> Paths() {
    return {
        {"Quad", CPath().MoveTo({0.5f, 9}).QuadTo({5, -6}, {11.5f, 8.25f}).Close()},
        {"Cubic",
         CPath().MoveTo({0.25f, 1}).CubicTo({14, 2}, {-4, 9}, {11, 10.5f}).LineTo({1, 10})},
        {"SelfCrossingCubic", CPath().MoveTo({1, 1}).CubicTo({14, 12}, {-3, 12}, {10, 1}).Close()},
        {"Arc", CPath().ArcTo({6, 6}, 5.5f, 3.25f, 0.3f, 4).Close()},
        {"Circle", CPath().AddCircle({6, 5.5f}, 4.75f)},
        {"Ellipse", CPath().AddEllipse({5.5f, 6}, 6.5f, 2.25f)},
        {"RoundedRect",
         CPath().AddRoundedRect(0.5f, 1.25f, 10.75f, 9.5f, CCornerRadii(3, 1, 6, 0))},
        {"Pie", CPath().AddPie({6, 6}, 5.75f, -0.5f, 2 * kPi / 3)},
        {"Ring", CPath().AddRing({6, 6}, 2.25f, 5.5f)},
        {"HugeCircle", CPath().AddCircle({6, 1e6f}, 1e6f - 5.5f)},
        {"CirclesOverlapping", CPath().AddCircle({4, 6}, 3.5f).AddCircle({8, 6}, 3.5f)},
        {"FarCurve",
         CPath().MoveTo({-1e30f, 3}).CubicTo({1e30f, -1e30f}, {1e30f, 1e30f}, {5, 9}).Close()},
        {"OpenPolyline", CPath().MoveTo({1, 1}).LineTo({10, 3}).LineTo({4, 10.5f})},
    };
}

// Between them the pens mix caps, joins and widths on both sides of one pixel. Along a straight
// stretch the pen of 0.3 covers at most about 0.3 × √2 = 0.42 of a pixel, so there its coverage is
// partial everywhere.
std::vector<CStroke> Pens() {
    return {
        CStroke(1),
        CStroke(2.5f).Cap(CLineCap::kRound).Join(CLineJoin::kRound),
        CStroke(3).Cap(CLineCap::kSquare).Join(CLineJoin::kBevel),
        CStroke(1.75f).Join(CLineJoin::kMiter).MiterLimit(10),
        CStroke(0.3f).Cap(CLineCap::kRound),
    };
}

class SmoothPaths : public ::testing::TestWithParam<PathCase> {};

// Whether any of bytes is above 0: the case draws something.
bool Covers(const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes)
        if (b) return true;
    return false;
}

TEST_P(SmoothPaths, FillThePathsLines) {
    SmoothCanvas canvas(12, 12);
    bool covers = false;
    for (const ClipCase& clip : {kClips[0], kClips[1], kClips[3]})
        for (CFillRule rule : {CFillRule::kNonZero, CFillRule::kEvenOdd}) {
            // The canvas is shared by all rounds, so without this the pixels of the round before
            // would be compared too.
            canvas.Reset(clip);
            canvas.surface.FillPath(GetParam().path, rule, kWhite);
            // The reference covers the whole surface and knows nothing of the clip; the clip
            // enters only in CoverageDifference.
            const std::vector<uint8_t> expected =
                ExactCoverage(FlattenedForFill(canvas.surface, GetParam().path), rule, 12, 12);
            EXPECT_EQ(CoverageDifference(canvas, expected, clip), "")
                << (rule == CFillRule::kNonZero ? "kNonZero" : "kEvenOdd");
            // Gathered over all rounds: one with any coverage is enough. Without it, a path that
            // misses the surface would pass by matching an all-zero reference.
            covers = covers || Covers(expected);
        }
    EXPECT_TRUE(covers) << "the path should reach the surface";
}

TEST_P(SmoothPaths, StrokeFillsTheOutline) {
    SmoothCanvas canvas(12, 12);
    bool covers = false;
    for (const CStroke& pen : Pens())
        for (const ClipCase& clip : {kClips[0], kClips[2]}) {
            canvas.Reset(clip);
            canvas.surface.StrokePath(GetParam().path, pen, kWhite);
            // The outline depends on the pen, so it is made anew for each one. It is filled by
            // non-zero winding, because under even-odd the places where an outline overlaps itself
            // would turn into holes.
            const std::vector<uint8_t> expected =
                ExactCoverage(OutlineForStroke(canvas.surface, GetParam().path, pen),
                              CFillRule::kNonZero, 12, 12);
            EXPECT_EQ(CoverageDifference(canvas, expected, clip), "") << "width " << pen.width;
            covers = covers || Covers(expected);
        }
    EXPECT_TRUE(covers) << "the stroke should reach the surface";
}

INSTANTIATE_TEST_SUITE_P(SmoothFill, SmoothPaths, ::testing::ValuesIn(Paths()),
                         [](const auto& info) { return std::string(info.param.name); });

// The shape calls are FillPath of the builder's shape, and the stroke calls StrokePath of the
// polyline or the segment.
TEST(SmoothFill, ShapeCallsAreTheirPaths) {
    const CVec2 zigzag[] = {{1, 2}, {5.5f, 9}, {7, 1.5f}, {10.25f, 8}};
    const CStroke pen = CStroke(1.5f).Cap(CLineCap::kSquare);
    using Draw = std::function<void(CSurface&)>;
    // A call and the path it should equal. The same numbers stand in both and must be changed
    // together; stroked chooses whether the reference is the path's outline under pen or its
    // flattened fill.
    struct Pair {
        const char* name;
        Draw call;
        CPath path;
        bool stroked;
    };
    const Pair pairs[] = {
        {"FillSmoothCircle",
         [](CSurface& s) {
             s.FillSmoothCircle({6, 6}, 4.4f, kWhite);
         },
         CPath().AddCircle({6, 6}, 4.4f), false},
        {"FillSmoothEllipse",
         [](CSurface& s) {
             s.FillSmoothEllipse({6, 6}, 5.5f, 2.1f, kWhite);
         },
         CPath().AddEllipse({6, 6}, 5.5f, 2.1f), false},
        {"FillRoundedRect",
         [](CSurface& s) { s.FillRoundedRect(1.5f, 2, 9, 7.5f, CCornerRadii(2.5f), kWhite); },
         CPath().AddRoundedRect(1.5f, 2, 9, 7.5f, CCornerRadii(2.5f)), false},
        {"FillPie",
         [](CSurface& s) {
             s.FillPie({6, 6}, 5, 1, 4, kWhite);
         },
         CPath().AddPie({6, 6}, 5, 1, 4), false},
        {"FillRing",
         [](CSurface& s) {
             s.FillRing({6, 6}, 1.5f, 5.25f, kWhite);
         },
         CPath().AddRing({6, 6}, 1.5f, 5.25f), false},
        {"StrokePolyline", [&](CSurface& s) { s.StrokePolyline(zigzag, 4, false, pen, kWhite); },
         CPath().AddPolyline(zigzag, 4, false), true},
        {"StrokePolylineClosed",
         [&](CSurface& s) { s.StrokePolyline(zigzag, 4, true, pen, kWhite); },
         CPath().AddPolyline(zigzag, 4, true), true},
        {"StrokeLine",
         [&](CSurface& s) {
             s.StrokeLine({1, 10}, {10.5f, 1.25f}, pen, kWhite);
         },
         CPath().MoveTo({1, 10}).LineTo({10.5f, 1.25f}), true},
    };
    SmoothCanvas canvas(12, 12);
    for (const Pair& pair : pairs) {
        canvas.Reset();
        pair.call(canvas.surface);
        const CFlatPath lines = pair.stroked ? OutlineForStroke(canvas.surface, pair.path, pen)
                                             : FlattenedForFill(canvas.surface, pair.path);
        // Two empty results would also agree, so the reference must have lines at all.
        EXPECT_FALSE(lines.points.empty()) << pair.name;
        EXPECT_EQ(CoverageDifference(canvas, ExactCoverage(lines, CFillRule::kNonZero, 12, 12)), "")
            << pair.name;
    }
}

// Huge pens, whose outlines can run to hundreds of thousands of points, and pens just too thin to
// cover the surface: StrokePath leaves what filling the stroker's whole outline leaves, both
// where one segment's rectangle or, for round joins and caps, one point's disc holds the clip
// (and the surface fills the clip alone) and just beyond.
TEST(SmoothStroke, HugePensFillWhatTheWholeOutlineFills) {
    // About 16.97. The two dot cases use radii 2 and 0.25 beyond it: 18.97 and 17.22.
    const float corner = std::sqrt(2.0f) * 12;  // from (0, 0) to the surface's far corner
    // The width of 1 in these two pens is a placeholder: each case that uses them sets its own
    // through Width. roundButt names no cap and so keeps CStroke's default.
    const CStroke round = CStroke(1).Cap(CLineCap::kRound).Join(CLineJoin::kRound);
    const CStroke roundButt = CStroke(1).Join(CLineJoin::kRound);
    // These names appear only in failure messages, so they may hold spaces and commas. Among the
    // cases, the pen of 40 along y ≈ 6 spans −14 to 26, well past the surface, while the pen of 14
    // along y = 5 spans −2 to 12, its edge right on the surface's bottom. The circle's pen is as
    // wide as its diameter, so the stroke's inner edge shrinks to the centre (4, 4), on the
    // surface.
    struct {
        const char* name;
        CPath path;
        CStroke pen;
    } const cases[] = {
        {"quad whose control point is its start, to the largest float",
         CPath().MoveTo({4, 4}).QuadTo({4, 4}, {-FLT_MAX, -FLT_MAX}), CStroke(1e30f)},
        {"largest pen and miter limit on the largest points",
         CPath()
             .MoveTo({FLT_MAX, FLT_MAX})
             .LineTo({-FLT_MAX, FLT_MAX})
             .QuadTo({FLT_MAX, -FLT_MAX}, {-FLT_MAX, -FLT_MAX})
             .Close(),
         CStroke(FLT_MAX).MiterLimit(FLT_MAX)},
        {"line across the surface", CPath().MoveTo({-1e9f, 5}).LineTo({1e9f, 7}), CStroke(40)},
        {"line across, a pixel too thin", CPath().MoveTo({-1e9f, 5}).LineTo({1e9f, 5}),
         CStroke(14)},
        {"line starting inside", CPath().MoveTo({6, 6}).LineTo({1e9f, 6}), CStroke(1e30f)},
        {"curve of 2e7 pixels, round pen", CPath().MoveTo({4, 4}).QuadTo({2e7f, 4}, {4, 2e7f}),
         round.Width(1e30f)},
        {"curve of 2e7 pixels, round joins, butt caps",
         CPath().MoveTo({4, 4}).QuadTo({2e7f, 4}, {4, 2e7f}), roundButt.Width(1e30f)},
        {"polyline starting inside, round joins, butt caps",
         CPath().MoveTo({6, 6}).LineTo({1e9f, 6}).LineTo({1e9f, 1e9f}), roundButt.Width(1e6f)},
        {"closed curve, round joins, butt caps",
         CPath().MoveTo({4, 4}).QuadTo({2e4f, 4}, {4, 2e4f}).Close(), roundButt.Width(1e6f)},
        {"dot's disc holding the surface", CPath().MoveTo({0, 0}).LineTo({0.5f, 0}),
         round.Width(2 * (corner + 2))},
        {"dot's disc just short of it", CPath().MoveTo({0, 0}).LineTo({0.5f, 0}),
         round.Width(2 * (corner + 0.25f))},
        {"circle of radius 2e5, bevel joins", CPath().AddCircle({4, 4}, 2e5f),
         CStroke(4e5f).Join(CLineJoin::kBevel)},
    };
    // Two canvases reset alike: drawn goes through StrokePath with any shortcut it takes, filled
    // always gets the complete outline through the rasteriser, which the SmoothFill tests hold
    // against the exact reference.
    SmoothCanvas drawn(12, 12), filled(12, 12);
    for (const auto& c : cases)
        for (const ClipCase& clip : {kClips[0], kClips[2], kClips[4]}) {
            drawn.Reset(clip);
            filled.Reset(clip);
            drawn.surface.StrokePath(c.path, c.pen, kWhite);
            FillFlatPath(CPixelSink(filled.surface),
                         OutlineForStroke(filled.surface, c.path, c.pen), CFillRule::kNonZero,
                         kWhite);
            // Every pixel is compared, those outside the clip included, so a shortcut that fills
            // more than the clip shows up here.
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 12; ++x)
                    ASSERT_EQ(drawn.At(x, y), filled.At(x, y))
                        << c.name << " under clip " << clip.name << " at " << x << ", " << y;
            // At reads only pixels of the surface; a write beyond the array shows only in the
            // guards.
            EXPECT_TRUE(drawn.GuardsIntact()) << c.name;
        }
}

// A pen that draws nothing leaves the surface as it is, whatever the path.
TEST(SmoothStroke, PensThatDrawNothingLeaveTheSurface) {
    // With a usable pen this path would mark the surface, so blank pixels can only come from the
    // width.
    const CPath path = CPath().MoveTo({1, 1}).QuadTo({1e30f, 5}, {10, 10}).AddCircle({6, 6}, 4);
    // Infinity counts as drawing nothing, unlike FLT_MAX, which the test above uses as a real
    // width.
    for (const float width : {0.0f, -1.0f, std::nanf(""), INFINITY, -INFINITY}) {
        SmoothCanvas canvas(12, 12);
        canvas.Reset();
        canvas.surface.StrokePath(path, CStroke(width).Cap(CLineCap::kRound), kWhite);
        // 144 is 12 × 12: the reference is zero coverage in every pixel.
        EXPECT_EQ(CoverageDifference(canvas, std::vector<uint8_t>(144, 0)), "") << width;
    }
}

}  // namespace
