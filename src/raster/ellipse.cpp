/*
 * Passes two radii as CEllipseRows to the same FillRound and DrawRound that circles use.
 */
#include <kestrova/raster/surface.h>
#include "raster/round_rows.h"

// The row-by-row work is in round_rows.h.

void CSurface::FillEllipse(int cx, int cy, int rx, int ry, CColor color) {
    // One negative radius is enough to draw nothing; zero still goes through.
    if (rx >= 0 && ry >= 0) FillRound(*this, cx, cy, CEllipseRows(rx, ry), color);
}

void CSurface::DrawEllipse(int cx, int cy, int rx, int ry, CColor color) {
    if (rx >= 0 && ry >= 0) DrawRound(*this, cx, cy, CEllipseRows(rx, ry), color);
}
