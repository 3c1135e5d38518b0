#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "raster/isqrt.h"

namespace {

// Whether s is floor(√n): s² ≤ n < (s + 1)², the square of s + 1 taken as larger than any n
// when it would not fit.
bool IsFloorSqrt(Uint128 n, Uint128 s) {
    if (s * s > n) return false;
    const Uint128 next = s + 1;
    return next >> 64 != 0 || next * next > n;
}

TEST(FloorSqrt, EverySmallValue) {
    for (uint64_t n = 0; n < (1u << 20); ++n) ASSERT_TRUE(IsFloorSqrt(n, FloorSqrt(n))) << n;
}

// Squares, their neighbours and the ends of the range for roots of every bit length, in both
// widths, and random values.
TEST(FloorSqrt, AroundSquaresOfEveryLength) {
    std::vector<Uint128> roots;
    for (int bits = 1; bits <= 64; ++bits) {
        const Uint128 top = (Uint128{1} << bits) - 1;
        for (Uint128 root : {top, top - 1, (top >> 1) + 1, (top >> 1) + 2}) roots.push_back(root);
    }
    std::mt19937_64 random(5);
    for (int i = 0; i < 2000; ++i) roots.push_back(random() >> (random() % 64));
    const Uint128 all = ~Uint128{0};
    for (Uint128 root : roots) {
        const Uint128 square = root * root;
        const Uint128 next = square + 2 * root + 1;  // (root + 1)²
        for (Uint128 n : {square - 1, square, square + 1, next - 1, next}) {
            if (n >> 64 == 0) {
                ASSERT_TRUE(IsFloorSqrt(n, FloorSqrt(static_cast<uint64_t>(n))))
                    << static_cast<uint64_t>(n);
            }
            ASSERT_TRUE(IsFloorSqrt(n, FloorSqrt(n)))
                << static_cast<uint64_t>(n >> 64) << ":" << static_cast<uint64_t>(n);
        }
    }
    EXPECT_EQ(FloorSqrt(UINT64_MAX), UINT32_MAX);
    EXPECT_EQ(FloorSqrt(all), UINT64_MAX);
    for (int i = 0; i < 100000; ++i) {
        const Uint128 n = (Uint128{random()} << 64 | random()) >> (random() % 128);
        ASSERT_TRUE(IsFloorSqrt(n, FloorSqrt(n)));
    }
}

}  // namespace
