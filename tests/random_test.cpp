// The random number generator: PCG32 as its author states it, bounded draws without bias, and the
// edges of the ranges.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include <kestrova/app/random.h>

namespace {

std::vector<Uint32> Draw(CRandom& random, int count) {
    std::vector<Uint32> drawn;
    for (int i = 0; i < count; ++i) drawn.push_back(random.Next());
    return drawn;
}

// The first numbers of seed 42 on stream 54, as PCG32's own demonstration prints them.
TEST(Random, IsPCG32) {
    CRandom random(42, 54);
    EXPECT_EQ(Draw(random, 6), std::vector<Uint32>({0xa15c02b7u, 0x7b47f409u, 0xba1d3330u,
                                                    0x83d2f293u, 0xbfa4784bu, 0xcbed606eu}));
    // Seeding again starts the sequence again; the default is seed 0 on stream 0.
    random.Seed(42, 54);
    EXPECT_EQ(random.Next(), 0xa15c02b7u);
    CRandom zero, alsoZero(0, 0), otherStream(0, 1);
    const std::vector<Uint32> first = Draw(zero, 8);
    EXPECT_EQ(Draw(alsoZero, 8), first);
    EXPECT_NE(Draw(otherStream, 8), first);
}

// 3 × 2^30 does not divide 2^32: a plain remainder would give the numbers below 2^30 half the
// draws instead of a third.
TEST(Random, BelowIsEvenForABoundThatDoesNotDivideTheRange) {
    CRandom random(7);
    constexpr Uint32 kBound = 3u << 30;
    constexpr int kDraws = 30000;
    int low = 0;
    for (int i = 0; i < kDraws; ++i) {
        const Uint32 value = random.Below(kBound);
        ASSERT_LT(value, kBound);
        low += value < (1u << 30);
    }
    EXPECT_GT(low, kDraws / 3 - 500);
    EXPECT_LT(low, kDraws / 3 + 500);
    EXPECT_EQ(random.Below(0), 0u);
    EXPECT_EQ(random.Below(1), 0u);
}

TEST(Random, BetweenTakesBothEndsAndNothingOutside) {
    CRandom random(3);
    struct Row {
        int low, high;
    } const table[] = {{-2, 2}, {0, 1}, {INT_MAX - 2, INT_MAX}, {INT_MIN, INT_MIN + 3}};
    for (const Row& row : table) {
        std::set<int> seen;
        for (int i = 0; i < 400; ++i) {
            const int value = random.Between(row.low, row.high);
            ASSERT_GE(value, row.low);
            ASSERT_LE(value, row.high);
            seen.insert(value);
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(row.high - row.low + 1)) << row.low;
    }
    EXPECT_EQ(random.Between(5, 5), 5);
    EXPECT_EQ(random.Between(7, 3), 7);
    // The whole int range: both signs come.
    bool negative = false, positive = false;
    for (int i = 0; i < 64; ++i) {
        const int value = random.Between(INT_MIN, INT_MAX);
        negative = negative || value < 0;
        positive = positive || value > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(Random, UnitIsTheTop24BitsBelowOne) {
    CRandom random(11), same(11);
    for (int i = 0; i < 1000; ++i) {
        const float unit = random.Unit();
        EXPECT_EQ(unit, static_cast<float>(same.Next() >> 8) / 16777216.0f);
        ASSERT_GE(unit, 0.0f);
        ASSERT_LT(unit, 1.0f);
    }
}

}  // namespace
