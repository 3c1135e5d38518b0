#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "canvas.h"
#include "clips.h"
#include "reference_circle.h"

namespace {

// One of the four operations with its arguments; a circle's radius is rx.
enum class Op { kFillCircle, kDrawCircle, kFillEllipse, kDrawEllipse };

struct Round {
    Op op;
    int cx, cy, rx, ry;
};

std::string Describe(const Round& d) {
    const char* names[] = {"FillCircle", "DrawCircle", "FillEllipse", "DrawEllipse"};
    const bool circle = d.op == Op::kFillCircle || d.op == Op::kDrawCircle;
    return std::string(names[static_cast<int>(d.op)]) + "(" + std::to_string(d.cx) + ", " +
           std::to_string(d.cy) + ", " + std::to_string(d.rx) +
           (circle ? "" : ", " + std::to_string(d.ry)) + ")";
}

void Apply(CSurface& surface, const Round& d, CColor color) {
    switch (d.op) {
        case Op::kFillCircle: surface.FillCircle(d.cx, d.cy, d.rx, color); break;
        case Op::kDrawCircle: surface.DrawCircle(d.cx, d.cy, d.rx, color); break;
        case Op::kFillEllipse: surface.FillEllipse(d.cx, d.cy, d.rx, d.ry, color); break;
        case Op::kDrawEllipse: surface.DrawEllipse(d.cx, d.cy, d.rx, d.ry, color); break;
    }
}

// Whether the reference puts (x, y) in the drawing's set.
bool Covers(const Round& d, long long x, long long y) {
    const auto circle = [&](long long px, long long py) {
        return InCircle(px, py, d.cx, d.cy, d.rx);
    };
    const auto ellipse = [&](long long px, long long py) {
        return InEllipse(px, py, d.cx, d.cy, d.rx, d.ry);
    };
    switch (d.op) {
        case Op::kFillCircle: return circle(x, y);
        case Op::kDrawCircle: return OnOutline(circle, x, y);
        case Op::kFillEllipse: return ellipse(x, y);
        case Op::kDrawEllipse: return OnOutline(ellipse, x, y);
    }
    return false;
}

// A mode with a colour under which a pixel written twice differs from one written once.
struct Ink {
    CBlend mode;
    CColor color;
};
constexpr Ink kInks[] = {
    {CBlend::kReplace, Canvas::kInk},
    {CBlend::kAdd, Canvas::kTally},
    {CBlend::kAlpha, CColor(200, 90, 30, 128)},
};

// Draws d on a canvas under every clip of kClips and each ink, and compares every element of
// the canvas, guards included, with the reference: the shape's pixels inside the clip carry
// the colour put down once, all others are untouched. `covered` is the reference's set on the
// canvas, row-major. Reports the first difference and returns false.
bool MatchesUnderEveryClip(Canvas& canvas, const Round& d, const std::vector<char>& covered,
                           const Ink* inks, size_t inkCount) {
    const int w = canvas.screen.width, h = canvas.screen.height;
    std::vector<CColor> expected(canvas.store.size());
    for (const ClipCase& clip : kClips) {
        for (size_t k = 0; k < inkCount; ++k) {
            const Ink& ink = inks[k];
            std::fill(canvas.store.begin(), canvas.store.end(), Canvas::kBlank);
            std::fill(expected.begin(), expected.end(), Canvas::kBlank);
            const CColor once = Blend(ink.mode, ink.color, Canvas::kBlank);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (covered[y * w + x] && InClip(clip, x, y, w, h))
                        expected[canvas.guard + y * w + x] = once;
            if (clip.set) {
                canvas.screen.SetClip(clip.x, clip.y, clip.w, clip.h);
            } else {
                canvas.screen.ResetClip();
            }
            canvas.screen.SetBlend(ink.mode);
            Apply(canvas.screen, d, ink.color);
            if (canvas.store != expected) {
                size_t i = 0;
                while (canvas.store[i] == expected[i]) ++i;
                const long long at =
                    static_cast<long long>(i) - static_cast<long long>(canvas.guard);
                ADD_FAILURE() << Describe(d) << " on " << w << " x " << h << ", clip " << clip.name
                              << ", blend " << static_cast<int>(ink.mode)
                              << ": first difference at "
                              << (at < 0 || at >= w * h ? "a guard element"
                                                        : "(" + std::to_string(at % w) + ", " +
                                                              std::to_string(at / w) + ")")
                              << ", " << canvas.Tally().size() << " pixels written";
                return false;
            }
        }
    }
    return true;
}

// The reference's set of d on a w × h surface, row-major.
std::vector<char> Reference(const Round& d, int w, int h) {
    std::vector<char> covered(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) covered[y * w + x] = Covers(d, x, y);
    return covered;
}

// Every centre from kLow to kHigh in x and y around an 8 × 8 surface.
constexpr int kSize = 8;
constexpr int kLow = -4, kHigh = kSize + 3;

TEST(CircleExhaustive, EveryCentreAndRadiusUnderEveryClipAndBlend) {
    Canvas canvas(kSize, kSize);
    for (Op op : {Op::kFillCircle, Op::kDrawCircle})
        for (int r = -1; r <= 12; ++r)
            for (int cy = kLow; cy <= kHigh; ++cy)
                for (int cx = kLow; cx <= kHigh; ++cx) {
                    const Round d{op, cx, cy, r, r};
                    if (!MatchesUnderEveryClip(canvas, d, Reference(d, kSize, kSize), kInks,
                                               std::size(kInks)))
                        return;
                }
}

// The same for ellipses: every pair of semi-axes up to beyond the surface.
TEST(EllipseExhaustive, EveryCentreAndPairOfSemiAxesUnderEveryClipAndBlend) {
    Canvas canvas(kSize, kSize);
    for (Op op : {Op::kFillEllipse, Op::kDrawEllipse})
        for (int ry = -1; ry <= 10; ++ry)
            for (int rx = -1; rx <= 10; ++rx)
                for (int cy = kLow + 1; cy <= kHigh - 1; ++cy)
                    for (int cx = kLow + 1; cx <= kHigh - 1; ++cx) {
                        const Round d{op, cx, cy, rx, ry};
                        if (!MatchesUnderEveryClip(canvas, d, Reference(d, kSize, kSize), kInks,
                                                   std::size(kInks)))
                            return;
                    }
}

// The same drawings as FillCircle and DrawCircle, through FillEllipse and DrawEllipse with
// equal semi-axes: the two rules agree, element for element.
TEST(EllipseExhaustive, EqualSemiAxesAreTheCircle) {
    Canvas circle(kSize, kSize), ellipse(kSize, kSize);
    for (bool fill : {true, false})
        for (int r = -1; r <= 12; ++r)
            for (int cy = kLow; cy <= kHigh; ++cy)
                for (int cx = kLow; cx <= kHigh; ++cx) {
                    std::fill(circle.store.begin(), circle.store.end(), Canvas::kBlank);
                    std::fill(ellipse.store.begin(), ellipse.store.end(), Canvas::kBlank);
                    Apply(circle.screen, {fill ? Op::kFillCircle : Op::kDrawCircle, cx, cy, r, r},
                          Canvas::kInk);
                    const Op op = fill ? Op::kFillEllipse : Op::kDrawEllipse;
                    Apply(ellipse.screen, {op, cx, cy, r, r}, Canvas::kInk);
                    ASSERT_EQ(circle.store, ellipse.store)
                        << (fill ? "fill" : "outline") << " r " << r << " at (" << cx << ", " << cy
                        << ")";
                }
}

// Small drawings as pictures, the centre in the middle: '#' lit, '.' not.
struct PictureCase {
    const char* name;
    friend void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }
    Op op;
    int rx, ry;
    std::vector<const char*> rows;
};

