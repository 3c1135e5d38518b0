#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "canvas.h"
#include "null_pixels.h"
#include "shape_check.h"

namespace {

struct LineCase {
    const char* name;
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
    int x0, y0, x1, y1;
    std::vector<Pixel> pixels;  // in drawing order
};

const LineCase kLines[] = {
    {"ZeroLength", 10, 10, 10, 10, {}},
    {"HorizontalLeftwards",
     15,
     10,
     10,
     10,
     {{15, 10}, {14, 10}, {13, 10}, {12, 10}, {11, 10}, {10, 10}}},
    {"VerticalUpwards", 5, 9, 5, 6, {{5, 9}, {5, 8}, {5, 7}, {5, 6}}},
    {"ShallowTieRoundsForward", 0, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},
    {"ShallowTieReversed", 2, 1, 0, 0, {{2, 1}, {1, 0}, {0, 0}}},
    {"Diagonal", 20, 20, 24, 24, {{20, 20}, {21, 21}, {22, 22}, {23, 23}, {24, 24}}},
    {"TwoTies", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
    {"TwoTiesReversed", 4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
    {"NoTies", 0, 0, 7, 3, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}}},
    {"SteepTie", 0, 0, 1, 2, {{0, 0}, {1, 1}, {1, 2}}},
    {"SteepTieReversed", 1, 2, 0, 0, {{1, 2}, {0, 1}, {0, 0}}},
    {"AntiDiagonal", 3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
};

class LineTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineTable, LightsExactlyTheListedPixels) {
    const LineCase& c = GetParam();
    ASSERT_EQ(ReferenceLine(c.x0, c.y0, c.x1, c.y1), c.pixels) << "the closed form disagrees";
    Canvas canvas(32, 32);
    canvas.screen.DrawLine(c.x0, c.y0, c.x1, c.y1, Canvas::kInk);
    EXPECT_EQ(canvas.Inked(), std::set<Pixel>(c.pixels.begin(), c.pixels.end()));
    EXPECT_TRUE(canvas.GuardsIntact());
}

INSTANTIATE_TEST_SUITE_P(Lines, LineTable, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

// Lines that leave a 16 × 12 screen, against the plain walk over the whole line. Clipping the
// end points to the screen first and drawing the shorter line changes the slope and the
// starting error, and so moves pixels in most of these.
const LineCase kClipped[] = {
    {"EntersLeft", -7, 2, 12, 9, {}},
    {"LeavesLeft", 12, 9, -7, 2, {}},
    {"EntersTop", 3, -9, 9, 11, {}},
    {"LeavesTop", 9, 11, 3, -9, {}},
    {"EntersRight", 25, 1, 4, 6, {}},
    {"LeavesRight", 4, 6, 25, 1, {}},
    {"EntersBottom", 13, 30, 6, 3, {}},
    {"LeavesBottom", 6, 3, 13, 30, {}},
    {"EntersTopLeftCorner", -5, -4, 10, 8, {}},
    {"LeavesTopLeftCorner", 10, 8, -5, -4, {}},
    {"EntersBottomRightCorner", 30, 25, 2, 1, {}},
    {"CrossesLeftToRight", -9, 1, 30, 10, {}},
    {"CrossesRightToLeft", 30, 10, -9, 1, {}},
    {"CrossesTopToBottom", 2, -20, 13, 31, {}},
    {"CrossesBottomToTop", 13, 31, 2, -20, {}},
    {"GrazesTheTopEdge", -4, 1, 20, -1, {}},
    // The first visible pixel is an exact half: the tie rule decides it, by direction.
    {"TieAtEntry", -3, 0, 3, 3, {}},
    {"TieAtEntryReversed", 3, 3, -3, 0, {}},
    {"SteepTieAtEntry", 0, -3, 3, 3, {}},
    {"SteepTieAtEntryReversed", 3, 3, 0, -3, {}},
    {"TouchesTopRightCornerOnly", 12, -3, 18, 3, {}},
    {"TouchesBottomLeftCornerOnly", -3, 8, 3, 14, {}},
    {"PassesBesideTheCorner", 13, -3, 19, 3, {}},
    {"WhollyAbove", -5, -1, 30, -6, {}},
    {"WhollyBelow", -5, 12, 30, 20, {}},
    {"WhollyLeft", -1, -5, -9, 30, {}},
    {"WhollyRight", 16, -5, 40, 30, {}},
    {"WhollyTopLeft", -10, 3, 3, -10, {}},
    {"WhollyTopRight", 12, -10, 25, 3, {}},
    {"WhollyBottomLeft", -10, 8, 3, 21, {}},
    {"WhollyBottomRight", 12, 21, 25, 8, {}},
    // Long enough that entry and exit lie far from the end points; 2·dx exceeds INT_MAX.
    {"LongShallowCrossing", -600000000, 2, 600000000, 9, {}},
    {"LongSteepCrossing", 3, 1000001, 12, -999999, {}},
};

class ClipTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(ClipTable, LightsThePixelsOfTheWholeLineInside) {
    const LineCase& c = GetParam();
    const std::set<Pixel> walked = WalkedVisible(c.x0, c.y0, c.x1, c.y1, 16, 12);
    ASSERT_EQ(ReferenceVisible(c.x0, c.y0, c.x1, c.y1, 16, 12), walked) << "references disagree";
    Canvas canvas(16, 12);
    canvas.screen.DrawLine(c.x0, c.y0, c.x1, c.y1, Canvas::kInk);
    EXPECT_EQ(canvas.Inked(), walked);
    EXPECT_TRUE(canvas.GuardsIntact());
}

INSTANTIATE_TEST_SUITE_P(Lines, ClipTable, ::testing::ValuesIn(kClipped),
                         [](const auto& info) { return std::string(info.param.name); });

// Flat x-major lines on a 64 × 16 screen, long enough to be written run by run: runs of one
// length and of two, a partial first run, each direction, the shortest runs that are sliced
// (M = 3m), the length at which slicing starts, and runs cut by every edge.
const LineCase kRuns[] = {
    {"EqualRuns", 0, 0, 40, 10, {}},
    {"MixedRuns", 0, 2, 61, 9, {}},
    {"MixedRunsLeftwards", 61, 2, 0, 9, {}},
    {"MixedRunsUpwards", 0, 9, 61, 2, {}},
    {"MixedRunsLeftwardsUpwards", 61, 9, 0, 2, {}},
    {"LongRuns", 0, 0, 63, 3, {}},
    {"LongRunsLeftwards", 63, 3, 0, 0, {}},
    {"ShortestSlicedRuns", 0, 0, 45, 15, {}},
    {"ShortestSlicedRunsMixed", 0, 15, 50, 0, {}},
    {"JustTooShortToSlice", 0, 0, 15, 4, {}},
    {"JustLongEnoughToSlice", 0, 0, 16, 4, {}},
    {"PartialRunsAtBothEnds", 0, 0, 23, 2, {}},
    {"EntersLeftMidRun", -13, 3, 60, 9, {}},
    {"LeavesRightMidRun", 3, 2, 80, 9, {}},
    {"EntersTopLeavesBottom", -5, -2, 70, 18, {}},
    {"EntersBottomLeavesTopLeftwards", 90, 20, -20, -6, {}},
};

class RunTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(RunTable, LightsThePixelsOfTheWholeLineInside) {
    const LineCase& c = GetParam();
    Canvas canvas(64, 16);
    canvas.screen.DrawLine(c.x0, c.y0, c.x1, c.y1, Canvas::kInk);
    EXPECT_EQ(canvas.Inked(), WalkedVisible(c.x0, c.y0, c.x1, c.y1, 64, 16));
    EXPECT_TRUE(canvas.GuardsIntact());
}

INSTANTIATE_TEST_SUITE_P(Lines, RunTable, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// Stored lines go run by run, in one of several ways by slope (rows of overlapping blocks by
// run length, columns, diagonal runs, or pixel by pixel), and blended ones pixel by pixel. Lines
// from a start inside and from starts outside, which enter mid-run, to every end point around a
// 72 × 48 surface: every run length up to beyond 16, from every phase, against the plain walk.
// A fifth of them are drawn in every blend mode (each pixel written once) and under a clip too.
TEST(LineRuns, EverySlopeAndEntryWritesTheWalkedPixels) {
    constexpr int kWidth = 72, kHeight = 48;
    const Pixel starts[] = {{35, 23}, {0, 0}, {-23, -7}, {97, 61}, {-9, 40}, {80, -30}};
    const ClipCase whole{"None", false, 0, 0, 0, 0};
    const ClipCase inner{"Inner", true, 3, 2, kWidth - 7, kHeight - 5};
    ShapeCheck check(kWidth, kHeight);
    std::vector<char> lit(static_cast<size_t>(kWidth) * kHeight);
    for (const Pixel& start : starts) {
        const int x0 = start.first, y0 = start.second;
        for (int y1 = -30; y1 < kHeight + 30; ++y1)
            for (int x1 = -30; x1 < kWidth + 30; ++x1) {
                std::fill(lit.begin(), lit.end(), 0);
                for (const Pixel& p : WalkedVisible(x0, y0, x1, y1, kWidth, kHeight))
                    lit[static_cast<size_t>(p.second) * kWidth + p.first] = 1;
                check.Expect(
                    [&](int x, int y) { return lit[static_cast<size_t>(y) * kWidth + x] != 0; });
                const auto draw = [&](CSurface& s, CColor c) { s.DrawLine(x0, y0, x1, y1, c); };
                const bool every = (x1 + y1) % 5 == 0;
                std::string result = every ? check.Compare(whole, draw)
                                           : check.Compare(whole, draw, {CBlend::kReplace});
                if (result.empty() && every) result = check.Compare(inner, draw);
                ASSERT_EQ(result, "")
                    << "DrawLine(" << x0 << ", " << y0 << ", " << x1 << ", " << y1 << ")";
            }
    }
}

// Rows are written as spans: every length across a row, each direction, clipped or not.
TEST(LineRows, EveryLengthAndOffsetLightsExactlyItsSpan) {
    for (int x0 = -3; x0 < 24; ++x0) {
        for (int x1 = -3; x1 < 24; ++x1) {
            if (x0 == x1) continue;
            Canvas canvas(21, 3);
            canvas.screen.DrawLine(x0, 1, x1, 1, Canvas::kInk);
            ASSERT_EQ(canvas.Inked(), canvas.Inside(ReferenceLine(x0, 1, x1, 1)))
                << "x = " << x0 << " to " << x1;
            ASSERT_TRUE(canvas.GuardsIntact()) << "x = " << x0 << " to " << x1;
        }
    }
}

// End points anywhere in the int range, too far apart to walk: against the closed form.
const LineCase kFarEndPoints[] = {
    {"HorizontalFullRange", INT_MAX, 4, INT_MIN, 4, {}},
    {"VerticalFullRange", 3, INT_MIN, 3, INT_MAX, {}},
    {"HorizontalFarOutside", INT_MIN, INT_MIN, INT_MAX, INT_MIN, {}},
    {"VerticalFarOutside", INT_MAX, INT_MIN, INT_MAX, INT_MAX, {}},
    {"FarDiagonalOutside", INT_MIN, INT_MIN, INT_MIN + 1000, INT_MIN + 2000, {}},
    {"CornerToCorner", INT_MIN, INT_MIN, INT_MAX, INT_MAX, {}},
    {"CornerToCornerReversed", INT_MAX, INT_MAX, INT_MIN, INT_MIN, {}},
    {"AntiCornerToCorner", INT_MIN, INT_MAX, INT_MAX, INT_MIN, {}},
    {"FullWidthNearlyFlat", INT_MIN, 3, INT_MAX, 9, {}},
    {"FullHeightNearlySteep", 2, INT_MAX, 13, INT_MIN, {}},
    {"FromFarLeftToInside", INT_MIN, -1000000, 7, 5, {}},
    {"FromInsideToFarBelow", 7, 5, 1000, INT_MAX, {}},
    {"SteepBesideTheScreen", INT_MIN, INT_MIN, INT_MIN + 2, INT_MAX, {}},
    {"BoxCoversScreenLineMisses", INT_MIN, 100, 100, INT_MIN, {}},
};

class FarTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(FarTable, LightsThePixelsOfTheWholeLineInside) {
    const LineCase& c = GetParam();
    Canvas canvas(16, 12);
    canvas.screen.DrawLine(c.x0, c.y0, c.x1, c.y1, Canvas::kInk);
    EXPECT_EQ(canvas.Inked(), ReferenceVisible(c.x0, c.y0, c.x1, c.y1, 16, 12));
    EXPECT_TRUE(canvas.GuardsIntact());
}

INSTANTIATE_TEST_SUITE_P(Lines, FarTable, ::testing::ValuesIn(kFarEndPoints),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineOutside, TouchingOneCornerLightsOnePixel) {
    Canvas canvas(16, 12);
    canvas.screen.DrawLine(-3, 3, 3, -3, Canvas::kInk);
    EXPECT_EQ(canvas.Inked(), (std::set<Pixel>{{0, 0}}));
}

TEST(LineOutside, FullRangeRowIsWholeRow) {
    Canvas canvas(16, 12);
    canvas.screen.DrawLine(INT_MIN, 11, INT_MAX, 11, Canvas::kInk);
    EXPECT_EQ(canvas.Inked().size(), 16u);
    EXPECT_TRUE(canvas.GuardsIntact());
}

TEST(LineRandom, MatchesTheClosedFormInBothDirections) {
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> x(-20, 68), y(-20, 52);
    for (int i = 0; i < 3000; ++i) {
        const int x0 = x(random), y0 = y(random), x1 = x(random), y1 = y(random);
        Canvas canvas(48, 32);
        canvas.screen.DrawLine(x0, y0, x1, y1, Canvas::kInk);
        ASSERT_EQ(canvas.Inked(), canvas.Inside(ReferenceLine(x0, y0, x1, y1)))
            << "(" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1 << ")";
        ASSERT_TRUE(canvas.GuardsIntact());
    }
}

TEST(LineRandom, FlatLinesMatchTheClosedForm) {
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> x(-60, 220), y(-6, 30);
    for (int i = 0; i < 3000; ++i) {
        const int x0 = x(random), y0 = y(random), x1 = x(random), y1 = y(random);
        Canvas canvas(160, 24);
        canvas.screen.DrawLine(x0, y0, x1, y1, Canvas::kInk);
        ASSERT_EQ(canvas.Inked(), canvas.Inside(ReferenceLine(x0, y0, x1, y1)))
            << "(" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1 << ")";
        ASSERT_TRUE(canvas.GuardsIntact());
    }
}

// With a null pixel array nothing is written, under every mode and clipped or not: the lines
// start at the pixel whose index, taken from the null pointer, would be the buffer's.
TEST(LineModes, DrawsNothingWithoutAPixelArray) {
    for (const CBlend mode : {CBlend::kReplace, CBlend::kAlpha, CBlend::kAdd})
        for (const bool clipped : {false, true}) {
            NullPixels target;
            const int x = target.x, y = target.y;
            target.surface.SetBlend(mode);
            if (clipped) target.surface.SetClip(x + 1, y, 20, 1);
            const CColor ink{200, 100, 50, 128};
            target.surface.DrawLine(x, y, x + NullPixels::kRun - 1, y, ink);
            target.surface.DrawLine(x + 20, y, x + 2, y, ink);
            EXPECT_TRUE(target.Untouched())
                << "mode " << static_cast<int>(mode) << ", clipped " << clipped;
        }
    // A screen in renderer mode has no pixel array either; that it touches no memory shows only
    // under AddressSanitizer (scripts/sanitize.sh), as a fault here.
    CScreen screen;
    screen.width = 16;
    screen.height = 12;
    screen.DrawLine(0, 0, 5, 5, Canvas::kInk);
}

}  // namespace
