#pragma once

// A half-open box of pixels: x0 ≤ x < x1, y0 ≤ y < y1. Empty when x0 ≥ x1 or y0 ≥ y1.
struct CBox {
    int x0;
    int y0;
    int x1;
    int y1;

    constexpr bool Empty() const { return x0 >= x1 || y0 >= y1; }
    constexpr bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};
