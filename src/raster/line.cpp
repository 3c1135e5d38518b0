#include <algorithm>
#include <cstdint>

#include "raster/screen.h"

// Bresenham in 64-bit arithmetic: differences and doubled error terms of int end points fit
// with room to spare. Rows and columns are cut to the buffer; on sloped lines each plotted
// point is tested on its own, so the visible pixels are exactly those of the unclipped line.
void CScreen::DrawLine(int x0, int y0, int x1, int y1, CColor color) {
    if (!pixels) return;
    if (std::max(x0, x1) < 0 || std::min(x0, x1) >= width || std::max(y0, y1) < 0 ||
        std::min(y0, y1) >= height)
        return;  // no pixel of the line can be inside

    const int64_t dx = int64_t{x1} - x0;
    const int64_t dy = int64_t{y1} - y0;
    const int64_t sx = (dx > 0) - (dx < 0);
    const int64_t sy = (dy > 0) - (dy < 0);
    const int64_t adx = dx < 0 ? -dx : dx;
    const int64_t ady = dy < 0 ? -dy : dy;
    const int64_t w = width;
    const int64_t h = height;
    auto plot = [&](int64_t x, int64_t y) {
        if (x >= 0 && y >= 0 && x < w && y < h) pixels[x + y * w] = color;
    };

    if (ady == 0) {
        // A row: every pixel gets the same colour, so only the span inside matters.
        if (adx == 0) return;
        const int64_t first = std::max<int64_t>(std::min(x0, x1), 0);
        const int64_t last = std::min<int64_t>(std::max(x0, x1), w - 1);
        std::fill(pixels + y0 * w + first, pixels + y0 * w + last + 1, color);
    } else if (adx == 0) {
        const int64_t first = std::max<int64_t>(std::min(y0, y1), 0);
        const int64_t last = std::min<int64_t>(std::max(y0, y1), h - 1);
        for (int64_t y = first; y <= last; ++y) pixels[x0 + y * w] = color;
    } else if (adx >= ady) {
        int64_t e = -adx;
        int64_t y = y0;
        for (int64_t i = 0, x = x0; i <= adx; ++i, x += sx) {
            e += 2 * ady;
            plot(x, y);
            if (e >= 0) {
                y += sy;
                e -= 2 * adx;
            }
        }
    } else {
        int64_t e = -ady;
        int64_t x = x0;
        for (int64_t i = 0, y = y0; i <= ady; ++i, y += sy) {
            e += 2 * adx;
            plot(x, y);
            if (e >= 0) {
                x += sx;
                e -= 2 * ady;
            }
        }
    }
}
