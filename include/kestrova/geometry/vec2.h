#pragma once

#include <limits>

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "CVec2 relies on IEEE 754 arithmetic: infinities, NaN, round to nearest");

// A two-dimensional vector of single-precision floats, copied by value.
//
// Angles are in radians from the positive x axis towards the positive y axis, as atan2(y, x)
// measures them; on a screen, where y points down, a growing angle turns clockwise.
// Component-wise operations round each component once to single precision. LengthSquared, Dot
// and Cross are the nearest float to the exact value of their sum of products (the products of
// floats are exact in double precision, and their sum is rounded once, to single precision), so
// they neither overflow nor cancel on the way. Length takes the root in double precision.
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
    constexpr CVec2& operator+=(CVec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr CVec2 operator-() const { return {-x, -y}; }
    constexpr CVec2 operator-(CVec2 o) const { return {x - o.x, y - o.y}; }
    constexpr CVec2& operator-=(CVec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }

    // x·x + y·y, the exact value rounded once to single precision.
    float LengthSquared() const;
    // √(x·x + y·y): the square root of the double-precision sum, rounded to single precision,
    // so within half a float step of the exact length plus at most 2^-28 of a step. Infinity
    // when the length is beyond the float range, as for (FLT_MAX, FLT_MAX), though both squares
    // are summed without overflow.
    float Length() const;
    // atan2(y, x), in −π … π, with atan2's signed zeros: (0, 0) gives 0, (−0, 0) gives π,
    // (0, −0) gives −0 and (−0, −0) gives −π.
    float Angle() const;
    // Turns the vector to the given angle and keeps its length. A zero vector stays a zero
    // vector (its components ±0) for every finite angle; a NaN or infinite angle makes both
    // components NaN, whatever the length.
    void SetAngle(float angle);

    constexpr CVec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr CVec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr CVec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr CVec2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }

    // Divides both components by the length; (0, 0) becomes (NaN, NaN).
    void Normalize();
    // x·o.x + y·o.y, the exact value rounded once to single precision.
    float Dot(CVec2 o) const;
    // x·o.y − y·o.x, the exact value rounded once to single precision: the z component of the
    // three-dimensional cross product.
    float Cross(CVec2 o) const;
};
