/*
 * Turns a radius into CCircleRows for FillRound or DrawRound, which ellipses share; a negative
 * radius leaves the surface untouched.
 */
#include <kestrova/raster/surface.h>
#include "raster/round_rows.h"

// The row-by-row work is in round_rows.h.

void CSurface::FillCircle(int cx, int cy, int r, CColor color) {
    if (r >= 0) FillRound(*this, cx, cy, CCircleRows(r), color);
}

void CSurface::DrawCircle(int cx, int cy, int r, CColor color) {
    if (r >= 0) DrawRound(*this, cx, cy, CCircleRows(r), color);
}
