#include <SDL2_gfxPrimitives.h>
#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <kestrova/geometry/point.h>
#include <kestrova/raster/screen.h>

#include "pair.h"
#include "reference_fill.h"
#include "rows.h"
#include "targets.h"

// Filled triangles and a filled polygon against pixman, cairo and SDL2_gfx. The peers sample a
// pixel at its centre, (x + ½, y + ½); Kestrova's pixel is the point (x, y). Their geometry is
// moved by half a pixel so that both sides sample the same points and light the same pixels.

namespace {

constexpr int kTriangles = 1000;
constexpr double kPi = 3.14159265358979323846;

struct Tri {
    CPoint a, b, c;
};

// kTriangles triangles about 80 pixels across, inside the screen: corners 40 pixels from a
// centre at angles a third of a turn apart, give or take a twelfth.
const std::vector<Tri>& Triangles() {
    static const std::vector<Tri> triangles = [] {
        std::mt19937 random(3);
        std::uniform_int_distribution<int> cx(40, kWidth - 41), cy(40, kHeight - 41);
        std::uniform_real_distribution<double> turn(0, 2 * kPi), wobble(-kPi / 6, kPi / 6);
        std::vector<Tri> list;
        for (int i = 0; i < kTriangles; ++i) {
            const int x = cx(random), y = cy(random);
            CPoint corner[3];
            double angle = turn(random);
            for (CPoint& p : corner) {
                p = {x + static_cast<int>(std::lround(40 * std::cos(angle))),
                     y + static_cast<int>(std::lround(40 * std::sin(angle)))};
                angle += 2 * kPi / 3 + wobble(random);
            }
            list.push_back({corner[0], corner[1], corner[2]});
        }
        return list;
    }();
    return triangles;
}

// A star of 32 points round the screen's centre: 64 vertices, concave at every inner one.
const std::vector<CPoint>& Star() {
    static const std::vector<CPoint> star = [] {
        std::vector<CPoint> points;
        for (int i = 0; i < 64; ++i) {
            const double radius = i % 2 ? 90 : 230, angle = 2 * kPi * i / 64;
            points.push_back(
                {kWidth / 2 + static_cast<int>(std::lround(radius * std::sin(angle))),
                 kHeight / 2 - static_cast<int>(std::lround(radius * std::cos(angle)))});
        }
        return points;
    }();
    return star;
}

void TrianglesOurs(benchmark::State& state) {
    const std::vector<Tri>& triangles = Triangles();
    for (auto _ : state) {
        for (const Tri& t : triangles)
            gScreen.FillTriangle(t.a.x, t.a.y, t.b.x, t.b.y, t.c.x, t.c.y, kCyan);
        benchmark::ClobberMemory();
    }
}

// Whether any word differs from 0.
bool Drew(const Words& words) {
    return std::any_of(words.data(), words.data() + Words::size(), [](Uint32 w) { return w != 0; });
}

pixman_point_fixed_t Fixed(CPoint p) {
    return {pixman_int_to_fixed(p.x) + pixman_fixed_1 / 2,
            pixman_int_to_fixed(p.y) + pixman_fixed_1 / 2};
}

// pixman's triangles, each drawn as FillTriangle draws it: one call per triangle (pixman
// rasterises it into an a1 mask of its bounds, then composites the source through that mask).
// With `batch`, one call for all of them: pixman then rasterises them all into one mask of their
// joint bounds and composites that once, so every pixel is written once however often the
// triangles overlap: another operation (one colour for all, overlaps blended once), which only
// pixman's interface offers.
void PixmanTriangles(benchmark::State& state, bool batch) {
    std::vector<pixman_triangle_t> triangles;
    for (const Tri& t : Triangles()) triangles.push_back({Fixed(t.a), Fixed(t.b), Fixed(t.c)});
    const Words words;
    pixman_image_t* target = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, kWidth, kHeight, words.data(), kWidth * static_cast<int>(sizeof(Uint32)));
    const pixman_color_t cyan{0, 0xFFFF, 0xFFFF, 0xFFFF};
    pixman_image_t* source = pixman_image_create_solid_fill(&cyan);
    const int count = static_cast<int>(triangles.size());
    for (auto _ : state) {
        if (batch) {
            pixman_composite_triangles(PIXMAN_OP_OVER, source, target, PIXMAN_a1, 0, 0, 0, 0, count,
                                       triangles.data());
        } else {
            for (const pixman_triangle_t& t : triangles)
                pixman_composite_triangles(PIXMAN_OP_OVER, source, target, PIXMAN_a1, 0, 0, 0, 0, 1,
                                           &t);
        }
        benchmark::ClobberMemory();
    }
    pixman_image_unref(source);
    pixman_image_unref(target);
    if (!Drew(words)) state.SkipWithError("pixman drew nothing");
}

