// The anti-aliased fill's colour path (the coverage scales the colour's alpha,
// then the blend mode) and its seams: shapes sharing an edge add up to a whole
// pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <kestrova/raster/blend.h>
#include "exact_area.h"
#include "raster/blend_rows.h"
#include "smooth_canvas.h"

namespace {

using Polygon = std::vector<CVec2>;

constexpr CColor kWhite{255, 255, 255, 255};
constexpr CColor kBlack{0, 0, 0, 255};

// The background of the colour tests: a different colour in every pixel.
CColor Background(int x, int y) {
    return CColor(37 * x + 11 * y, 200 - 23 * y, 90 + 31 * x * y, 60 + 17 * (x + y));
}

// Under kAlpha and kAdd, with coloured, translucent and opaque colours, every
// pixel becomes Blend(mode, Covered(color, byte), background), or stays where
// the byte is 0.
TEST(SmoothBlend, CoverageScalesTheAlphaThenTheModeBlends) {
    const Polygon shape = {{0.4f, 1.3f}, {8.9f, 0.2f}, {6.6f, 7.7f}, {2.1f, 6.2f}, {4.3f, 3.4f}};
    const int width = 9, height = 8;
    const std::vector<uint8_t> bytes =
        ExactCoverage(std::vector<Polygon>{shape}, CFillRule::kNonZero, width, height);
    ASSERT_GT(std::count_if(bytes.begin(), bytes.end(), [](uint8_t b) { return b > 0 && b < 255; }),
              10);
    const CColor colors[] = {{200, 100, 50, 128},
                             {10, 250, 120, 255},
                             {255, 3, 77, 1},
                             {90, 90, 240, 0},
                             {255, 255, 255, 200}};
    for (CBlend mode : {CBlend::kAlpha, CBlend::kAdd, CBlend::kReplace})
        for (const CColor color : colors) {
            SmoothCanvas canvas(width, height);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    canvas.surface.pixels[x + y * width] = Background(x, y);
            canvas.surface.SetBlend(mode);
            canvas.surface.FillSmoothPolygon(shape.data(), static_cast<int>(shape.size()),
                                             CFillRule::kNonZero, color);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const uint8_t byte = bytes[x + y * width];
                    const CColor expected =
                        byte ? Blend(mode, Covered(color, byte), Background(x, y))
                             : Background(x, y);
                    ASSERT_EQ(canvas.At(x, y).Word(), expected.Word())
                        << "pixel (" << x << ", " << y << "), coverage " << int{byte} << ", mode "
                        << static_cast<int>(mode) << ", colour " << std::hex << color.Word();
                }
            EXPECT_TRUE(canvas.GuardsIntact());
        }
}

// Draws each polygon in white under kAdd on black and checks that every pixel's
// red channel holds the sum of the reference's coverage bytes, held at 255; and
// that it is 255 in every pixel the union covers whole (wholeUnion) where at
// most two of the polygons reach: there the two bytes round complementary areas
// and add up to 255 or 256. (Where three or more meet, each may round down:
// three thirds give 85 + 85 + 85, but 0.331 + 0.331 + 0.338 give 84 + 84 + 86.)
// seamPixels counts the pixels the second check held.
std::string CheckSeams(int width, int height, const std::vector<Polygon>& polygons, bool wholeUnion,
                       int* seamPixels = nullptr) {
    SmoothCanvas canvas(width, height, kBlack);
    canvas.Reset(kClips[0], CBlend::kAdd);
    const size_t pixels = static_cast<size_t>(width) * height;
    std::vector<int> sum(pixels), reaching(pixels);
    for (const Polygon& polygon : polygons) {
        canvas.surface.FillSmoothPolygon(polygon.data(), static_cast<int>(polygon.size()),
                                         CFillRule::kNonZero, kWhite);
        ExactPolygon snapped;
        for (const CVec2& p : polygon) snapped.push_back({ExactSnap(p.x), ExactSnap(p.y)});
        const std::vector<mpq_class> values = ExactWindingIntegrals({snapped}, width, height);
        for (size_t i = 0; i < pixels; ++i) {
            sum[i] += ExactCoverageByte(ExactCoverageOf(values[i], CFillRule::kNonZero));
            reaching[i] += values[i] != 0;
        }
    }
    int held = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = x + static_cast<size_t>(y) * width;
            const int red = canvas.At(x, y).r;
            const std::string at = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            if (red != std::min(sum[i], 255))
                return at + " holds " + std::to_string(red) + ", the coverages add up to " +
                       std::to_string(sum[i]);
            if (!wholeUnion || reaching[i] > 2) continue;
            ++held;
            if (red != 255)
                return at + ", covered whole by two shapes, holds " + std::to_string(red);
        }
    if (seamPixels) *seamPixels = held;
    return {};
}

// Two quadrilaterals either side of a slanted edge, the edge moved by every
// 1/256 pixel across one pixel: the union is the whole surface, 255 everywhere.
TEST(SmoothBlend, SharedEdgeAtEveryGridOffsetLeavesNoSeam) {
    const int width = 5, height = 4;
    for (int k = 0; k < 256; ++k) {
        const float top = 1.5f + k / 256.0f, bottom = 3.25f - k / 512.0f;
        const Polygon left = {{-1, -1}, {top, -1}, {bottom, 5}, {-1, 5}};
        const Polygon right = {{top, -1}, {6, -1}, {6, 5}, {bottom, 5}};
        ASSERT_EQ(CheckSeams(width, height, {left, right}, true), "") << "offset " << k;
        // The same edge between a polygon and one wound the other way round.
        const Polygon rightReversed(right.rbegin(), right.rend());
        ASSERT_EQ(CheckSeams(width, height, {left, rightReversed}, true), "") << "offset " << k;
    }
}

// A mesh of triangles over a jittered grid, reaching past the surface on every
// side.
TEST(SmoothBlend, TriangleMeshLeavesNoSeam) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> jitter(-0.9f, 0.9f);
    const int width = 10, height = 9, cells = 4;
    const float step = 3.2f;
    std::vector<CVec2> grid;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            const bool border = i == 0 || j == 0 || i == cells || j == cells;
            grid.push_back({-1 + i * step + (border ? 0 : jitter(random)),
                            -1.5f + j * step + (border ? 0 : jitter(random))});
        }
    const auto at = [&](int i, int j) { return grid[i + j * (cells + 1)]; };
    std::vector<Polygon> triangles;
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            triangles.push_back({at(i, j), at(i, j + 1), at(i + 1, j + 1)});  // the other way round
        }
    int seamPixels = 0;
    EXPECT_EQ(CheckSeams(width, height, triangles, true, &seamPixels), "");
    EXPECT_GT(seamPixels, 30);
}

// A fan of thin triangles about a point inside a pixel, reaching past the
// surface.
TEST(SmoothBlend, FanAboutAPointLeavesNoSeam) {
    const int width = 8, height = 8;
    const CVec2 centre{3.6f, 4.1f};
    std::vector<Polygon> fan;
    const int spokes = 9;
    for (int i = 0; i < spokes; ++i) {
        const auto rim = [&](int k) {
            const double angle = 2 * 3.14159265358979 * k / spokes;
            return CVec2{static_cast<float>(centre.x + 12 * std::cos(angle)),
                         static_cast<float>(centre.y + 12 * std::sin(angle))};
        };
        fan.push_back({centre, rim(i), rim(i + 1)});
    }
    int seamPixels = 0;
    EXPECT_EQ(CheckSeams(width, height, fan, true, &seamPixels), "");
    EXPECT_GT(seamPixels, 10);
}

}  // namespace