const PictureCase kPictures[] = {
    {"CircleRadius0", Op::kFillCircle, 0, 0, {"#"}},
    // d² ≤ 2: the corners are within 1.5 of the centre.
    {"CircleRadius1", Op::kFillCircle, 1, 1, {"###", "###", "###"}},
    {"CircleRadius2", Op::kFillCircle, 2, 2, {".###.", "#####", "#####", "#####", ".###."}},
    {"CircleRadius3",
     Op::kFillCircle,
     3,
     3,
     {"..###..", ".#####.", "#######", "#######", "#######", ".#####.", "..###.."}},
    {"CircleOutline1", Op::kDrawCircle, 1, 1, {"###", "#.#", "###"}},
    {"CircleOutline2", Op::kDrawCircle, 2, 2, {".###.", "#...#", "#...#", "#...#", ".###."}},
    // Steps of one pixel leave the outline joined only at corners.
    {"CircleOutline3",
     Op::kDrawCircle,
     3,
     3,
     {"..###..", ".#...#.", "#.....#", "#.....#", "#.....#", ".#...#.", "..###.."}},
    {"CircleOutline4",
     Op::kDrawCircle,
     4,
     4,
     {"..#####..", ".#.....#.", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#",
      ".#.....#.", "..#####.."}},
    {"Ellipse3By1", Op::kFillEllipse, 3, 1, {".#####.", "#######", ".#####."}},
    {"Ellipse3By1Outline", Op::kDrawEllipse, 3, 1, {".#####.", "#.....#", ".#####."}},
    {"EllipseColumn", Op::kFillEllipse, 0, 2, {"#", "#", "#", "#", "#"}},
    {"EllipseColumnOutline", Op::kDrawEllipse, 0, 2, {"#", "#", "#", "#", "#"}},
    {"EllipseRow", Op::kFillEllipse, 3, 0, {"#######"}},
    {"EllipseRowOutline", Op::kDrawEllipse, 3, 0, {"#######"}},
    {"Ellipse0By0", Op::kFillEllipse, 0, 0, {"#"}},
};

