#include "raster/polygon.h"

#include <cmath>

#include "raster/screen.h"

namespace {

// One vertex coordinate in pixels, or false where truncation would leave the int range.
bool ToPixel(float offset, int centre, int& pixel) {
    const double sum = std::trunc(double{offset} + centre);
    if (!(sum >= -2147483648.0 && sum <= 2147483647.0)) return false;  // also NaN
    pixel = static_cast<int>(sum);
    return true;
}

}  // namespace

void DrawPolygon(const CVec2* points, int count, CColor color) {
    if (!points) return;
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        int x0, y0, x1, y1;
        if (ToPixel(points[i].x, kPolygonCentreX, x0) && ToPixel(points[i].y, kPolygonCentreY, y0) &&
            ToPixel(points[j].x, kPolygonCentreX, x1) && ToPixel(points[j].y, kPolygonCentreY, y1))
            gScreen.DrawLine(x0, y0, x1, y1, color);
    }
}
