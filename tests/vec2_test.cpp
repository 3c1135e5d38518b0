/*
 * Pins down the arithmetic of CVec2 down to the last bit of a float, including overflow, signed
 * zeros and NaN. Plain cases build a vector, call one operation and compare the result through
 * ExpectVec or directly. Range and angle cases sit in tables, where each row becomes a named test
 * through a parameterized fixture. The tests share constants but no mutable state, so they can run
 * in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <kestrova/geometry/vec2.h>

namespace {

// As a float this is about 3.1415927, slightly above π, so the sine of it is about -8.7e-8 rather
// than 0.
constexpr float kPi = 3.14159265358979323846f;
const float kA = 1.0f + std::ldexp(1.0f, -12);  // a² = 1 + 2^-11 + 2^-24 is no float

// Compares exactly, with no tolerance. Zeros of either sign count as equal, and a NaN component
// fails because NaN equals nothing.
void ExpectVec(CVec2 v, float x, float y) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
}

TEST(Vec2, ValueOperationsMatchTheirInPlaceForms) {
    const CVec2 a(1.5f, -2.25f), b(0.1f, 3.0f);
    // The in-place forms change c, so it is set back to a before each operator.
    CVec2 c = a;
    ExpectVec(c += b, (a + b).x, (a + b).y);
    c = a;
    ExpectVec(c -= b, (a - b).x, (a - b).y);
    c = a;
    ExpectVec(c *= 0.3f, (a * 0.3f).x, (a * 0.3f).y);
    c = a;
    ExpectVec(c /= 0.3f, (a / 0.3f).x, (a / 0.3f).y);
    ExpectVec(a + b, 1.6f, 0.75f);
    ExpectVec(a - b, 1.4f, -5.25f);
    ExpectVec(-a, -1.5f, 2.25f);
    ExpectVec(a * 2.0f, 3.0f, -4.5f);
    ExpectVec(a / 2.0f, 0.75f, -1.125f);
}

TEST(Vec2, InPlaceOperationsChain) {
    // By hand: (1, 1) + (1, 2) = (2, 3), times 3 = (6, 9), minus (1, 1) = (5, 8). Were an operator
    // to return a copy, the later steps would miss v and leave it at (2, 3).
    CVec2 v(1, 1);
    ((v += CVec2(1, 2)) *= 3.0f) -= CVec2(1, 1);
    ExpectVec(v, 5, 8);
}

TEST(Vec2, DivisionByZeroFollowsIeee) {
    // 1/0 is infinity but 0/0 is NaN, which needs isnan because it compares unequal even to
    // itself.
    const CVec2 v = CVec2(1, 0) / 0.0f;
    EXPECT_EQ(v.x, std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(v.y));
}

TEST(Vec2, ThreeFourFive) {
    CVec2 v(3, 4);
    EXPECT_EQ(v.Length(), 5.0f);
    EXPECT_EQ(v.LengthSquared(), 25.0f);
    v.Normalize();
    ExpectVec(v, 0.6f, 0.8f);
}

// Each of these comes out wrong when the products are rounded to single precision first.
TEST(Vec2Precision, LengthDoesNotOverflowInTheSquares) {
    // Each square is 4e76, far beyond the float limit of about 3.4e38, while the root of their sum
    // fits.
    const float length = CVec2(2e38f, 2e38f).Length();
    EXPECT_TRUE(std::isfinite(length));
    // Neighbouring floats are about 2e31 apart here, so the tolerance allows roughly five steps.
    EXPECT_NEAR(length, 2.8284271e38f, 1e32f);
}

TEST(Vec2Precision, LengthSquaredRoundsOnce) {
    // a² + 2^-24 = 1 + 2^-11 + 2^-23 exactly; rounding a² first loses the 2^-23.
    const float tiny = std::ldexp(1.0f, -12);
    EXPECT_EQ(CVec2(kA, tiny).LengthSquared(),
              1.0f + std::ldexp(1.0f, -11) + std::ldexp(1.0f, -23));
}

// The exact sum 1 + 2^-11 + 2^-24 + 2^-60 lies just above the midpoint between two floats.
// Summed in double it rounds to that midpoint, and the midpoint then rounds (ties to even) down
// to 1 + 2^-11: a second rounding the exact sum does not get.
TEST(Vec2Precision, SumsOfProductsRoundOnceNotTwice) {
    const float tiny = std::ldexp(1.0f, -30);
    const float up = 1.0f + std::ldexp(1.0f, -11) + std::ldexp(1.0f, -23);
    // Guards the test's own premise: if summing in double gave the right answer for these inputs,
    // the checks below could not detect double rounding.
    ASSERT_EQ(static_cast<float>(double{kA} * kA + double{tiny} * tiny),
              1.0f + std::ldexp(1.0f, -11));
    EXPECT_EQ(CVec2(kA, tiny).LengthSquared(), up);
    EXPECT_EQ(CVec2(kA, tiny).Dot(CVec2(kA, tiny)), up);
    // Cross is x1·y2 − y1·x2, so the negative tiny turns the subtraction into the same sum a² +
    // 2^-60.
    EXPECT_EQ(CVec2(kA, -tiny).Cross(CVec2(tiny, kA)), up);
    // The same just below the midpoint rounds down, and on the negative side mirrors.
    EXPECT_EQ(CVec2(kA, tiny).Dot(CVec2(kA, -tiny)), 1.0f + std::ldexp(1.0f, -11));
    EXPECT_EQ(CVec2(-kA, -tiny).Dot(CVec2(kA, tiny)), -up);
}

TEST(Vec2Precision, DotAndCrossDoNotCancel) {
    // Rounding a² to float first would give 1 + 2^-11, and the difference would vanish to 0.
    const float expected = std::ldexp(1.0f, -24);  // a² − (1 + 2^-11)
    const float b = 1.0f + std::ldexp(1.0f, -11);
    EXPECT_EQ(CVec2(kA, -1).Dot(CVec2(kA, b)), expected);
    EXPECT_EQ(CVec2(kA, b).Cross(CVec2(1, kA)), expected);
}

// Results beyond the float range round as IEEE arithmetic does, never through an undefined cast.
struct RangeCase {
    const char* name;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its
    // raw bytes.
    friend void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }
    float result;
    float expected;
};

constexpr float kMax = std::numeric_limits<float>::max();
constexpr float kInf = std::numeric_limits<float>::infinity();
// The square is 2^128 − 2^105 + 2^80. Adding the square of kTopUp, 2^104, gives FLT_MAX + 2^80,
// far less than the half step of 2^103 at which rounding goes to infinity.
const float kNearRoot = std::ldexp(0x1.fffffep0f, 63);  // its square is just below FLT_MAX
const float kTopUp = std::ldexp(1.0f, 52);              // adds just enough to pass it

const RangeCase kRanges[] = {
    {"SquareFarBeyondTheRangeIsInfinite", CVec2(3e38f, 3e38f).LengthSquared(), kInf},
    {"SumJustAboveTheLargestRoundsDown", CVec2(kNearRoot, kTopUp).LengthSquared(), kMax},
    {"NegativeDotBeyondTheRangeIsMinusInfinity", CVec2(3e38f, 3e38f).Dot(CVec2(-3e38f, -3e38f)),
     -kInf},
    {"CrossBeyondTheRangeIsInfinite", CVec2(3e38f, -3e38f).Cross(CVec2(3e38f, 3e38f)), kInf},
    {"LengthOfInfinityIsInfinite", CVec2(kInf, 1).Length(), kInf},
    {"LengthOfTheLargestStaysFinite", CVec2(kMax, 0).Length(), kMax},
    // √2 · FLT_MAX is beyond the float range, though the squares are summed without overflow.
    {"LengthBeyondTheRangeOfAFiniteVectorIsInfinite", CVec2(kMax, kMax).Length(), kInf},
    {"LengthOfTheNegativeLargestIsInfinite", CVec2(-kMax, kMax).Length(), kInf},
};

class RangeTable : public ::testing::TestWithParam<RangeCase> {};

// Exact equality serves the infinite rows too, since infinities of the same sign compare equal.
TEST_P(RangeTable, RoundsLikeIeee) { EXPECT_EQ(GetParam().result, GetParam().expected); }

// Row names become test name suffixes, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Vec2, RangeTable, ::testing::ValuesIn(kRanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Vec2Range, NaNAndInfiniteAnglesGiveNaN) {
    CVec2 v(3, 4);
    v.SetAngle(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(v.x) && std::isnan(v.y));
    CVec2 w(3, 4);
    w.SetAngle(kInf);
    EXPECT_TRUE(std::isnan(w.x) && std::isnan(w.y));
    EXPECT_TRUE(std::isnan(CVec2(std::nanf(""), 1).Length()));
}

TEST(Vec2, DotAndCrossOfAxes) {
    EXPECT_EQ(CVec2(1, 0).Dot(CVec2(0, 1)), 0.0f);
    EXPECT_EQ(CVec2(1, 0).Cross(CVec2(0, 1)), 1.0f);
    // Swapping the operands flips the sign of Cross.
    EXPECT_EQ(CVec2(0, 1).Cross(CVec2(1, 0)), -1.0f);
    EXPECT_EQ(CVec2(2, 3).Dot(CVec2(4, -5)), -7.0f);
}

struct AngleCase {
    const char* name;
    friend void PrintTo(const AngleCase& c, std::ostream* os) { *os << c.name; }
    CVec2 v;
    float angle;
};

const AngleCase kAngles[] = {
    {"Origin", {0, 0}, 0.0f},
    {"PositiveX", {1, 0}, 0.0f},
    {"NegativeX", {-1, 0}, kPi},
    {"PositiveYIsClockwiseOnScreen", {0, 1}, kPi / 2},
    {"NegativeY", {0, -1}, -kPi / 2},
    {"Diagonal", {2, 2}, kPi / 4},
    // atan2's signed zeros.
    {"NegativeZeroX", {-0.0f, 0.0f}, kPi},
    {"NegativeZeroY", {0.0f, -0.0f}, -0.0f},
    {"BothNegativeZero", {-0.0f, -0.0f}, -kPi},
};

class AngleTable : public ::testing::TestWithParam<AngleCase> {};

TEST_P(AngleTable, IsAtan2OfYAndX) {
    const float angle = GetParam().v.Angle();
    EXPECT_EQ(angle, GetParam().angle);
    // The equality above cannot tell -0 from 0, so the sign is checked separately; the
    // NegativeZeroY row depends on it.
    EXPECT_EQ(std::signbit(angle), std::signbit(GetParam().angle));
}

INSTANTIATE_TEST_SUITE_P(Vec2, AngleTable, ::testing::ValuesIn(kAngles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Vec2, SetAngleKeepsTheLength) {
    CVec2 v(3, 4);
    v.SetAngle(kPi);
    EXPECT_NEAR(v.x, -5.0f, 1e-6f);
    // The float error in kPi, scaled by the length 5, leaves y near -4.4e-7, inside the tolerance
    // but not zero.
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
    EXPECT_NEAR(v.Length(), 5.0f, 1e-6f);
}

TEST(Vec2, SetAngleToFloatHalfPiOvershootsTheAxis) {
    CVec2 v(1, 0);
    v.SetAngle(kPi / 2);  // the float nearest π/2 lies just above it
    EXPECT_LT(v.x, 0.0f);
    EXPECT_NEAR(v.x, -4.371139e-8f, 1e-13f);
    // The sine falls short of 1 by only about 1e-15, much less than a float can resolve, so y is
    // exactly 1.
    EXPECT_EQ(v.y, 1.0f);
}

TEST(Vec2, SetAngleOfZeroStaysZeroForFiniteAngles) {
    // The huge angles check that sine and cosine stay finite, so that multiplying by length 0
    // gives zero.
    for (const float angle : {1.0f, -2.5f, kPi, 1e30f, -kMax}) {
        CVec2 v(0, 0);
        v.SetAngle(angle);
        ExpectVec(v, 0, 0);
    }
}

// Zero times NaN is NaN, so a shortcut that returned early for a zero vector would break this.
TEST(Vec2, SetAngleOfZeroToNaNOrInfinityIsNaN) {
    for (const float angle : {std::numeric_limits<float>::quiet_NaN(), kInf, -kInf}) {
        CVec2 v(0, 0);
        v.SetAngle(angle);
        EXPECT_TRUE(std::isnan(v.x) && std::isnan(v.y)) << angle;
    }
}

// The length is 0 and 0/0 is NaN, so callers that may hold a zero vector must check before
// normalizing.
TEST(Vec2, NormalizeOfZeroIsNaN) {
    CVec2 v(0, 0);
    v.Normalize();
    EXPECT_TRUE(std::isnan(v.x));
    EXPECT_TRUE(std::isnan(v.y));
}

}  // namespace
