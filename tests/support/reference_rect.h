#pragma once

#include "reference_line.h"

// The rectangle's rules, from their statements alone, in 128-bit arithmetic.

// Whether (px, py) lies in the half-open area x ≤ px < x + w, y ≤ py < y + h.
inline bool InRect(Wide px, Wide py, Wide x, Wide y, Wide w, Wide h) {
    return x <= px && px < x + w && y <= py && py < y + h;
}

// Whether (px, py) lies in the area and has a 4-neighbour outside it.
inline bool OnRectBorder(long long px, long long py, Wide x, Wide y, Wide w, Wide h) {
    return OnOutline([&](long long a, long long b) { return InRect(a, b, x, y, w, h); }, px, py);
}