void TrianglesPixman(benchmark::State& state) { PixmanTriangles(state, false); }
void TrianglesPixmanBatch(benchmark::State& state) { PixmanTriangles(state, true); }

// The spans FillTriangle writes, as (first element, count), from the reference predicate.
struct Span {
    uint32_t first;
    uint32_t count;
};

// The runs of pixels in rows y0 … y1, columns x0 … x1, for which lit(x, y) holds, appended.
template <typename Lit>
void AddRuns(std::vector<Span>& spans, int x0, int y0, int x1, int y1, Lit lit) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            if (!lit(x, y)) continue;
            int end = x + 1;
            while (end <= x1 && lit(end, y)) ++end;
            spans.push_back(
                {static_cast<uint32_t>(x + y * kWidth), static_cast<uint32_t>(end - x)});
            x = end;
        }
}

std::vector<Span> Spans(const std::vector<Tri>& triangles) {
    std::vector<Span> spans;
    for (const Tri& t : triangles)
        AddRuns(spans, std::min({t.a.x, t.b.x, t.c.x}), std::min({t.a.y, t.b.y, t.c.y}),
                std::max({t.a.x, t.b.x, t.c.x}), std::max({t.a.y, t.b.y, t.c.y}),
                [&](int x, int y) { return InTriangle(t.a, t.b, t.c, x, y); });
    return spans;
}

// Stores the spans with std::fill_n, after checking once that they light exactly what draw
// does on a cleared screen.
template <typename Draw>
void ReplaySpans(benchmark::State& state, const std::vector<Span>& spans, Draw draw) {
    gScreen.Clear(kBlack);
    draw();
    const std::vector<CColor> drawn(gScreen.pixels, gScreen.pixels + Words::size());
    gScreen.Clear(kBlack);
    for (const Span& s : spans) std::fill_n(gScreen.pixels + s.first, s.count, kCyan);
    const bool same = std::equal(drawn.begin(), drawn.end(), gScreen.pixels);

    for (auto _ : state) {
        for (const Span& s : spans) std::fill_n(gScreen.pixels + s.first, s.count, kCyan);
        benchmark::ClobberMemory();
    }
    if (!same) state.SkipWithError("the span list lights other pixels than the shape");
}

void TrianglesStores(benchmark::State& state) {
    static const std::vector<Span> spans = Spans(Triangles());
    ReplaySpans(state, spans, [] {
        for (const Tri& t : Triangles())
            gScreen.FillTriangle(t.a.x, t.a.y, t.b.x, t.b.y, t.c.x, t.c.y, kCyan);
    });
}

// SDL2_gfx takes its colour as the bytes red, green, blue, alpha in memory.
constexpr Uint32 kGfxCyan = 0xFFFFFF00u;

void TrianglesGfx(benchmark::State& state) {
    SDL_Renderer* renderer = Reference().renderer;
    for (auto _ : state) {
        for (const Tri& t : Triangles())
            filledTrigonColor(renderer, static_cast<Sint16>(t.a.x), static_cast<Sint16>(t.a.y),
                              static_cast<Sint16>(t.b.x), static_cast<Sint16>(t.b.y),
                              static_cast<Sint16>(t.c.x), static_cast<Sint16>(t.c.y), kGfxCyan);
        SDL_RenderFlush(renderer);
        benchmark::ClobberMemory();
    }
    if (!ReferenceDrewAndClear()) state.SkipWithError("SDL2_gfx drew nothing");
}

