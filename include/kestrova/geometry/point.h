#pragma once

// A pixel position: x to the right, y downwards, (0, 0) the top-left pixel of a surface.
// Written {x, y}.
struct CPoint {
    int x;
    int y;

    constexpr bool operator==(CPoint o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(CPoint o) const { return !(*this == o); }
};
