#include <kestrova/raster/polygon.h>

#include <kestrova/raster/screen.h>

namespace {

// One vertex coordinate in pixels, or false where truncation would leave the int range. The
// sum is taken in double precision; exactly the sums strictly between −2^31 − 1 and 2^31
// truncate into the int range, and the conversion to int itself truncates toward zero.
bool ToPixel(float offset, int centre, int& pixel) {
    const double sum = double{offset} + centre;
    if (!(sum > -2147483649.0 && sum < 2147483648.0)) return false;  // also NaN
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
