#pragma once

#include <cstdint>

// Where an edge of a filled shape crosses the pixel rows, exactly, for FillTriangle and
// FillPolygon.
//
// An edge from (xt, yt) down to (xb, yb), yt < yb (whichever way the outline runs along it),
// covers the rows yt ≤ y < yb: the row of its lower end belongs to the edge below, or to none.
// On row y it crosses the line at x(y) = xt + (y − yt)·dx / dy (dx = xb − xt, dy = yb − yt),
// and the pixels at or right of that point start at c(y) = ceil(x(y)): a pixel whose point lies
// exactly on the edge counts as right of it. That one convention gives the top-left rule of the
// fills: on a span's left edge such a pixel is inside, on its right edge outside; and the
// half-open rows put a horizontal top edge inside and a bottom one outside.
//
// EdgeWalk keeps c(y) exactly while y moves down a row at a time, with additions only: e is
// c·dy − (xt·dy + (y − yt)·dx), the amount c lies past the crossing in units of 1/dy, always in
// 0 … dy − 1.
//
// Range: int end points give |dx|, dy ≤ 2^32 − 1, so c stays within the end points' x range
// and every quantity of the walk fits in 64 bits. Start at a row below yt splits (y − yt)·dx,
// which can reach 2^64, into (y − yt)·q·dy and (y − yt)·r, each of which fits.
struct EdgeWalk {
    int64_t x;  // c(y) on the current row
    int64_t e;  // 0 ≤ e < dy
    int64_t q;  // dx = q·dy + r with 0 ≤ r < dy: the whole pixels per row ...
    int64_t r;  // ... and the remainder
    int64_t dy;

    // The walk of the edge (xt, yt)–(xb, yb), yt < yb, at row y, yt ≤ y < yb.
    void Start(int64_t xt, int64_t yt, int64_t xb, int64_t yb, int64_t y) {
        dy = yb - yt;
        const int64_t dx = xb - xt;
        FloorDivide(dx, dy, q, r);
        // (y − yt)·dx = (y − yt)·q·dy + (y − yt)·r: the second part below dy², the first's
        // factor (y − yt)·q below |dx| + dy in size, since y − yt < dy.
        const int64_t t = y - yt;
        const uint64_t tr = static_cast<uint64_t>(t) * static_cast<uint64_t>(r);
        const int64_t whole = t * q + static_cast<int64_t>(tr / static_cast<uint64_t>(dy));
        const int64_t rest = static_cast<int64_t>(tr % static_cast<uint64_t>(dy));
        x = xt + whole + (rest > 0);
        e = rest > 0 ? dy - rest : 0;
    }

    // On to the next row.
    void Step() {
        x += q;
        e -= r;
        if (e < 0) {
            ++x;
            e += dy;
        }
    }

    // n = q·d + r with 0 ≤ r < d, for d > 0.
    static void FloorDivide(int64_t n, int64_t d, int64_t& quotient, int64_t& remainder) {
        quotient = n / d;
        remainder = n % d;
        if (remainder < 0) {
            --quotient;
            remainder += d;
        }
    }
};
