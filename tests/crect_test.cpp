#include <gtest/gtest.h>

#include <bitset>
#include <climits>
#include <string>
#include <vector>

#include <kestrova/geometry/rect.h>

namespace {

// Every rectangle with its corner in −2 … 2 and its size in −1 … 3, held as the set of pixels
// it covers on a grid that holds them all. Each operation is checked against those sets, for
// every pair.
constexpr int kLow = -2, kHigh = 2, kSizeLow = -1, kSizeHigh = 3;
constexpr int kGrid = 8;  // pixels −2 … 5 on each axis
using Pixels = std::bitset<kGrid * kGrid>;

Pixels PixelsOf(CRect r) {
    Pixels set;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) set.set((y - kLow) * kGrid + (x - kLow));
    return set;
}

// The smallest rectangle holding the pixels, {0, 0, 0, 0} for none.
CRect BoundsOf(const Pixels& set) {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    for (int i = 0; i < kGrid * kGrid; ++i) {
        if (!set[i]) continue;
        const int x = i % kGrid + kLow, y = i / kGrid + kLow;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    if (x0 > x1) return CRect{0, 0, 0, 0};
    return CRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

std::vector<CRect> SmallRects() {
    std::vector<CRect> rects;
    for (int y = kLow; y <= kHigh; ++y)
        for (int x = kLow; x <= kHigh; ++x)
            for (int h = kSizeLow; h <= kSizeHigh; ++h)
                for (int w = kSizeLow; w <= kSizeHigh; ++w) rects.push_back({x, y, w, h});
    return rects;
}

std::string Named(CRect r) {
    return "{" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) +
           ", " + std::to_string(r.h) + "}";
}

TEST(Rect, AgreesWithItsPixelsOnEveryPairOfSmallRectangles) {
    const std::vector<CRect> rects = SmallRects();
    std::vector<Pixels> sets;
    for (CRect r : rects) sets.push_back(PixelsOf(r));
    for (size_t i = 0; i < rects.size(); ++i) {
        const CRect a = rects[i];
        ASSERT_EQ(a.Empty(), sets[i].none()) << Named(a);
        for (int y = kLow; y < kLow + kGrid; ++y)
            for (int x = kLow; x < kLow + kGrid; ++x)
                ASSERT_EQ(a.Contains(x, y), sets[i][(y - kLow) * kGrid + (x - kLow)])
                    << Named(a) << " at " << x << ", " << y;
        for (size_t j = 0; j < rects.size(); ++j) {
            const CRect b = rects[j];
            const Pixels both = sets[i] & sets[j];
            ASSERT_EQ(a.Intersects(b), both.any()) << Named(a) << " and " << Named(b);
            ASSERT_EQ(a.Intersection(b), BoundsOf(both)) << Named(a) << " and " << Named(b);
            ASSERT_EQ(a.Union(b), BoundsOf(sets[i] | sets[j])) << Named(a) << " and " << Named(b);
            ASSERT_EQ(a.Contains(b), (sets[j] & ~sets[i]).none())
                << Named(a) << " holds " << Named(b);
        }
    }
}

// The same pairs moved to either end of the int range, where x + w reaches 2^31 or the corner
// sits near INT_MIN: every answer moves with them (an empty result stays {0, 0, 0, 0}).
TEST(Rect, AnswersMoveWithTheRectanglesToTheEndsOfTheIntRange) {
    const std::vector<CRect> rects = SmallRects();
    for (int by : {INT_MAX - (kLow + kGrid - 1), INT_MIN - kLow}) {
        const auto moved = [by](CRect r) {
            return r == CRect{0, 0, 0, 0} ? r : CRect{r.x + by, r.y + by, r.w, r.h};
        };
        for (CRect a : rects) {
            const CRect ma = moved(a);
            for (int y = kLow; y < kLow + kGrid; ++y)
                for (int x = kLow; x < kLow + kGrid; ++x)
                    ASSERT_EQ(ma.Contains(x + by, y + by), a.Contains(x, y))
                        << Named(ma) << " at " << x << ", " << y;
            for (CRect b : rects) {
                const CRect mb = moved(b);
                ASSERT_EQ(ma.Intersects(mb), a.Intersects(b)) << Named(ma) << " and " << Named(mb);
                ASSERT_EQ(ma.Intersection(mb), moved(a.Intersection(b)))
                    << Named(ma) << " and " << Named(mb);
                ASSERT_EQ(ma.Union(mb), moved(a.Union(b))) << Named(ma) << " and " << Named(mb);
                ASSERT_EQ(ma.Contains(mb), a.Contains(b)) << Named(ma) << " holds " << Named(mb);
            }
        }
    }
}

// Rectangles at the extremes, each answer worked out by hand from the pixel rule.
TEST(Rect, ExtremeRectanglesAreExact) {
    const CRect right{INT_MAX, 0, INT_MAX, 1};  // the one column INT_MAX, x + w near 2^32
    EXPECT_TRUE(right.Contains(INT_MAX, 0));
    EXPECT_FALSE(right.Contains(INT_MIN, 0));  // x + w wrapped would reach here
    EXPECT_FALSE(right.Contains(INT_MAX - 1, 0));

    const CRect lower{INT_MIN, INT_MIN, INT_MAX, INT_MAX};  // −2^31 … −2: its far edge is −1
    EXPECT_TRUE(lower.Contains(-2, -2));
    EXPECT_FALSE(lower.Contains(-1, -2));
    EXPECT_FALSE(lower.Intersects(CRect{-1, -1, 2, 2}));
    EXPECT_EQ(lower.Intersection(CRect{-3, -3, 5, 5}), (CRect{-3, -3, 2, 2}));

    const CRect wide{0, 0, INT_MAX, INT_MAX};
    EXPECT_TRUE(wide.Contains(CRect{INT_MAX - 1, 0, 1, 1}));
    EXPECT_FALSE(wide.Contains(CRect{INT_MAX - 1, 0, 2, 1}));   // one column past
    EXPECT_TRUE(wide.Contains(CRect{INT_MIN, INT_MIN, 0, 5}));  // empty: held by every one
    EXPECT_FALSE((CRect{0, 0, 0, 0}).Contains(CRect{0, 0, 1, 1}));

    // A union wider than INT_MAX is held at INT_MAX from the smaller corner.
    EXPECT_EQ((CRect{INT_MIN, 0, 1, 1}).Union(CRect{INT_MAX, 5, 1, 1}),
              (CRect{INT_MIN, 0, INT_MAX, 6}));
    EXPECT_EQ(lower.Union(CRect{-1, -1, INT_MAX, INT_MAX}),
              (CRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}));
    EXPECT_EQ((CRect{3, 4, 0, 9}).Union(CRect{5, 6, -2, 1}), (CRect{0, 0, 0, 0}));
    EXPECT_EQ((CRect{3, 4, 0, 9}).Union(CRect{5, 6, 2, 1}), (CRect{5, 6, 2, 1}));
    EXPECT_EQ((CRect{5, 6, 2, 1}).Union(CRect{3, 4, 9, -9}), (CRect{5, 6, 2, 1}));
}

