#pragma once

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

using Pixel = std::pair<long long, long long>;

__extension__ using Wide = __int128;

// Minor steps of pixel k of a line with major length M and minor length m: the nearest pixel,
// an exact half rounding towards the second end point.
inline long long MinorSteps(long long k, long long minor, long long major) {
    return static_cast<long long>((Wide{2} * k * minor + major) / (Wide{2} * major));
}

// The directions and lengths of the line from (x0, y0) to (x1, y1).
struct LineShape {
    long long sx, sy;        // the steps in x and y: −1, 0 or 1
    bool xMajor;             // x changes at every pixel (|dx| ≥ |dy|)
    long long major, minor;  // the larger and the smaller of |dx| and |dy|

    LineShape(long long x0, long long y0, long long x1, long long y1)
        : sx((x1 > x0) - (x1 < x0)),
          sy((y1 > y0) - (y1 < y0)),
          xMajor(std::llabs(x1 - x0) >= std::llabs(y1 - y0)),
          major(xMajor ? std::llabs(x1 - x0) : std::llabs(y1 - y0)),
          minor(xMajor ? std::llabs(y1 - y0) : std::llabs(x1 - x0)) {}
};

// The pixels of the line from (x0, y0) to (x1, y1) in drawing order, from the closed form.
// Empty for a zero-length line. Walks the whole line: for short lines only.
inline std::vector<Pixel> ReferenceLine(long long x0, long long y0, long long x1, long long y1) {
    const auto [sx, sy, xMajor, major, minor] = LineShape(x0, y0, x1, y1);
    std::vector<Pixel> pixels;
    if (major == 0) return pixels;
    for (long long k = 0; k <= major; ++k) {
        const long long steps = MinorSteps(k, minor, major);
        pixels.push_back(xMajor ? Pixel{x0 + sx * k, y0 + sy * steps}
                                : Pixel{x0 + sx * steps, y0 + sy * k});
    }
    return pixels;
}

// The pixels of the line inside 0 ≤ x < width, 0 ≤ y < height, from the plain Bresenham walk in
// 64-bit arithmetic over the whole line, outside pixels discarded. Time ∝ the whole length.
inline std::set<Pixel> WalkedVisible(long long x0, long long y0, long long x1, long long y1,
                                     long long width, long long height) {
    const auto [sx, sy, xMajor, major, minor] = LineShape(x0, y0, x1, y1);
    std::set<Pixel> pixels;
    if (major == 0) return pixels;
    long long x = x0, y = y0, e = -major;
    for (long long k = 0; k <= major; ++k) {
        e += 2 * minor;
        if (x >= 0 && y >= 0 && x < width && y < height) pixels.insert({x, y});
        if (e >= 0) {
            (xMajor ? y : x) += xMajor ? sy : sx;
            e -= 2 * major;
        }
        (xMajor ? x : y) += xMajor ? sx : sy;
    }
    return pixels;
}

// The same pixels from the closed form, for any int end points: only the part of the major
// axis that crosses the buffer is visited.
inline std::set<Pixel> ReferenceVisible(long long x0, long long y0, long long x1, long long y1,
                                        long long width, long long height) {
    const auto [sx, sy, xMajor, major, minor] = LineShape(x0, y0, x1, y1);
    const long long start = xMajor ? x0 : y0, step = xMajor ? sx : sy;
    const long long extent = xMajor ? width : height;
    std::set<Pixel> pixels;
    if (major == 0) return pixels;
    for (long long c = 0; c < extent; ++c) {
        const long long k = (c - start) * step;
        if (k < 0 || k > major) continue;
        const long long steps = MinorSteps(k, minor, major);
        const Pixel p = xMajor ? Pixel{c, y0 + sy * steps} : Pixel{x0 + sx * steps, c};
        if (p.first >= 0 && p.second >= 0 && p.first < width && p.second < height) pixels.insert(p);
    }
    return pixels;
}

// The outline rule: a pixel of the set `in` with a 4-neighbour outside it.
template <typename In>
bool OnOutline(In in, long long px, long long py) {
    return in(px, py) && !(in(px - 1, py) && in(px + 1, py) && in(px, py - 1) && in(px, py + 1));
}
