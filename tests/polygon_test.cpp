/*
 * Checks which pixels DrawPolygon inks when it joins vertices, given as offsets from the screen's
 * centre, into a closed outline. The fixture swaps a test-owned canvas into the global gScreen; a
 * test draws there, and the inked pixels come back as a set to compare with hand-listed ones or
 * with reference lines. The cases cover the order of edges, counts and pointers that give no edge,
 * the conversion from float to column, and vertices no int can hold.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <kestrova/raster/polygon.h>
#include "canvas.h"

namespace {

// DrawPolygon draws on gScreen: point it at a test-owned 640 × 480 canvas for each test.
class PolygonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the overwrite, so that TearDown can put back the screen that was there
        // before the test.
        saved = gScreen;
        gScreen = canvas.screen;
    }
    void TearDown() override { gScreen = saved; }
    std::set<Pixel> Inked() {
        // Drawing went through gScreen, a separate object from canvas.screen, so its state is
        // assigned back before the canvas is asked.
        canvas.screen = gScreen;
        return canvas.Inked();
    }

    Canvas canvas{640, 480};
    CScreen saved;
};

// Being a set, the result holds a corner shared by two edges once.
std::set<Pixel> Union(std::initializer_list<std::vector<Pixel>> lines) {
    std::set<Pixel> all;
    for (const auto& line : lines) all.insert(line.begin(), line.end());
    return all;
}

TEST_F(PolygonTest, DemoTriangleLightsItsThreeEdges) {
    const CVec2 triangle[] = {{-20, 20}, {-20, -20}, {30, 20}};
    DrawPolygon(triangle, 3, Canvas::kInk);
    const auto expected =
        Union({ReferenceLine(300, 260, 300, 220), ReferenceLine(300, 220, 350, 260),
               ReferenceLine(350, 260, 300, 260)});
    // 41 + 51 + 51 pixels on the three edges, less the three corners counted twice.
    EXPECT_EQ(expected.size(), 140u);
    EXPECT_EQ(Inked(), expected);
}

TEST_F(PolygonTest, TwoVerticesDrawBothDirections) {
    const CVec2 segment[] = {{-320, -240}, {-316, -238}};  // the pixels (0, 0) and (4, 2)
    DrawPolygon(segment, 2, Canvas::kInk);
    // Halfway ties at columns 1 and 3 go to different rows in each direction, so both are lit; one
    // pass would light five pixels, not seven.
    const std::set<Pixel> expected{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {3, 1}, {3, 2}, {4, 2}};
    EXPECT_EQ(Inked(), expected);
}

struct EmptyCase {
    const char* name;
    friend void PrintTo(const EmptyCase& c, std::ostream* os) { *os << c.name; }
    int count;
};

class PolygonDrawsNothing : public PolygonTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(PolygonDrawsNothing, ForCount) {
    // These points map onto the canvas, so an edge drawn by mistake would show.
    const CVec2 points[] = {{0, 0}, {10, 10}, {20, 0}};
    DrawPolygon(points, GetParam().count, Canvas::kInk);
    EXPECT_TRUE(Inked().empty());
}

INSTANTIATE_TEST_SUITE_P(Counts, PolygonDrawsNothing,
                         ::testing::Values(EmptyCase{"Zero", 0}, EmptyCase{"Negative", -1},
                                           EmptyCase{"MostNegative",
                                                     std::numeric_limits<int>::min()},
                                           EmptyCase{"OneVertex", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PolygonTest, NullPointsDrawNothing) {
    // The count is valid here, so only the null pointer can stop the drawing.
    DrawPolygon(nullptr, 3, Canvas::kInk);
    EXPECT_TRUE(Inked().empty());
}

struct TruncationCase {
    const char* name;
    friend void PrintTo(const TruncationCase& c, std::ostream* os) { *os << c.name; }
    float x;
    long long column;
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second
// ::testing::Test base.
class PolygonTruncation : public PolygonTest,
                          public ::testing::WithParamInterface<TruncationCase> {};

// A vertical segment at the vertex's column shows where the vertex landed.
TEST_P(PolygonTruncation, MapsVertexToColumn) {
    const TruncationCase& c = GetParam();
    const CVec2 segment[] = {{c.x, 0}, {c.x, 3}};
    DrawPolygon(segment, 2, Canvas::kInk);
    const std::set<Pixel> expected{
        {c.column, 240}, {c.column, 241}, {c.column, 242}, {c.column, 243}};
    EXPECT_EQ(Inked(), expected);
}

// The centre is added before truncating: -0.75 gives 319.25 and so 319, while truncating the
// vertex first would give 320.
INSTANTIATE_TEST_SUITE_P(Vertices, PolygonTruncation,
                         ::testing::Values(
                             // In single precision 320 + 0.99999994 would round up to 321.
                             TruncationCase{"JustBelowOneStaysInColumn320",
                                            std::nextafter(1.0f, 0.0f), 320},
                             TruncationCase{"MinusHalfPastLeftEdgeTruncatesToZero", -320.5f, 0},
                             TruncationCase{"NegativeFractionTruncatesTowardZero", -0.75f, 319},
                             TruncationCase{"WholeNumber", 7.0f, 327}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadVertexCase {
    const char* name;
    friend void PrintTo(const BadVertexCase& c, std::ostream* os) { *os << c.name; }
    float x, y;
};

class PolygonBadVertex : public PolygonTest, public ::testing::WithParamInterface<BadVertexCase> {};

// A square with one corner replaced: the two edges touching it are skipped, the two others drawn.
TEST_P(PolygonBadVertex, SkipsOnlyTheEdgesTouchingIt) {
    const BadVertexCase& c = GetParam();
    // The replaced corner is the last, so the edge into it and the closing edge back to the first
    // vertex both go.
    const CVec2 square[] = {{0, 0}, {10, 0}, {10, 10}, {c.x, c.y}};
    DrawPolygon(square, 4, Canvas::kInk);
    const auto expected =
        Union({ReferenceLine(320, 240, 330, 240), ReferenceLine(330, 240, 330, 250)});
    EXPECT_EQ(Inked(), expected);
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Each case spoils one coordinate and keeps the other ordinary, so x and y are checked separately.
// 2147483648 is 2^31, one past the largest int and exact as a float.
INSTANTIATE_TEST_SUITE_P(Vertices, PolygonBadVertex,
                         ::testing::Values(BadVertexCase{"NaNx", kNaN, 10},
                                           BadVertexCase{"NaNy", 0, kNaN},
                                           BadVertexCase{"PlusInfinity", kInf, 10},
                                           BadVertexCase{"MinusInfinity", 0, -kInf},
                                           BadVertexCase{"BeyondIntRange", 1e30f, 10},
                                           BadVertexCase{"JustBeyondIntMax", 2147483648.0f, 10},
                                           BadVertexCase{"FarNegative", -1e10f, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
