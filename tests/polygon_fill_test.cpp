#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <random>
#include <sstream>
#include <vector>

#include "mask_canvas.h"
#include "random_coordinate.h"
#include "reference_fill.h"
#include "reference_rect.h"
#include "sanitizer.h"

namespace {

using Outline = std::vector<CPoint>;

constexpr CFillRule kRules[] = {CFillRule::kEvenOdd, CFillRule::kNonZero};

const char* Name(CFillRule rule) { return rule == CFillRule::kEvenOdd ? "kEvenOdd" : "kNonZero"; }

std::string Describe(const CPoint* points, size_t count, CFillRule rule) {
    std::ostringstream out;
    out << "FillPolygon({";
    for (size_t i = 0; i < count; ++i)
        out << (i ? ", {" : "{") << points[i].x << ", " << points[i].y << "}";
    out << "}, " << Name(rule) << ")";
    return out.str();
}

Mask Reference(const CPoint* points, size_t count, CFillRule rule, int width, int height) {
    return MaskOf(width, height, [&](int x, int y) {
        return InPolygon(points, static_cast<long long>(count), rule, x, y);
    });
}

// Fills the polygon under clip with the write tally and says what differs from expected, or
// nothing.
std::string Check(MaskCanvas& canvas, const CPoint* points, size_t count, CFillRule rule,
                  const ClipCase& clip, Mask expected) {
    canvas.Reset(clip, CBlend::kAdd);
    canvas.screen.FillPolygon(points, static_cast<int>(count), rule, Canvas::kTally);
    if (canvas.Holds(expected, Canvas::kTally)) return {};
    return Describe(points, count, rule) + " under clip " + clip.name +
           " ('-' missing, '+' extra or twice):\n" +
           Picture(expected, canvas.Drawn(), canvas.screen.width, canvas.screen.height);
}

std::string Check(MaskCanvas& canvas, const Outline& o, CFillRule rule, const ClipCase& clip,
                  Mask expected) {
    return Check(canvas, o.data(), o.size(), rule, clip, expected);
}

// Polygons whose pixels under each rule are written out by hand from the rule.
struct Listed {
    const char* name;
    friend void PrintTo(const Listed& c, std::ostream* os) { *os << c.name; }
    Outline points;
    const char* evenOdd;  // the 8 × 8 surface's rows, '#' lit
    const char* nonZero;
};

const Listed kListed[] = {
    {"Square",
     {{1, 1}, {4, 1}, {4, 4}, {1, 4}},
     "........"
     ".###...."
     ".###...."
     ".###....",
     nullptr},
    // A square traced twice: every point is wound twice, so even-odd leaves it empty.
    {"TracedTwice",
     {{1, 1}, {4, 1}, {4, 4}, {1, 4}, {1, 1}, {4, 1}, {4, 4}, {1, 4}},
     "",
     "........"
     ".###...."
     ".###...."
     ".###...."},
    // A bow tie: the halves wind opposite ways, and the crossing point (2, 2) is lit, on the
    // right half's left edge.
    {"BowTie",
     {{0, 0}, {4, 4}, {4, 0}, {0, 4}},
     "........"
     "#..#...."
     "####...."
     "#..#....",
     nullptr},
    // Two nested squares the same way round: a hole under even-odd, none under non-zero.
    {"NestedSameWay",
     {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}},
     "######.."
     "######.."
     "##..##.."
     "##..##.."
     "######.."
     "######..",
     "######.."
     "######.."
     "######.."
     "######.."
     "######.."
     "######.."},
    // Repeated and collinear vertices change nothing; the spike back along an edge has no area.
    {"RepeatedAndCollinear",
     {{1, 1}, {1, 1}, {2, 1}, {3, 1}, {3, 1}, {5, 1}, {5, 3}, {6, 3}, {5, 3}, {5, 4}, {1, 4}},
     "........"
     ".####..."
     ".####..."
     ".####...",
     nullptr},
    {"TwoPointsBackAndForth", {{0, 0}, {5, 5}, {0, 0}}, "", nullptr},
};

class ListedPolygons : public ::testing::TestWithParam<Listed> {};

