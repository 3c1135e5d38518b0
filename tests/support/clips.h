#pragma once

#include <climits>

// Clip rectangles (x, y, w, h) for the shape tests on small surfaces: none, inside, across
// each edge, beyond the surface, degenerate and empty, and the int extremes.
struct ClipCase {
    const char* name;
    bool set;  // false: ResetClip, the whole surface
    int x, y, w, h;
};

inline constexpr ClipCase kClips[] = {
    {"None", false, 0, 0, 0, 0},
    {"Inside", true, 2, 1, 4, 5},
    {"AcrossTopLeft", true, -3, -2, 5, 4},
    {"AcrossBottomRight", true, 5, 6, 10, 10},
    {"OnePixel", true, 3, 3, 1, 1},
    {"OneColumn", true, 4, -5, 1, 30},
    {"BeyondTheSurface", true, -100, -100, 1000, 1000},
    {"Outside", true, 20, 2, 3, 3},
    {"Empty", true, 2, 2, 0, 5},
    {"NegativeSize", true, 2, 2, -3, 5},
    {"IntExtremes", true, INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    {"FarCorner", true, INT_MAX - 1, 1, INT_MAX, INT_MAX},
};

// Whether (x, y) lies inside the clip c on a width × height surface, in 64-bit arithmetic
// straight from the definition.
inline bool InClip(const ClipCase& c, long long x, long long y, long long width, long long height) {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    if (!c.set) return true;
    if (c.w <= 0 || c.h <= 0) return false;
    return x >= c.x && x < 1LL * c.x + c.w && y >= c.y && y < 1LL * c.y + c.h;
}
