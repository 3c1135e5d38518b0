#include "geometry/vec2.h"

#include <cmath>

float CVec2::LengthSquared() const {
    return static_cast<float>(double{x} * x + double{y} * y);
}

float CVec2::Length() const {
    return static_cast<float>(std::sqrt(double{x} * x + double{y} * y));
}

float CVec2::Angle() const {
    return static_cast<float>(std::atan2(double{y}, double{x}));
}

void CVec2::SetAngle(float angle) {
    const double length = Length();
    x = static_cast<float>(std::cos(double{angle}) * length);
    y = static_cast<float>(std::sin(double{angle}) * length);
}

void CVec2::Normalize() {
    const float length = Length();
    x = x / length;
    y = y / length;
}

float CVec2::Dot(CVec2 o) const {
    return static_cast<float>(double{x} * o.x + double{y} * o.y);
}

float CVec2::Cross(CVec2 o) const {
    return static_cast<float>(double{x} * o.y - double{y} * o.x);
}