class RoundPictureTable : public ::testing::TestWithParam<PictureCase> {};

TEST_P(RoundPictureTable, LightsThePicture) {
    const PictureCase& c = GetParam();
    const int w = static_cast<int>(std::string(c.rows[0]).size());
    const int h = static_cast<int>(c.rows.size());
    const Round d{c.op, w / 2 + 1, h / 2 + 1, c.rx, c.ry};  // one pixel of margin all round
    std::set<Pixel> expected;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (c.rows[y][x] == '#') expected.insert({x + 1, y + 1});
    for (int y = 0; y < h + 2; ++y)
        for (int x = 0; x < w + 2; ++x)
            ASSERT_EQ(Covers(d, x, y), expected.count({x, y}) == 1)
                << "the reference at " << x << ", " << y;
    Canvas canvas(w + 2, h + 2);
    Apply(canvas.screen, d, Canvas::kInk);
    EXPECT_EQ(canvas.Inked(), expected);
}

INSTANTIATE_TEST_SUITE_P(Round, RoundPictureTable, ::testing::ValuesIn(kPictures),
                         [](const auto& info) { return std::string(info.param.name); });

// Drawings at the ends of the int range on a 40 × 30 surface, against the reference under
// every clip and blend mode.
struct FarCase {
    const char* name;
    friend void PrintTo(const FarCase& c, std::ostream* os) { *os << c.name; }
    Round d;
};

// 46340² ≤ INT_MAX: for this radius the rows |dy| ≤ 46340 reach dx = r and the next ones
// stop at r − 1, a difference of one part in 2^62 that no double rounding would see.
constexpr int kSquare = 46340 * 46340;