TEST_P(ListedPolygons, LightTheListedPixels) {
    const Listed& c = GetParam();
    MaskCanvas canvas(8, 8);
    for (CFillRule rule : kRules) {
        const char* rows = rule == CFillRule::kNonZero && c.nonZero ? c.nonZero : c.evenOdd;
        const Mask listed = MaskOf(8, 8, [&](int x, int y) {
            const size_t i = static_cast<size_t>(x + 8 * y);
            return i < std::strlen(rows) && rows[i] == '#';
        });
        EXPECT_EQ(Reference(c.points.data(), c.points.size(), rule, 8, 8), listed)
            << Name(rule) << ": the reference disagrees with the list";
        EXPECT_EQ(Check(canvas, c.points, rule, kClips[0], listed), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Polygons, ListedPolygons, ::testing::ValuesIn(kListed),
                         [](const auto& info) { return std::string(info.param.name); });

// Every polygon of `corners` vertices with each vertex in low … high in x and y, on a
// width × height surface, under both rules, each pixel counted through the tally. Under the
// sanitizers every stride-th polygon.
void EveryPolygon(int corners, int low, int high, int width, int height, long long stride) {
    const int side = high - low + 1, positions = side * side;
    MaskCanvas canvas(width, height);
    std::vector<int> index(static_cast<size_t>(corners), 0);
    Outline points(static_cast<size_t>(corners));
    long long n = 0;
    for (;;) {
        if (n++ % stride == 0) {
            for (int i = 0; i < corners; ++i)
                points[i] = {low + index[i] % side, low + index[i] / side};
            for (CFillRule rule : kRules) {
                const Mask expected = Reference(points.data(), points.size(), rule, width, height);
                ASSERT_EQ(Check(canvas, points, rule, kClips[0], expected), "");
            }
        }
        int i = 0;
        while (i < corners && ++index[i] == positions) index[i++] = 0;
        if (i == corners) break;
    }
}

// All 1 679 616 quadrilaterals with corners in −1 … 4 around a 4 × 4 surface: convex,
// concave, bow ties, folded, with repeated and collinear corners, in both directions and from
// every start.
TEST(FillPolygon, EveryQuadrilateralNearASmallSurface) {
    EveryPolygon(4, -1, 4, 4, 4, kAddressSanitizer ? 5 : 1);
}

// All 1 048 576 pentagons with corners in 0 … 3 around a 3 × 3 surface.
TEST(FillPolygon, EveryPentagonNearATinySurface) {
    EveryPolygon(5, 0, 3, 3, 3, kAddressSanitizer ? 5 : 1);
}

// The polygon of a rectangle's corners is FillRect's half-open area: every rectangle with
// corners in −2 … 10 around an 8 × 8 surface, from each corner, either way round, under both
// rules and every clip.
TEST(FillPolygon, RectangleCornersAreTheRectangle) {
    MaskCanvas canvas(8, 8);
    for (int x = -2; x <= 9; ++x)
        for (int y = -2; y <= 9; ++y)
            for (int w = 1; x + w <= 10; ++w)
                for (int h = 1; y + h <= 10; ++h) {
                    const Mask area =
                        MaskOf(8, 8, [&](int px, int py) { return InRect(px, py, x, y, w, h); });
                    const CPoint corners[] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
                    for (int start = 0; start < 4; ++start)
                        for (int step : {1, 3}) {
                            Outline o;
                            for (int i = 0; i < 4; ++i)
                                o.push_back(corners[(start + step * i) % 4]);
                            const CFillRule rule = kRules[(start + step) % 2];
                            const ClipCase& clip =
                                kClips[(x + y + w + h + start) % std::size(kClips)];
                            ASSERT_EQ(Check(canvas, o, rule, clip, area & ClipMask(clip, 8, 8)),
                                      "");
                        }
                }
}

// The same at the ends of the int range, where x + w is still an int.
TEST(FillPolygon, FarRectangleCornersAreTheRectangle) {
    const int xs[] = {INT_MIN, INT_MIN + 1, -5, 3};
    const int ends[] = {2, 5, 8, INT_MAX};
    MaskCanvas canvas(8, 8);
    for (int x : xs)
        for (int xEnd : ends)
            for (int y : xs)
                for (int yEnd : ends) {
                    if (xEnd <= x || yEnd <= y) continue;  // w, h > 0
                    const Outline o = {{x, y}, {xEnd, y}, {xEnd, yEnd}, {x, yEnd}};
                    const Mask area = MaskOf(8, 8, [&](int px, int py) {
                        return InRect(px, py, x, y, Wide{xEnd} - x, Wide{yEnd} - y);
                    });
                    for (CFillRule rule : kRules)
                        for (const ClipCase& clip : kClips)
                            ASSERT_EQ(Check(canvas, o, rule, clip, area & ClipMask(clip, 8, 8)),
                                      "");
                }
}

// Three points are FillTriangle: the two references agree on every triangle with vertices in
// −2 … 9 around an 8 × 8 surface, and FillPolygon draws them in every vertex order under both
// rules (the first order under every clip too). Under the sanitizers every third set.
TEST(FillPolygon, ThreePointsAreTheTriangle) {
    constexpr int kLow = -2, kSide = 12, kPositions = kSide * kSide;
    const int stride = kAddressSanitizer ? 3 : 1;
    std::vector<Mask> clipMasks;
    for (const ClipCase& clip : kClips) clipMasks.push_back(ClipMask(clip, 8, 8));
    const auto position = [](int i) { return CPoint{kLow + i % kSide, kLow + i / kSide}; };
    MaskCanvas canvas(8, 8);
    long long sets = 0;
    for (int i = 0; i < kPositions; ++i)
        for (int j = i + 1; j < kPositions; ++j)
            for (int k = j + 1; k < kPositions; ++k) {
                if (sets++ % stride) continue;
                const CPoint a = position(i), b = position(j), c = position(k);
                const CPoint abc[] = {a, b, c};
                const Mask triangle =
                    MaskOf(8, 8, [&](int x, int y) { return InTriangle(a, b, c, x, y); });
                for (CFillRule rule : kRules)
                    ASSERT_EQ(Reference(abc, 3, rule, 8, 8), triangle)
                        << Describe(abc, 3, rule) << ": the references disagree";
                for (const Outline& o : {Outline{a, b, c}, Outline{a, c, b}, Outline{b, a, c},
                                         Outline{b, c, a}, Outline{c, a, b}, Outline{c, b, a}})
                    ASSERT_EQ(Check(canvas, o, kRules[sets % 2], kClips[0], triangle), "");
                for (size_t n = 1; n < std::size(kClips); ++n)
                    ASSERT_EQ(
                        Check(canvas, abc, 3, kRules[n % 2], kClips[n], triangle & clipMasks[n]),
                        "");
            }
}

// Random polygons of 3 to 100 points (beyond the records kept on the stack), near the surface
// or from the whole int range, under both rules and every clip, on a 12 × 5 surface.
TEST(FillPolygon, RandomPolygonsUnderEveryClip) {
    std::mt19937 random(13);
    MaskCanvas canvas(12, 5);
    const int count = kAddressSanitizer ? 600 : 3000;
    for (int n = 0; n < count; ++n) {
        const bool far = n % 2;
        const int corners = std::uniform_int_distribution<int>(3, n % 10 ? 12 : 100)(random);
        Outline o(static_cast<size_t>(corners));
        for (CPoint& p : o)
            p = {RandomCoordinate(random, 12, far), RandomCoordinate(random, 5, far)};
        for (CFillRule rule : kRules) {
            const Mask expected = Reference(o.data(), o.size(), rule, 12, 5);
            for (const ClipCase& clip : kClips)
                ASSERT_EQ(Check(canvas, o, rule, clip, expected & ClipMask(clip, 12, 5)), "");
        }
    }
}

// Polygons with many edges on the surface's rows, beyond the records kept on the stack: a star
// of 301 points wound seven times round, and a comb of 200 teeth whose every edge crosses every
// row, criss-crossing the surface.
TEST(FillPolygon, ManyEdges) {
    Outline star, comb;
    for (int i = 0; i < 301; ++i) {
        const double angle = 2 * 3.14159265358979 * 7 * i / 301;
        const double radius = i % 2 ? 30 : 12;
        star.push_back({static_cast<int>(std::lround(4 + radius * std::cos(angle))),
                        static_cast<int>(std::lround(4 + radius * std::sin(angle)))});
    }
    for (int i = 0; i < 200; ++i) comb.push_back({(i * 7) % 12 - 3, i % 2 ? 12 : -5});
    MaskCanvas canvas(8, 8);
    for (const Outline* o : {&star, &comb})
        for (CFillRule rule : kRules) {
            const Mask expected = Reference(o->data(), o->size(), rule, 8, 8);
            EXPECT_NE(expected, 0u);
            for (const ClipCase& clip : kClips)
                EXPECT_EQ(Check(canvas, *o, rule, clip, expected & ClipMask(clip, 8, 8)), "");
        }
}

// Every blend mode puts each pixel down once, the same pixels.
TEST(FillPolygon, EveryBlendModeOnTheSamePixels) {
    const CColor colors[] = {Canvas::kInk, CColor(200, 100, 50, 128), CColor(10, 20, 30, 0)};
    MaskCanvas canvas(8, 8);
    for (const Listed& c : kListed)
        for (CFillRule rule : kRules)
            for (CBlend mode : {CBlend::kReplace, CBlend::kAlpha, CBlend::kAdd})
                for (CColor color : colors)
                    for (const ClipCase& clip : kClips) {
                        canvas.Reset(clip, mode);
                        canvas.screen.FillPolygon(c.points.data(),
                                                  static_cast<int>(c.points.size()), rule, color);
                        const bool unchanged = mode != CBlend::kReplace && color.a == 0;
                        const Mask expected =
                            unchanged ? 0
                                      : Reference(c.points.data(), c.points.size(), rule, 8, 8) &
                                            ClipMask(clip, 8, 8);
                        EXPECT_TRUE(canvas.Holds(expected, color))
                            << c.name << " under " << clip.name;
                    }
}

// Fewer than three points, or none, draw nothing, whatever count says.
TEST(FillPolygon, TooFewPointsDrawNothing) {
    const CPoint points[] = {{0, 0}, {8, 0}, {0, 8}};
    MaskCanvas canvas(8, 8);
    for (int count : {2, 1, 0, -1, -3, INT_MIN}) {
        canvas.Reset(kClips[0], CBlend::kReplace);
        canvas.screen.FillPolygon(points, count, CFillRule::kNonZero, Canvas::kInk);
        EXPECT_TRUE(canvas.Holds(0, Canvas::kInk)) << count;
    }
    canvas.screen.FillPolygon(nullptr, 3, CFillRule::kNonZero, Canvas::kInk);
    canvas.screen.FillPolygon(nullptr, INT_MAX, CFillRule::kEvenOdd, Canvas::kInk);
    EXPECT_TRUE(canvas.Holds(0, Canvas::kInk));
}

}  // namespace
