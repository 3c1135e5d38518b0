// Differential fuzz target: FillTriangle and FillPolygon against their references, for random
// and extreme vertices on small surfaces, under a random clip and blend mode. Every pixel must
// hold exactly what one write of the colour under the blend mode makes of the blank pixel where
// the reference lights it inside the clip, and be untouched elsewhere, with nothing written
// around the surface; any difference aborts (and so does any sanitizer report, in the
// sanitizer build this is made for).
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <kestrova/raster/blend.h>

#include "canvas.h"
#include "clips.h"
#include "coordinate.h"
#include "reference_fill.h"

namespace {

// A clip edge: near the surface or anywhere.
int ClipValue(FuzzedDataProvider& data, int extent) {
    return data.ConsumeBool() ? data.ConsumeIntegralInRange(-2 * extent, 2 * extent)
                              : data.ConsumeIntegral<int>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const int width = data.ConsumeIntegralInRange(1, 40);
    // Narrow surfaces may be tall: rows far enough down make an edge across the whole int range
    // need 128 bits to start at.
    const int height = data.ConsumeIntegralInRange(1, width <= 4 ? 400 : 40);
    const bool triangle = data.ConsumeBool();
    const CFillRule rule = data.ConsumeBool() ? CFillRule::kNonZero : CFillRule::kEvenOdd;
    const CBlend mode = static_cast<CBlend>(data.ConsumeIntegralInRange(0, 2));
    const CColor color(data.ConsumeIntegral<uint32_t>());
    const bool clipped = data.ConsumeBool();
    const int cx = ClipValue(data, width), cy = ClipValue(data, height);
    const int cw = ClipValue(data, width), ch = ClipValue(data, height);
    const int count = triangle ? 3 : data.ConsumeIntegralInRange(3, 80);
    std::vector<CPoint> points(static_cast<size_t>(count));
    for (CPoint& p : points) p = {Coordinate(data, width), Coordinate(data, height)};

    Canvas canvas(width, height);
    CScreen& screen = canvas.screen;
    if (clipped) screen.SetClip(cx, cy, cw, ch);
    screen.SetBlend(mode);
    if (triangle)
        screen.FillTriangle(points[0].x, points[0].y, points[1].x, points[1].y, points[2].x,
                            points[2].y, color);
    else
        screen.FillPolygon(points.data(), count, rule, color);

    const CColor once = Blend(mode, color, Canvas::kBlank);
    const bool unchanged = mode != CBlend::kReplace && color.a == 0;
    const ClipCase clip{"fuzzed", clipped, cx, cy, cw, ch};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool lit = InClip(clip, x, y, width, height) && !unchanged &&
                             (triangle ? InTriangle(points[0], points[1], points[2], x, y)
                                       : InPolygon(points.data(), count, rule, x, y));
            const CColor expected = lit ? once : Canvas::kBlank;
            if (screen.pixels[x + y * width] == expected) continue;
            std::string shape;
            for (const CPoint& p : points)
                shape += " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
            std::fprintf(stderr,
                         "%s%s on %d x %d, clip %s%d %d %d %d, blend %d: pixel (%d, %d) is %08x, "
                         "expected %08x\n",
                         triangle                      ? "FillTriangle"
                         : rule == CFillRule::kNonZero ? "FillPolygon kNonZero"
                                                       : "FillPolygon kEvenOdd",
                         shape.c_str(), width, height, clipped ? "" : "(none) ", cx, cy, cw, ch,
                         static_cast<int>(mode), x, y, screen.pixels[x + y * width].Word(),
                         expected.Word());
            std::abort();
        }
    if (!canvas.GuardsIntact()) {
        std::fprintf(stderr, "FillPolygon/FillTriangle wrote outside the surface\n");
        std::abort();
    }
    return 0;
}
