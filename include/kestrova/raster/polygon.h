#pragma once

#include <kestrova/geometry/vec2.h>
#include <kestrova/raster/color.h>

// The fixed point that polygon vertices are offsets from: the middle of a 640 × 480 screen.
// It does not follow the screen's size.
constexpr int kPolygonCentreX = 320;
constexpr int kPolygonCentreY = 240;

// Draws the closed outline points[0] → points[1] → … → points[count − 1] → points[0] on gScreen
// with DrawLine, one call per edge, under gScreen's clip and blend mode: a pixel on two edges
// (each vertex) is written, and blended, twice. A vertex (x, y) lands on the pixel (trunc(x + 320),
// trunc(y + 240)), the sums taken in double precision and truncated toward zero. Edges touching a
// vertex that lands outside the int range (or is NaN) are skipped; the others are drawn. A count of
// 0 or less, or a null points, draws nothing; count 1 is a zero-length line, so nothing; count 2
// draws the segment once in each direction.
void DrawPolygon(const CVec2* points, int count, CColor color);
