#include <algorithm>
#include <cstdint>

#include "raster/span.h"
#include <kestrova/raster/surface.h>

// A rectangle is its area clipped to the clip box, in 64-bit arithmetic (x + w cannot overflow
// there), then written row by row as spans; rows that span the whole surface are contiguous and
// go out as one span. The outline writes each border pixel once: the top row, the bottom row
// when it is another row, and the two columns between them, the right one when it is another
// column.

namespace {

using i64 = int64_t;

// The part of the half-open area x0 ≤ px < x1, y0 ≤ py < y1 inside box (maybe empty).
struct Area {
    i64 x0, y0, x1, y1;

    Area(const CBox& box, i64 x, i64 y, i64 w, i64 h)
        : x0(std::max<i64>(x, box.x0)),
          y0(std::max<i64>(y, box.y0)),
          x1(std::min<i64>(x + w, box.x1)),
          y1(std::min<i64>(y + h, box.y1)) {}

    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

// Writes the rows y0 … y1 − 1 of the columns x0 … x1 − 1, an area of the surface; nothing when
// it is empty.
void FillArea(CColor* pixels, i64 width, const Area& a, CColor color, CInk ink) {
    if (a.Empty() || ink == CInk::kNone) return;
    CColor* row = pixels + a.y0 * width + a.x0;
    const auto count = static_cast<size_t>(a.x1 - a.x0);
    if (static_cast<i64>(count) == width) {  // whole rows: one span
        WriteSpan(row, count * static_cast<size_t>(a.y1 - a.y0), color, ink);
        return;
    }
    if (count == 1) {  // a column
        for (i64 y = a.y0; y < a.y1; ++y, row += width) WritePixel(row, color, ink);
        return;
    }
    // The choice of writer is made once, outside the loop over the rows.
    if (ink == CInk::kStore) {
        for (i64 y = a.y0; y < a.y1; ++y, row += width) FillWords(row, count, color);
    } else {
        for (i64 y = a.y0; y < a.y1; ++y, row += width) BlendSpan(row, count, color, ink);
    }
}

}  // namespace

void CSurface::FillRect(int x, int y, int w, int h, CColor color) {
    if (!pixels || w <= 0 || h <= 0) return;
    FillArea(pixels, width, Area(ClipBox(), x, y, w, h), color, InkOf(blend, color));
}

void CSurface::DrawRect(int x, int y, int w, int h, CColor color) {
    if (!pixels || w <= 0 || h <= 0) return;
    const CInk ink = InkOf(blend, color);
    const CBox box = ClipBox();
    const i64 right = i64{x} + w - 1;
    const i64 bottom = i64{y} + h - 1;
    // The top row and the bottom row, whole; then the left and the right column between them.
    FillArea(pixels, width, Area(box, x, y, w, 1), color, ink);
    if (bottom > y) FillArea(pixels, width, Area(box, x, bottom, w, 1), color, ink);
    if (h <= 2) return;  // no rows between
    FillArea(pixels, width, Area(box, x, i64{y} + 1, 1, h - 2), color, ink);
    if (right > x) FillArea(pixels, width, Area(box, right, i64{y} + 1, 1, h - 2), color, ink);
}
