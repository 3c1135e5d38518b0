/*
 * Checks clipping by comparing what SetPixel, DrawLine, DrawPolygon and Clear write with pixels
 * worked out separately. Apply puts a ClipCase on a surface, and the parameterised suites run
 * their bodies once for each entry of kClips. Where a ShapeCheck is used, Expect must first be
 * given the unclipped shape; Compare then runs the drawing under the clip and returns an empty
 * string when the two agree. The polygon tests also draw through the global gScreen, which their
 * fixture saves and restores around each test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include <kestrova/raster/polygon.h>

#include "shape_check.h"

namespace {

constexpr int kSize = 8;                     // the surfaces are kSize × kSize
// The window runs from -3 to 10, three coordinates beyond each side of 0..7, so shapes in it can
// lie inside the surface, cross its edge or miss it. That is 14 values, and four nested loops over
// them give 14^4 = 38416 lines.
constexpr int kLow = -3, kHigh = kSize + 2;  // coordinates in a window around them

// A case whose set is false goes through ResetClip, and its x, y, w and h are then ignored.
void Apply(CSurface& s, const ClipCase& c) {
    if (c.set)
        s.SetClip(c.x, c.y, c.w, c.h);
    else
        s.ResetClip();
}

class ClipCases : public ::testing::TestWithParam<ClipCase> {};

// The box drawing may use is exactly the set of pixels InClip accepts.
TEST_P(ClipCases, BoxIsTheClipIntersectedWithTheSurface) {
    Canvas canvas(kSize, kSize);
    Apply(canvas.screen, GetParam());
    const CBox box = canvas.screen.ClipBox();
    // Becomes true once one pixel is accepted. The window covers the whole surface, so a clip that
    // meets the surface anywhere is noticed, and Empty() can be checked against the pixels rather
    // than against the clip's numbers.
    bool any = false;
    for (int y = kLow; y <= kHigh; ++y)
        for (int x = kLow; x <= kHigh; ++x) {
            const bool inside = InClip(GetParam(), x, y, kSize, kSize);
            any = any || inside;
            EXPECT_EQ(box.Contains(x, y), inside) << "(" << x << ", " << y << ")";
        }
    EXPECT_EQ(box.Empty(), !any);
    canvas.screen.ResetClip();
    const CBox whole = canvas.screen.ClipBox();
    // The upper bounds are exclusive: x1 is 8 while the last column is 7.
    EXPECT_TRUE(whole.x0 == 0 && whole.y0 == 0 && whole.x1 == kSize && whole.y1 == kSize);
}

TEST_P(ClipCases, PixelIsWrittenOnlyInsideTheClip) {
    ShapeCheck check(kSize, kSize);
    // With the 14 window values this makes 18 coordinates and 324 pixels. At the int limits the
    // predicate matches no surface pixel, so nothing may be written, and an index computed before
    // the bounds test could overflow.
    std::vector<int> coordinates{INT_MIN, INT_MIN + 1, INT_MAX - 1, INT_MAX};
    for (int v = kLow; v <= kHigh; ++v) coordinates.push_back(v);
    for (int y : coordinates)
        for (int x : coordinates) {
            check.Expect([&](int px, int py) { return px == x && py == y; });
            ASSERT_EQ(
                check.Compare(GetParam(), [&](CSurface& s, CColor c) { s.SetPixel(x, y, c); }), "")
                << "SetPixel(" << x << ", " << y << ")";
        }
}

// Every line with end points in the window: the pixels the whole line lights on the surface,
// from the plain walk, that lie inside the clip, each written once.
TEST_P(ClipCases, EveryLineInTheWindowWritesItsPixelsInsideTheClip) {
    ShapeCheck check(kSize, kSize);
    for (int y0 = kLow; y0 <= kHigh; ++y0)
        for (int x0 = kLow; x0 <= kHigh; ++x0)
            for (int y1 = kLow; y1 <= kHigh; ++y1)
                for (int x1 = kLow; x1 <= kHigh; ++x1) {
                    // The set holds the visible part of the whole line, not of a line cut at the
                    // clip. A clipped DrawLine that restarted its stepping at the clip's edge
                    // could round to other pixels and would fail here.
                    const std::set<Pixel> line = WalkedVisible(x0, y0, x1, y1, kSize, kSize);
                    check.Expect([&](int x, int y) { return line.count({x, y}) > 0; });
                    ASSERT_EQ(
                        check.Compare(GetParam(), [&](CSurface& s,
                                                      CColor c) { s.DrawLine(x0, y0, x1, y1, c); }),
                        "")
                        << "DrawLine(" << x0 << ", " << y0 << ", " << x1 << ", " << y1 << ")";
                }
}

// Lines from far outside, to the ends of the int range, against the closed form.
TEST_P(ClipCases, FarLinesWriteTheirPixelsInsideTheClip) {
    ShapeCheck check(kSize, kSize);
    // Nine values give 9^4 = 6561 lines. From INT_MIN to INT_MAX the difference is 4294967295,
    // more than an int holds, so line arithmetic done in int would overflow on these cases.
    const int far[] = {INT_MIN, INT_MIN + 1, -1000000007, -5,     3,
                       12,      999999937,   INT_MAX - 1, INT_MAX};
    for (int y0 : far)
        for (int x0 : far)
            for (int y1 : far)
                for (int x1 : far) {
                    // WalkedVisible would not do here: stepping pixel by pixel along lines of up
                    // to 4294967296 pixels would take far too long for thousands of cases.
                    const std::set<Pixel> line = ReferenceVisible(x0, y0, x1, y1, kSize, kSize);
                    check.Expect([&](int x, int y) { return line.count({x, y}) > 0; });
                    ASSERT_EQ(
                        check.Compare(GetParam(), [&](CSurface& s,
                                                      CColor c) { s.DrawLine(x0, y0, x1, y1, c); }),
                        "")
                        << "DrawLine(" << x0 << ", " << y0 << ", " << x1 << ", " << y1 << ")";
                }
}

// The generator uses the clip's name as the test name suffix, so the names in kClips must be
// unique and made of characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Clips, ClipCases, ::testing::ValuesIn(kClips),
                         [](const auto& info) { return std::string(info.param.name); });

// Longer lines (run by run when flat) under random clips of a wider surface.
TEST(ClipLines, LongLinesUnderRandomClips) {
    constexpr int kWidth = 64, kHeight = 24;
    // A fixed seed repeats the same cases on each run with the same standard library, so a failure
    // can be reproduced. The order of the draws below is part of that: adding or moving one
    // changes the cases that follow.
    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> x(-40, kWidth + 40), y(-20, kHeight + 20);
    ShapeCheck check(kWidth, kHeight);
    for (int i = 0; i < 1500; ++i) {
        const int x0 = x(random), y0 = y(random), x1 = x(random), y1 = y(random);
        // Halving brings the clip's corner closer to the surface: x falls in -20..52 instead of
        // -40..104, and y in -10..22 instead of -20..44. Width and height are drawn unhalved, so
        // they can also be zero or negative.
        const int cx = x(random) / 2, cy = y(random) / 2;
        const ClipCase clip{"Random", true, cx, cy, x(random), y(random)};
        const std::set<Pixel> line = WalkedVisible(x0, y0, x1, y1, kWidth, kHeight);
        check.Expect([&](int px, int py) { return line.count({px, py}) > 0; });
        ASSERT_EQ(
            check.Compare(clip, [&](CSurface& s, CColor c) { s.DrawLine(x0, y0, x1, y1, c); }), "")
            << "DrawLine(" << x0 << ", " << y0 << ", " << x1 << ", " << y1 << ") under SetClip("
            << clip.x << ", " << clip.y << ", " << clip.w << ", " << clip.h << ")";
    }
}

// DrawPolygon draws on gScreen: a small canvas stands in for it. Its outline is one DrawLine per
// edge, so a pixel on two edges (every vertex) is written twice, and blended twice.
class ClipPolygon : public ::testing::TestWithParam<ClipCase> {
protected:
    void SetUp() override { saved = gScreen; }
    void TearDown() override { gScreen = saved; }

    // DrawPolygon of the pixel vertices given, on s.
    static void Draw(CSurface& s, const std::vector<Pixel>& vertices, CColor color) {
        std::vector<CVec2> points;
        // DrawPolygon takes points relative to the polygon centre, so the centre is subtracted
        // here to land on the wanted pixels. A vertex at kPolygonCentreX becomes 0.
        for (const Pixel& p : vertices)
            points.emplace_back(static_cast<float>(p.first - kPolygonCentreX),
                                static_cast<float>(p.second - kPolygonCentreY));
        // Only the CSurface part of gScreen is replaced. The clip and blend mode set on s must
        // come along with it, because DrawPolygon has no surface parameter.
        static_cast<CSurface&>(gScreen) = s;
        DrawPolygon(points.data(), static_cast<int>(points.size()), color);
    }

    // A copy of the whole screen, taken before a test and put back after it, so that gScreen is
    // not left describing a canvas that has been destroyed.
    CScreen saved;
};

// Five fixed shapes and 60 random ones. The fixed ones include outlines that leave the surface or
// cross themselves, a repeated vertex that gives an edge of one point, and a two-point polygon
// whose single edge is drawn there and back.
std::vector<std::vector<Pixel>> Polygons() {
    std::vector<std::vector<Pixel>> polygons{
        {{1, 1}, {6, 1}, {6, 6}, {1, 6}},
        {{-3, 4}, {4, -3}, {10, 4}, {4, 10}},
        {{0, 0}, {7, 7}, {0, 7}, {7, 0}},
        {{2, 3}, {2, 3}, {5, 5}},
        {{0, 0}, {4, 2}},
    };
    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> coordinate(kLow, kHigh), count(3, 6);
    for (int i = 0; i < 60; ++i) {
        std::vector<Pixel> polygon(static_cast<size_t>(count(random)));
        for (Pixel& p : polygon) p = {coordinate(random), coordinate(random)};
        polygons.push_back(polygon);
    }
    return polygons;
}

TEST_P(ClipPolygon, OutlineIsItsEdgesInsideTheClip) {
    ShapeCheck check(kSize, kSize);
    for (const auto& polygon : Polygons()) {
        std::set<Pixel> outline;
        for (size_t i = 0; i < polygon.size(); ++i) {
            // The modulo closes the outline: with four vertices, i = 3 pairs the last vertex with
            // vertex 0.
            const Pixel a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            const auto edge = WalkedVisible(a.first, a.second, b.first, b.second, kSize, kSize);
            outline.insert(edge.begin(), edge.end());
        }
        check.Expect([&](int x, int y) { return outline.count({x, y}) > 0; });
        // Limited to kReplace because the set merges pixels shared by edges. Writing such a pixel
        // twice changes nothing when replacing, but does when blending.
        ASSERT_EQ(check.Compare(GetParam(), [&](CSurface& s, CColor c) { Draw(s, polygon, c); },
                                {CBlend::kReplace}),
                  "");
    }
}

TEST_P(ClipPolygon, BlendsAsItsEdgesDrawnOneByOne) {
    for (CBlend mode : {CBlend::kAlpha, CBlend::kAdd}) {
        for (const auto& polygon : Polygons()) {
            // Fresh canvases for each polygon and mode, both prepared alike, so a difference in
            // the stores can come only from how the edges were drawn. Blending accumulates, so
            // this also catches a shared vertex drawn once instead of twice.
            Canvas drawn(kSize, kSize), edges(kSize, kSize);
            for (Canvas* canvas : {&drawn, &edges}) {
                Apply(canvas->screen, GetParam());
                canvas->screen.SetBlend(mode);
            }
            Draw(drawn.screen, polygon, ShapeCheck::kGlass);
            for (size_t i = 0; i < polygon.size(); ++i) {
                const Pixel a = polygon[i], b = polygon[(i + 1) % polygon.size()];
                edges.screen.DrawLine(static_cast<int>(a.first), static_cast<int>(a.second),
                                      static_cast<int>(b.first), static_cast<int>(b.second),
                                      ShapeCheck::kGlass);
            }
            ASSERT_EQ(drawn.store, edges.store) << "blend mode " << static_cast<int>(mode);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Clips, ClipPolygon, ::testing::ValuesIn(kClips),
                         [](const auto& info) { return std::string(info.param.name); });

// Clear fills the whole surface whatever the clip and the blend mode.
TEST(ClipClear, IgnoresClipAndBlend) {
    for (CBlend mode : {CBlend::kReplace, CBlend::kAlpha, CBlend::kAdd}) {
        Canvas canvas(kSize, kSize);
        // This clip covers at most 9 of the 64 pixels, so a Clear that obeyed it would leave the
        // others unfilled. The loop then wants kGlass itself in each pixel, not a mixture with
        // what was there.
        canvas.screen.SetClip(2, 2, 3, 3);
        canvas.screen.SetBlend(mode);
        canvas.screen.Clear(ShapeCheck::kGlass);
        for (int i = 0; i < kSize * kSize; ++i)
            ASSERT_EQ(canvas.screen.pixels[i], ShapeCheck::kGlass)
                << "blend mode " << static_cast<int>(mode);
        EXPECT_TRUE(canvas.GuardsIntact());
    }
}

}  // namespace
