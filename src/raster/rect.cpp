#include <kestrova/raster/surface.h>

#include "geometry/integer.h"
#include "raster/sink.h"

// A rectangle is its area in 64-bit arithmetic (x + w cannot overflow there), handed to the
// sink, which cuts it to the clip and writes it row by row. The outline writes each border
// pixel once: the top row, the bottom row when it is another row, and the two columns between
// them, the right one when it is another column.

void CSurface::FillRect(int x, int y, int w, int h, CColor color) {
    if (!pixels || w <= 0 || h <= 0) return;
    const CPixelSink sink(*this);
    sink.Area(x, y, i64{x} + w, i64{y} + h, color, sink.WriteOf(color));
}

void CSurface::DrawRect(int x, int y, int w, int h, CColor color) {
    if (!pixels || w <= 0 || h <= 0) return;
    const CPixelSink sink(*this);
    const CSolidWrite write = sink.WriteOf(color);
    const i64 right = i64{x} + w - 1;
    const i64 bottom = i64{y} + h - 1;
    // The top row and the bottom row, whole; then the left and the right column between them.
    sink.Area(x, y, right + 1, i64{y} + 1, color, write);
    if (bottom > y) sink.Area(x, bottom, right + 1, bottom + 1, color, write);
    if (h <= 2) return;  // no rows between
    sink.Area(x, i64{y} + 1, i64{x} + 1, bottom, color, write);
    if (right > x) sink.Area(right, i64{y} + 1, right + 1, bottom, color, write);
}
