#pragma once

#include <limits>

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "CVec2 relies on IEEE 754 arithmetic: infinities, NaN, round to nearest");

// A two-dimensional vector of single-precision floats, copied by value.
//
// Angles are in radians from the positive x axis towards the positive y axis, as atan2(y, x)
// measures them; on a screen, where y points down, a growing angle turns clockwise.
// Component-wise operations round each component once to single precision. Products and their
// sums (LengthSquared, Length, Dot, Cross) are formed in double precision and rounded once at
// the end, so they neither overflow nor cancel where the exact result is a finite float.
// All arithmetic follows IEEE 754 for every input, infinities and NaN included: results beyond
// the float range become infinities, and dividing by 0 gives infinities, or NaN for a zero
// component.
class CVec2 {
public:
    float x;
    float y;

    // The vector (x, y).
    constexpr CVec2(float x, float y) : x(x), y(y) {}

    constexpr CVec2 operator+(CVec2 o) const { return {x + o.x, y + o.y}; }
    constexpr CVec2& operator+=(CVec2 o) { x += o.x; y += o.y; return *this; }
    constexpr CVec2 operator-() const { return {-x, -y}; }
    constexpr CVec2 operator-(CVec2 o) const { return {x - o.x, y - o.y}; }
    constexpr CVec2& operator-=(CVec2 o) { x -= o.x; y -= o.y; return *this; }

    // x·x + y·y.
    float LengthSquared() const;
    // √(x·x + y·y); finite for every finite vector.
    float Length() const;
    // atan2(y, x), in −π … π; 0 for (0, 0).
    float Angle() const;
    // Turns the vector to the given angle and keeps its length; (0, 0) stays (0, 0).
    void SetAngle(float angle);

    constexpr CVec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr CVec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr CVec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr CVec2& operator/=(float s) { x /= s; y /= s; return *this; }

    // Divides both components by the length; (0, 0) becomes (NaN, NaN).
    void Normalize();
    // x·o.x + y·o.y.
    float Dot(CVec2 o) const;
    // x·o.y − y·o.x: the z component of the three-dimensional cross product.
    float Cross(CVec2 o) const;
};
