#pragma once

#include <vector>

#include <kestrova/geometry/fill_rule.h>
#include <kestrova/raster/color.h>
#include "geometry/flat_path.h"
#include "raster/sink.h"

// The anti-aliasing rasteriser: the exact area of a polygon in each pixel.
//
// Coordinates are first snapped to the grid of 1/256 pixel (SnapToGrid). A pixel is the square
// [x, x + 1) × [y, y + 1); its value is the integral over the square of the polygon's winding
// number, divided by the square's area (the non-zero rule's accumulation: the exact area
// covered wherever the winding in the square takes one sign). The coverage is min(|value|, 1) under
// kNonZero, the distance from value to the nearest even number under kEvenOdd (again the exact
// area where the winding is 0 or 1), rounded half up to 1/255 steps: floor(255 × c + ½) (exact
// but for a pixel crossed by more than 1024 edges within 2^-40 of a threshold). That
// byte goes to the sink's coverage spans.

// x × 256 rounded to the nearest integer (ties to even), the grid unit being 1/256 pixel.
double SnapToGrid(double x);

// Every run of path as a closed polygon, snapped, filled under rule with color through sink.
// Runs with a non-finite point draw nothing.
void FillFlatPath(const CPixelSink& sink, const CFlatPath& path, CFillRule rule, CColor color);
