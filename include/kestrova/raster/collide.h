#pragma once

#include <kestrova/geometry/fill_rule.h>
#include <kestrova/geometry/point.h>
#include <kestrova/geometry/rect.h>

// Collision tests on the pixels the drawing operations cover: two shapes collide when some
// pixel is in both, as FillCircle, FillRect (CRect) and FillPolygon would light it (clip and
// surface aside). A circle (cx, cy, r) is FillCircle's pixel set, the pixels with
// (px − cx)² + (py − cy)² ≤ r² + r, and none for r < 0. Each answer is exact for any int
// arguments, worked out in integers alone (64 and 128 bits); none overflows. Point/rectangle
// and rectangle/rectangle are CRect::Contains and CRect::Intersects.

// Whether the pixel (x, y) is one of the circle's: (x − cx)² + (y − cy)² ≤ r² + r.
bool CircleContains(int cx, int cy, int r, int x, int y);

// Whether the circle and the rectangle share a pixel; never for r < 0 or an empty rectangle.
// A few operations.
bool CircleIntersectsRect(int cx, int cy, int r, CRect rect);

// Whether the two circles share a pixel; never when either radius is negative. Circles whose
// discs overlap by a pixel's width or more answer in a few operations; where they only just
// meet, the thin lens between them is searched line by line along the axis the centres lie
// further apart on, at most 4·√(r + 1) + 1 lines for r the smaller radius (about 400 for
// r = 10000).
bool CirclesIntersect(int cx0, int cy0, int r0, int cx1, int cy1, int r1);

// Whether FillPolygon(points, count, rule, …) lights the pixel (x, y), by its rule: of the
// edges that cross row y (an edge a → b crosses the rows min(ay, by) ≤ y < max(ay, by)) at or
// left of x (its exact crossing; one through the pixel's point counts), the sum of the
// windings (+1 running up, −1 down) is not zero (kNonZero), or their number is odd (kEvenOdd).
// False for count < 3 or null points. One pass over the points.
bool PolygonContains(const CPoint* points, int count, CFillRule rule, int x, int y);