struct BoxCase {
    const char* name;
    CRect rect;
    CBox box;
};

// Box() and FromBox() name the same pixels, up to INT_MAX, the column and row no surface has.
const BoxCase kBoxes[] = {
    {"Plain", {1, 2, 3, 4}, {1, 2, 4, 6}},
    {"FarEdgesHeldAtIntMax",
     {INT_MAX - 1, INT_MAX - 5, 9, 9},
     {INT_MAX - 1, INT_MAX - 5, INT_MAX, INT_MAX}},
    {"WholeIntRange", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, -1, -1}},
};

TEST(Rect, BoxesNameTheSamePixels) {
    for (const BoxCase& c : kBoxes) {
        EXPECT_EQ(c.rect.Box().x0, c.box.x0) << c.name;
        EXPECT_EQ(c.rect.Box().y0, c.box.y0) << c.name;
        EXPECT_EQ(c.rect.Box().x1, c.box.x1) << c.name;
        EXPECT_EQ(c.rect.Box().y1, c.box.y1) << c.name;
        if (c.rect.Box().x1 != INT_MAX) {
            EXPECT_EQ(CRect::FromBox(c.box), c.rect) << c.name;
        }
    }
    EXPECT_TRUE((CRect{4, 4, 0, 3}).Box().Empty());
    EXPECT_TRUE((CRect{4, 4, 3, -3}).Box().Empty());
    // A box wider than INT_MAX is cut at x0 + INT_MAX; an empty one gives an empty rectangle.
    EXPECT_EQ(CRect::FromBox(CBox{INT_MIN, 0, INT_MAX, 2}), (CRect{INT_MIN, 0, INT_MAX, 2}));
    EXPECT_EQ(CRect::FromBox(CBox{5, 6, 5, 9}), (CRect{5, 6, 0, 0}));
    EXPECT_EQ(CRect::FromBox(CBox{5, 6, 9, 2}), (CRect{5, 6, 0, 0}));
}

static_assert(CRect{0, 0, 4, 4}.Intersection(CRect{2, 2, 4, 4}) == CRect{2, 2, 2, 2},
              "usable in constant expressions");

}  // namespace