const FarCase kFar[] = {
    {"LargestCircleFarAway", {Op::kFillCircle, INT_MIN, INT_MIN, INT_MAX, 0}},
    {"LargestCircleCoversAll", {Op::kFillCircle, 20, 15, INT_MAX, 0}},
    {"LargestCircleOutlineMissesAll", {Op::kDrawCircle, 20, 15, INT_MAX, 0}},
    {"LargestCircleFromTheFarRight", {Op::kFillCircle, INT_MAX, 10, INT_MAX, 0}},
    {"LargestCircleOutlineFromTheFarRight", {Op::kDrawCircle, INT_MAX, 10, INT_MAX, 0}},
    {"LargestCircleReachesColumn0", {Op::kFillCircle, INT_MIN + 1, 10, INT_MAX, 0}},
    {"LargestCircleJustMissesColumn0", {Op::kFillCircle, INT_MIN, 10, INT_MAX, 0}},
    {"LargestCircleTopOnRow0", {Op::kDrawCircle, 20, INT_MAX, INT_MAX, 0}},
    {"LargestCircleCorner", {Op::kFillCircle, INT_MAX, INT_MAX, INT_MAX, 0}},
    {"StepOfOnePartIn2To62", {Op::kFillCircle, kSquare, 46341 + 10, kSquare, 0}},
    {"StepOfOnePartIn2To62Outline", {Op::kDrawCircle, kSquare, 46341 + 10, kSquare, 0}},
    // The first row drawn is the last to reach dx = r: r² + r − dy² = r² is a square there.
    {"PerfectSquareOnTheFirstRow", {Op::kFillCircle, kSquare, 46340, kSquare, 0}},
    {"StepOfOnePartIn2To62Ellipse", {Op::kFillEllipse, kSquare, 46341 + 10, kSquare, kSquare}},
    {"SmallestRadius", {Op::kFillCircle, 5, 5, INT_MIN, 0}},
    {"SmallestSemiAxes", {Op::kFillEllipse, 5, 5, INT_MIN, INT_MIN}},
    {"LargestSemiAxes", {Op::kFillEllipse, INT_MAX, 10, INT_MAX, INT_MAX}},
    {"LargestSemiAxesOutline", {Op::kDrawEllipse, INT_MAX, INT_MAX, INT_MAX, INT_MAX}},
    {"WidestRow", {Op::kFillEllipse, INT_MIN, 5, INT_MAX, 0}},
    {"WidestRowFromTheRight", {Op::kDrawEllipse, INT_MAX, 5, INT_MAX, 0}},
    {"TallestColumn", {Op::kDrawEllipse, 5, INT_MIN, 0, INT_MAX}},
    {"TallestColumnFromBelow", {Op::kFillEllipse, 5, INT_MAX, 0, INT_MAX}},
    // Rows dy = ±1 end at x = 10: floor(√(A²·5) / 6) = 1600639805 with A = 2^32 − 1.
    {"FlatEllipseRowsEndInside", {Op::kFillEllipse, -1600639795, 15, INT_MAX, 1}},
    {"FlatEllipseRowsEndInsideOutline", {Op::kDrawEllipse, -1600639795, 15, INT_MAX, 1}},
    {"NarrowTallEllipse", {Op::kDrawEllipse, 20, 0, 3, INT_MAX}},
    // Both semi-axes near 2^31, the edge crossing the surface at 45 degrees.
    {"DiagonalEdge", {Op::kFillEllipse, -1518500229, -1518500239, INT_MAX, INT_MAX - 1}},
    {"DiagonalEdgeOutline", {Op::kDrawEllipse, -1518500229, -1518500239, INT_MAX, INT_MAX - 1}},
};

class FarRoundTable : public ::testing::TestWithParam<FarCase> {};

TEST_P(FarRoundTable, MatchesTheReferenceUnderEveryClipAndBlend) {
    const Round& d = GetParam().d;
    Canvas canvas(40, 30);
    MatchesUnderEveryClip(canvas, d, Reference(d, 40, 30), kInks, std::size(kInks));
}

INSTANTIATE_TEST_SUITE_P(Round, FarRoundTable, ::testing::ValuesIn(kFar),
                         [](const auto& info) { return std::string(info.param.name); });

// The circles of that table drawn as ellipses with equal semi-axes give the same elements.
TEST(RoundFar, EqualSemiAxesAreTheCircle) {
    for (const FarCase& c : kFar) {
        const Round& d = c.d;
        if (d.op != Op::kFillCircle && d.op != Op::kDrawCircle) continue;
        Canvas circle(40, 30), ellipse(40, 30);
        Apply(circle.screen, d, Canvas::kInk);
        const Op op = d.op == Op::kFillCircle ? Op::kFillEllipse : Op::kDrawEllipse;
        Apply(ellipse.screen, {op, d.cx, d.cy, d.rx, d.rx}, Canvas::kInk);
        EXPECT_EQ(circle.store, ellipse.store) << c.name;
    }
}

// A value near the surface, near either end of the int range, or anywhere.
int Anywhere(std::mt19937& random, int extent) {
    switch (random() % 4) {
        case 0: return static_cast<int>(random());
        case 1: return static_cast<int>(random() % (4 * extent)) - extent;
        case 2: return INT_MIN + static_cast<int>(random() % 4096);
        default: return INT_MAX - static_cast<int>(random() % 4096);
    }
}

// A radius or semi-axis: small, huge, or anywhere.
int Radius(std::mt19937& random, int extent) {
    switch (random() % 3) {
        case 0: return static_cast<int>(random() % (2 * extent));
        case 1: return INT_MAX - static_cast<int>(random() % 4096);
        default: return static_cast<int>(random() >> 1);
    }
}

TEST(RoundRandom, ExtremeArgumentsMatchTheReference) {
    std::mt19937 random(11);
    Canvas canvas(24, 20);
    for (int i = 0; i < 400; ++i) {
        const Op op = static_cast<Op>(random() % 4);
        const Round d{op, Anywhere(random, 24), Anywhere(random, 20), Radius(random, 24),
                      Radius(random, 20)};
        if (!MatchesUnderEveryClip(canvas, d, Reference(d, 24, 20), kInks, 1)) return;
    }
}

}  // namespace
