// Differential fuzz target: CSurface::FillPath against the exact reference (exact_area.h) of
// the lines the flattener makes of the path, for paths of moves, lines, curves, arcs, closes and
// ready shapes with any floats (NaN, infinities, the float range's ends, tiny values, thousands
// of points), on small surfaces under a random clip, rule, blend mode and colour, or the
// rasteriser alone (FillFlatPath) on runs of double points against the reference of those
// points. Every pixel
// must hold what the reference's coverage byte makes of it, nothing may be written around the
// surface. The same path is then stroked with a fuzzed pen, which has no reference: only the
// sanitizers and the guards watch it. Any difference aborts.
#include <fuzzer/FuzzedDataProvider.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <kestrova/raster/blend.h>
#include "coordinate.h"
#include "exact_area.h"
#include "raster/blend_rows.h"
#include "raster/coverage.h"
#include "raster/sink.h"
#include "smooth_canvas.h"

namespace {

// A float for a surface of the given extent: raw bits (NaN and infinities among them), near the
// surface on the grid of 1/1024 pixel, at the ends of the float range, tiny, or mid-sized.
float Value(FuzzedDataProvider& data, int extent) {
    switch (data.ConsumeIntegralInRange(0, 4)) {
        case 0: {
            const uint32_t bits = data.ConsumeIntegral<uint32_t>();
            float v;
            std::memcpy(&v, &bits, sizeof v);
            return v;
        }
        case 1: return data.ConsumeIntegralInRange(-2 * extent * 1024, 3 * extent * 1024) / 1024.0f;
        case 2: {
            const float far[] = {1e30f, 3e38f, FLT_MAX, 1e15f};
            const float v = far[data.ConsumeIntegralInRange(0, 3)];
            return data.ConsumeBool() ? -v : v;
        }
        case 3: return data.ConsumeIntegral<int16_t>() * 1e-30f;
        default: return data.ConsumeIntegralInRange(-(1 << 20), 1 << 20) / 64.0f;
    }
}

CVec2 Point(FuzzedDataProvider& data, int width, int height) {
    const float x = Value(data, width);
    return {x, Value(data, height)};
}

// The commands of the path, each a builder call with fuzzed arguments.
CPath FuzzedPath(FuzzedDataProvider& data, int width, int height) {
    CPath path;
    const int extent = width > height ? width : height;
    for (int count = data.ConsumeIntegralInRange(0, 48); count > 0; --count) {
        switch (data.ConsumeIntegralInRange(0, 9)) {
            case 0: path.MoveTo(Point(data, width, height)); break;
            case 1: path.LineTo(Point(data, width, height)); break;
            case 2: {
                const CVec2 c = Point(data, width, height);
                path.QuadTo(c, Point(data, width, height));
                break;
            }
            case 3: {
                const CVec2 c1 = Point(data, width, height), c2 = Point(data, width, height);
                path.CubicTo(c1, c2, Point(data, width, height));
                break;
            }
            case 4: {
                const CVec2 centre = Point(data, width, height);
                const float rx = Value(data, extent), ry = Value(data, extent);
                const float start = Value(data, 4);
                path.ArcTo(centre, rx, ry, start, Value(data, 4));
                break;
            }
            case 5: path.Close(); break;
            case 6: {
                const CVec2 centre = Point(data, width, height);
                const float rx = Value(data, extent);
                if (data.ConsumeBool())
                    path.AddCircle(centre, rx);
                else
                    path.AddEllipse(centre, rx, Value(data, extent));
                break;
            }
            case 7: {
                const CVec2 corner = Point(data, width, height), size = Point(data, width, height);
                const float r0 = Value(data, extent), r1 = Value(data, extent);
                const float r2 = Value(data, extent), r3 = Value(data, extent);
                if (data.ConsumeBool())
                    path.AddRect(corner.x, corner.y, size.x, size.y);
                else
                    path.AddRoundedRect(corner.x, corner.y, size.x, size.y,
                                        CCornerRadii(r0, r1, r2, r3));
                break;
            }
            case 8: {
                const CVec2 centre = Point(data, width, height);
                const float a = Value(data, extent), b = Value(data, 4);
                if (data.ConsumeBool())
                    path.AddPie(centre, a, b, Value(data, 4));
                else
                    path.AddRing(centre, a, Value(data, extent));
                break;
            }
            default: {
                // A star of many points about a fuzzed centre, closed or not.
                const CVec2 centre = Point(data, width, height);
                const float inner = Value(data, extent), outer = Value(data, extent);
                const int points = data.ConsumeIntegralInRange(1, 1500);
                const int turns = data.ConsumeIntegralInRange(1, 5);
                std::vector<CVec2> star;
                for (int i = 0; i < points; ++i) {
                    const double angle = 6.283185307179586 * turns * i / points;
                    const double r = i % 2 ? outer : inner;
                    star.push_back({static_cast<float>(centre.x + r * std::cos(angle)),
                                    static_cast<float>(centre.y + r * std::sin(angle))});
                }
                path.AddPolyline(star.data(), points, data.ConsumeBool());
                break;
            }
        }
    }
    return path;
}

// Runs of double points as the stroker hands them to the rasteriser: fuzzed floats moved by
// up to a grid step in steps of 1/2^20 pixel (off the grid, or on a tie between two steps).
CFlatPath FuzzedFlatPath(FuzzedDataProvider& data, int width, int height) {
    CFlatPath flat;
    for (int runs = data.ConsumeIntegralInRange(0, 6); runs > 0; --runs) {
        for (int points = data.ConsumeIntegralInRange(0, 40); points > 0; --points) {
            double x = Value(data, width);
            x += data.ConsumeIntegralInRange(-4096, 4096) / 1048576.0;
            double y = Value(data, height);
            y += data.ConsumeIntegralInRange(-4096, 4096) / 1048576.0;
            flat.points.push_back({x, y});
        }
        flat.runs.push_back({flat.points.size(), data.ConsumeBool()});
    }
    return flat;
}

// Whether every pixel holds what the coverage bytes make of color on a zero pixel under mode
// inside clip (0 outside it), and nothing was written around the surface; says what differs.
bool Matches(const SmoothCanvas& canvas, const std::vector<uint8_t>& coverage, const ClipCase& clip,
             CBlend mode, CColor color, const char* what) {
    const int width = canvas.surface.width, height = canvas.surface.height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t byte = InClip(clip, x, y, width, height) ? coverage[x + y * width] : 0;
            const CColor expected =
                byte ? Blend(mode, Covered(color, byte), CColor(0u)) : CColor(0u);
            if (canvas.At(x, y) == expected) continue;
            std::fprintf(stderr,
                         "%s on %d x %d, clip %s%d %d %d %d, blend %d, colour %08x: pixel (%d, %d) "
                         "is %08x, expected %08x (coverage %d)\n",
                         what, width, height, clip.set ? "" : "(none) ", clip.x, clip.y, clip.w,
                         clip.h, static_cast<int>(mode), color.Word(), x, y, canvas.At(x, y).Word(),
                         expected.Word(), byte);
            return false;
        }
    if (canvas.GuardsIntact()) return true;
    std::fprintf(stderr, "%s wrote outside the surface\n", what);
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const int width = data.ConsumeIntegralInRange(1, 16);
    const int height = data.ConsumeIntegralInRange(1, 16);
    const CFillRule rule = data.ConsumeBool() ? CFillRule::kNonZero : CFillRule::kEvenOdd;
    const CBlend mode = static_cast<CBlend>(data.ConsumeIntegralInRange(0, 2));
    const CColor color(data.ConsumeIntegral<uint32_t>());
    const ClipCase clip = FuzzedClip(data, width, height);
    CStroke pen(Value(data, width));
    pen = pen.Cap(static_cast<CLineCap>(data.ConsumeIntegralInRange(0, 2)))
              .Join(static_cast<CLineJoin>(data.ConsumeIntegralInRange(0, 2)))
              .MiterLimit(Value(data, 8));
    SmoothCanvas canvas(width, height);
    canvas.Reset(clip, mode);
    if (data.ConsumeBool()) {
        // The rasteriser alone, on double points.
        const CFlatPath flat = FuzzedFlatPath(data, width, height);
        FillFlatPath(CPixelSink(canvas.surface), flat, rule, color);
        const char* what =
            rule == CFillRule::kNonZero ? "FillFlatPath kNonZero" : "FillFlatPath kEvenOdd";
        if (!Matches(canvas, ExactCoverage(flat, rule, width, height), clip, mode, color, what)) {
            size_t begin = 0;
            for (const CFlatRun& run : flat.runs) {
                std::fprintf(stderr, "run:");
                for (size_t i = begin; i < run.end; ++i)
                    std::fprintf(stderr, " {%a, %a}", flat.points[i].x, flat.points[i].y);
                std::fprintf(stderr, "\n");
                begin = run.end;
            }
            std::abort();
        }
        return 0;
    }
    const CPath path = FuzzedPath(data, width, height);
    canvas.surface.FillPath(path, rule, color);
    const char* what = rule == CFillRule::kNonZero ? "FillPath kNonZero" : "FillPath kEvenOdd";
    const CFlatPath flattened = FlattenedForFill(canvas.surface, path);
    if (!Matches(canvas, ExactCoverage(flattened, rule, width, height), clip, mode, color, what)) {
        std::fprintf(stderr, "the path had %zu commands, flattened to:\n", path.Verbs().size());
        size_t begin = 0;
        for (const CFlatRun& run : flattened.runs) {
            std::fprintf(stderr, "run:");
            for (size_t i = begin; i < run.end; ++i)
                std::fprintf(stderr, " {%a, %a}", flattened.points[i].x, flattened.points[i].y);
            std::fprintf(stderr, "\n");
            begin = run.end;
        }
        std::abort();
    }

    canvas.Reset(clip, mode);
    canvas.surface.StrokePath(path, pen, color);
    if (!canvas.GuardsIntact()) {
        std::fprintf(stderr, "StrokePath wrote outside the surface\n");
        std::abort();
    }
    return 0;
}
