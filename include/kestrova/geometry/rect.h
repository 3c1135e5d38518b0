#pragma once

#include <climits>

#include <kestrova/geometry/box.h>

// A rectangle of pixels written as SDL_Rect is, {x, y, w, h}: it covers the pixels
// x ≤ px < x + w, y ≤ py < y + h, the pixels FillRect(x, y, w, h) lights, and is empty when
// w ≤ 0 or h ≤ 0. Every operation is exact for any int fields: x + w is worked out in 64 bits,
// so a rectangle may reach past INT_MAX. Results that an int cannot hold are clamped as each
// operation says.
struct CRect {
    int x;
    int y;
    int w;
    int h;

    // Whether it covers no pixel: w ≤ 0 or h ≤ 0.
    constexpr bool Empty() const { return w <= 0 || h <= 0; }

    // Whether it covers the pixel (px, py): x ≤ px < x + w and y ≤ py < y + h.
    constexpr bool Contains(int px, int py) const { return Inside(px, x, w) && Inside(py, y, h); }

    // Whether every pixel of o is one of this rectangle's. An empty o has none, so every
    // rectangle contains it, an empty one too; an empty rectangle contains only empty ones.
    constexpr bool Contains(CRect o) const {
        return o.Empty() || (!Empty() && o.x >= x && End(o.x, o.w) <= End(x, w) && o.y >= y &&
                             End(o.y, o.h) <= End(y, h));
    }

    // Whether the two share a pixel: their overlap has positive area. Rectangles that only
    // touch along an edge or at a corner share none, and an empty one shares none.
    constexpr bool Intersects(CRect o) const { return !Intersection(o).Empty(); }

    // The pixels both cover; {0, 0, 0, 0} when they share none. Always representable: its
    // width is at most the smaller of w and o.w.
    constexpr CRect Intersection(CRect o) const {
        if (Empty() || o.Empty()) return CRect{0, 0, 0, 0};
        const long long x0 = x > o.x ? x : o.x, y0 = y > o.y ? y : o.y;
        const long long x1 = Min(End(x, w), End(o.x, o.w)), y1 = Min(End(y, h), End(o.y, o.h));
        if (x0 >= x1 || y0 >= y1) return CRect{0, 0, 0, 0};
        return CRect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                     static_cast<int>(y1 - y0)};
    }

    // The smallest rectangle holding both; an empty one is left out (the other is returned as
    // it is) and two empty ones give {0, 0, 0, 0}. Its corner is the smaller x and y; a width
    // or height beyond INT_MAX (the two lie more than INT_MAX apart) is held at INT_MAX, and
    // the rectangle then stops short of the farther one's far edge.
    constexpr CRect Union(CRect o) const {
        if (o.Empty()) return Empty() ? CRect{0, 0, 0, 0} : *this;
        if (Empty()) return o;
        const long long x0 = x < o.x ? x : o.x, y0 = y < o.y ? y : o.y;
        const long long x1 = Max(End(x, w), End(o.x, o.w)), y1 = Max(End(y, h), End(o.y, o.h));
        return CRect{static_cast<int>(x0), static_cast<int>(y0), Clamp(x1 - x0), Clamp(y1 - y0)};
    }

    // The same pixels as a half-open CBox {x, y, x + w, y + h}, the far edges held at INT_MAX
    // (a surface has no pixel at INT_MAX, since its width and height are ints). An empty
    // rectangle gives an empty box.
    constexpr CBox Box() const {
        if (Empty()) return CBox{x, y, x, y};
        return CBox{x, y, Clamp(End(x, w)), Clamp(End(y, h))};
    }

    // The rectangle of a box's pixels: {x0, y0, x1 − x0, y1 − y0}, the width and height held at
    // INT_MAX when larger (the box is then cut at x0 + INT_MAX or y0 + INT_MAX); an empty box
    // gives {x0, y0, 0, 0}.
    static constexpr CRect FromBox(CBox b) {
        if (b.Empty()) return CRect{b.x0, b.y0, 0, 0};
        return CRect{b.x0, b.y0, Clamp(static_cast<long long>(b.x1) - b.x0),
                     Clamp(static_cast<long long>(b.y1) - b.y0)};
    }

    constexpr bool operator==(CRect o) const {
        return x == o.x && y == o.y && w == o.w && h == o.h;
    }
    constexpr bool operator!=(CRect o) const { return !(*this == o); }

private:
    static constexpr long long End(int start, int size) {
        return static_cast<long long>(start) + size;
    }
    static constexpr bool Inside(int p, int start, int size) {
        return p >= start && static_cast<long long>(p) - start < size;
    }
    static constexpr long long Min(long long a, long long b) { return a < b ? a : b; }
    static constexpr long long Max(long long a, long long b) { return a > b ? a : b; }
    static constexpr int Clamp(long long v) { return v > INT_MAX ? INT_MAX : static_cast<int>(v); }
};
