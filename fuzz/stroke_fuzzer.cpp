// Fuzz target of the stroker alone: runs of double points (on a grid of 1/4 pixel near the
// origin, or any double: huge, tiny, NaN, infinite) stroked with a fuzzed pen for a fuzzed
// visible box (or the whole plane). The outline must be closed runs of finite points, of a
// bounded size; for grid points and pens of a fifth of a pixel or more, the middle of every
// segment inside the box must be wound round, and points beyond the pen's reach must not. Any
// failure prints the input and aborts.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "geometry/stroker.h"

namespace {

// A double of the run: raw bits (any double) or on the grid of 1/4 pixel within 50 of 0.
double Coordinate(FuzzedDataProvider& data, bool wild) {
    if (!wild) return data.ConsumeIntegralInRange(-200, 200) / 4.0;
    const uint64_t bits = data.ConsumeIntegral<uint64_t>();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// A float of the pen: raw bits, or a width in 1/64 pixel up to 64.
float PenValue(FuzzedDataProvider& data, bool wild) {
    if (!wild) return data.ConsumeIntegralInRange(1, 64 * 64) / 64.0f;
    const uint32_t bits = data.ConsumeIntegral<uint32_t>();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// The winding number of outline about (px, py), its runs closed.
int Winding(const CFlatPath& outline, double px, double py) {
    int winding = 0;
    size_t begin = 0;
    for (const CFlatRun& run : outline.runs) {
        for (size_t i = begin; i < run.end; ++i) {
            const CFlatPoint a = outline.points[i];
            const CFlatPoint b = outline.points[i + 1 < run.end ? i + 1 : begin];
            const double side = (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
            if (a.y <= py && b.y > py && side > 0) ++winding;
            if (b.y <= py && a.y > py && side < 0) --winding;
        }
        begin = run.end;
    }
    return winding;
}

void Print(const char* what, const CFlatPath& path, const CStroke& pen, const CFlatBox& box) {
    std::fprintf(stderr, "%s: width %a, cap %d, join %d, miter limit %a, box %a %a %a %a\n", what,
                 pen.width, static_cast<int>(pen.cap), static_cast<int>(pen.join), pen.miterLimit,
                 box.x0, box.y0, box.x1, box.y1);
    size_t begin = 0;
    for (const CFlatRun& run : path.runs) {
        std::fprintf(stderr, "run%s:", run.closed ? " (closed)" : "");
        for (size_t i = begin; i < run.end; ++i)
            std::fprintf(stderr, " {%a, %a}", path.points[i].x, path.points[i].y);
        std::fprintf(stderr, "\n");
        begin = run.end;
    }
}

// The most points an outline of this fuzzer's few short runs may take.
constexpr size_t kMostPoints = 4000000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const bool wild = data.ConsumeBool();
    CStroke pen(PenValue(data, wild));
    pen = pen.Cap(static_cast<CLineCap>(data.ConsumeIntegralInRange(0, 2)))
              .Join(static_cast<CLineJoin>(data.ConsumeIntegralInRange(0, 2)))
              .MiterLimit(PenValue(data, data.ConsumeBool()));
    CFlatBox box{data.ConsumeIntegralInRange(-400, 400) / 4.0,
                 data.ConsumeIntegralInRange(-400, 400) / 4.0, 0, 0};
    box.x1 = box.x0 + data.ConsumeIntegralInRange(4, 800) / 4.0;
    box.y1 = box.y0 + data.ConsumeIntegralInRange(4, 800) / 4.0;
    if (data.ConsumeBool()) box = CFlatBox{-INFINITY, -INFINITY, INFINITY, INFINITY};
    CFlatPath path;
    for (int runs = data.ConsumeIntegralInRange(1, 3); runs > 0; --runs) {
        for (int n = data.ConsumeIntegralInRange(1, 12); n > 0; --n) {
            const double x = Coordinate(data, wild);
            path.points.push_back({x, Coordinate(data, wild)});
        }
        path.runs.push_back({path.points.size(), data.ConsumeBool()});
    }

    CFlatPath outline;
    Stroke(path, pen, box, outline);

    size_t begin = 0;
    for (const CFlatRun& run : outline.runs) {
        if (!run.closed || run.end <= begin) {
            Print("an outline run that is open or empty", path, pen, box);
            std::abort();
        }
        begin = run.end;
    }
    if (begin != outline.points.size()) {
        Print("outline points beyond its runs", path, pen, box);
        std::abort();
    }
    for (const CFlatPoint p : outline.points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            Print("a point of the outline not finite", path, pen, box);
            std::abort();
        }
    if (outline.points.size() > kMostPoints) {
        Print("an outline too large", path, pen, box);
        std::abort();
    }
    if (wild || !(pen.width > 0.2f)) return 0;
    // Each segment's middle inside the box is covered; a point beyond the pen's reach is not.
    begin = 0;
    for (const CFlatRun& run : path.runs) {
        for (size_t i = begin; i + 1 < run.end; ++i) {
            const CFlatPoint a = path.points[i], b = path.points[i + 1];
            const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
            if ((a.x != b.x || a.y != b.y) && mx >= box.x0 && mx <= box.x1 && my >= box.y0 &&
                my <= box.y1 && Winding(outline, mx, my) == 0) {
                std::fprintf(stderr, "(%g, %g) not covered\n", mx, my);
                Print("a segment's middle not covered", path, pen, box);
                std::abort();
            }
        }
        begin = run.end;
    }
    const double limit = pen.miterLimit >= 1 ? pen.miterLimit : 1;
    const double far = 60 + pen.width / 2.0 * (limit > 2 ? limit : 2) + 1;
    if (Winding(outline, far, far) != 0 || Winding(outline, -far, 0.3) != 0) {
        Print("a point beyond the pen's reach covered", path, pen, box);
        std::abort();
    }
    return 0;
}
