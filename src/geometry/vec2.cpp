#include <kestrova/geometry/vec2.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// A double rounded to the nearest float the way IEEE arithmetic rounds: magnitudes from FLT_MAX
// plus half its last place upwards become infinities, those just above FLT_MAX become FLT_MAX.
// A plain cast of a value beyond FLT_MAX is undefined.
float ToFloat(double value) {
    constexpr double kLargest = std::numeric_limits<float>::max();
    constexpr double kOverflow = 0x1.ffffffp127;  // FLT_MAX + 2^103: this and above round up
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    if (value >= kOverflow) return kInfinity;
    if (value <= -kOverflow) return -kInfinity;
    if (value > kLargest) return std::numeric_limits<float>::max();
    if (value < -kLargest) return -std::numeric_limits<float>::max();
    return static_cast<float>(value);  // in range, or NaN, which stays NaN
}

// p + q rounded once to single precision, for p and q exact products of two floats (so far
// inside double's range that the sum neither overflows nor loses bits to underflow). The double
// sum s is off the exact one by e, which Knuth's two-sum finds exactly. When e is not 0, s is
// replaced by its neighbour on e's side if s is even: the sum rounded to odd, which lies
// strictly between the same two floats as the exact sum and is never halfway between them, so
// the final rounding to single precision is the one the exact sum would get.
float SumToFloat(double p, double q) {
    double s = p + q;
    const double bp = s - p;
    const double e = (p - (s - bp)) + (q - bp);
    if (e != 0 && std::isfinite(s)) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &s, sizeof bits);
        if ((bits & 1) == 0)
            s = std::nextafter(s, e > 0 ? std::numeric_limits<double>::infinity()
                                        : -std::numeric_limits<double>::infinity());
    }
    return ToFloat(s);
}

}  // namespace

float CVec2::LengthSquared() const { return SumToFloat(double{x} * x, double{y} * y); }

float CVec2::Length() const { return ToFloat(std::sqrt(double{x} * x + double{y} * y)); }

float CVec2::Angle() const { return ToFloat(std::atan2(double{y}, double{x})); }

void CVec2::SetAngle(float angle) {
    const double length = Length();
    x = ToFloat(std::cos(double{angle}) * length);
    y = ToFloat(std::sin(double{angle}) * length);
}

void CVec2::Normalize() {
    const float length = Length();
    x = x / length;
    y = y / length;
}

float CVec2::Dot(CVec2 o) const { return SumToFloat(double{x} * o.x, double{y} * o.y); }

float CVec2::Cross(CVec2 o) const { return SumToFloat(double{x} * o.y, -(double{y} * o.x)); }
