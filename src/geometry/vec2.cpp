#include "geometry/vec2.h"

#include <cmath>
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

}  // namespace

float CVec2::LengthSquared() const {
    return ToFloat(double{x} * x + double{y} * y);
}

float CVec2::Length() const {
    return ToFloat(std::sqrt(double{x} * x + double{y} * y));
}

float CVec2::Angle() const {
    return ToFloat(std::atan2(double{y}, double{x}));
}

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

float CVec2::Dot(CVec2 o) const {
    return ToFloat(double{x} * o.x + double{y} * o.y);
}

float CVec2::Cross(CVec2 o) const {
    return ToFloat(double{x} * o.y - double{y} * o.x);
}
