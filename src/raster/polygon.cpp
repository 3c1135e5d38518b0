#include <kestrova/raster/polygon.h>

#include <cmath>

#include <kestrova/raster/screen.h>

namespace {

// One vertex coordinate in pixels, or false where truncation would leave the int range. The
// sum is taken in double precision; exactly the sums strictly between −2^31 − 1 and 2^31
// truncate into the int range, and the conversion to int itself truncates toward zero. That
// range is the one within 2^31 + ½ of −½, tested as one comparison: sum + ½ is exact wherever
// it matters (|sum| < 2^52), and NaN fails it.
bool ToPixel(float offset, int centre, int& pixel) {
    const double sum = double{offset} + centre;
    if (!(std::fabs(sum + 0.5) < 2147483648.5)) return false;
    pixel = static_cast<int>(sum);
    return true;
}

// A vertex on the pixel grid, and whether it landed inside the int range.
struct Vertex {
    int x = 0;
    int y = 0;
    bool valid = false;

    explicit Vertex(CVec2 point)
        : valid(ToPixel(point.x, kPolygonCentreX, x) && ToPixel(point.y, kPolygonCentreY, y)) {}
};

}  // namespace

void DrawPolygon(const CVec2* points, int count, CColor color) {
    if (!points || count <= 0) return;
    // Each vertex is converted once; an edge is drawn when both its ends are valid.
    const Vertex first(points[0]);
    Vertex from = first;
    for (int i = 0; i < count; ++i) {
        const Vertex to = i + 1 < count ? Vertex(points[i + 1]) : first;
        if (from.valid && to.valid) gScreen.DrawLine(from.x, from.y, to.x, to.y, color);
        from = to;
    }
}