void StarOurs(benchmark::State& state) {
    const std::vector<CPoint>& star = Star();
    for (auto _ : state) {
        gScreen.FillPolygon(star.data(), static_cast<int>(star.size()), CFillRule::kEvenOdd, kCyan);
        benchmark::ClobberMemory();
    }
}

void StarCairo(benchmark::State& state) {
    const Words words;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(words.data()), CAIRO_FORMAT_ARGB32, kWidth, kHeight,
        kWidth * static_cast<int>(sizeof(Uint32)));
    cairo_t* cairo = cairo_create(surface);
    cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_source_rgba(cairo, 0, 1, 1, 1);
    const std::vector<CPoint>& star = Star();
    for (auto _ : state) {
        cairo_move_to(cairo, star[0].x + 0.5, star[0].y + 0.5);
        for (size_t i = 1; i < star.size(); ++i)
            cairo_line_to(cairo, star[i].x + 0.5, star[i].y + 0.5);
        cairo_close_path(cairo);
        cairo_fill(cairo);
        cairo_surface_flush(surface);
        benchmark::ClobberMemory();
    }
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    if (!Drew(words)) state.SkipWithError("cairo drew nothing");
}

void StarStores(benchmark::State& state) {
    const std::vector<CPoint>& star = Star();
    static const std::vector<Span> spans = [&] {
        std::vector<Span> list;
        AddRuns(list, 0, 0, kWidth - 1, kHeight - 1, [&](int x, int y) {
            return InPolygon(star.data(), static_cast<long long>(star.size()), CFillRule::kEvenOdd,
                             x, y);
        });
        return list;
    }();
    ReplaySpans(state, spans, [&] {
        gScreen.FillPolygon(star.data(), static_cast<int>(star.size()), CFillRule::kEvenOdd, kCyan);
    });
}

void StarGfx(benchmark::State& state) {
    std::vector<Sint16> xs, ys;
    for (CPoint p : Star())
        xs.push_back(static_cast<Sint16>(p.x)), ys.push_back(static_cast<Sint16>(p.y));
    SDL_Renderer* renderer = Reference().renderer;
    for (auto _ : state) {
        filledPolygonColor(renderer, xs.data(), ys.data(), static_cast<int>(xs.size()), kGfxCyan);
        SDL_RenderFlush(renderer);
        benchmark::ClobberMemory();
    }
    if (!ReferenceDrewAndClear()) state.SkipWithError("SDL2_gfx drew nothing");
}

}  // namespace

void RegisterTriangleRows() {
    RegisterRow(
        {"Triangles", "1000 filled triangles about 80 px across, FillTriangle",
         "pixman_composite_triangles for each, OVER from a solid source through a PIXMAN_a1 mask",
         0.6},
        TrianglesOurs, TrianglesPixman);
    RegisterRow(
        {"TrianglesBatch", "the same 1000 triangles, FillTriangle",
         "one pixman_composite_triangles call for all 1000: one joint a1 mask, composited once", 0},
        TrianglesOurs, TrianglesPixmanBatch);
    RegisterRow({"TrianglesStores", "the same 1000 triangles, FillTriangle",
                 "their spans stored with std::fill_n from a list", 1.5},
                TrianglesOurs, TrianglesStores);
    RegisterRow({"TrianglesGfx", "the same 1000 triangles, FillTriangle",
                 "SDL2_gfx filledTrigonColor on SDL's software renderer", 0},
                TrianglesOurs, TrianglesGfx);
    RegisterRow({"Star", "a 32-point star (64 vertices, concave), FillPolygon kEvenOdd",
                 "cairo_fill, even-odd, CAIRO_ANTIALIAS_NONE", 1.0},
                StarOurs, StarCairo);
    RegisterRow({"StarStores", "the same star, FillPolygon kEvenOdd",
                 "its spans stored with std::fill_n from a list", 0},
                StarOurs, StarStores);
    RegisterRow({"StarGfx", "the same star, FillPolygon kEvenOdd",
                 "SDL2_gfx filledPolygonColor on SDL's software renderer", 0},
                StarOurs, StarGfx);
}
