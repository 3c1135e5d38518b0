#include <SDL2_gfxPrimitives.h>
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include <kestrova/raster/screen.h>

#include "pair.h"
#include "rows.h"
#include "targets.h"

namespace {

constexpr int kCircles = 1000;

struct Circle {
    int cx, cy, r;
};

// Radii 1 … 64, each circle wholly on the screen; the same circles every run.
const std::vector<Circle>& Circles() {
    static const auto circles = [] {
        std::mt19937 random(3);
        std::vector<Circle> list;
        for (int i = 0; i < kCircles; ++i) {
            const int r = std::uniform_int_distribution<int>(1, 64)(random);
            const int cx = std::uniform_int_distribution<int>(r, kWidth - 1 - r)(random);
            const int cy = std::uniform_int_distribution<int>(r, kHeight - 1 - r)(random);
            list.push_back({cx, cy, r});
        }
        return list;
    }();
    return circles;
}

void CirclesOurs(benchmark::State& state) {
    for (auto _ : state) {
        for (const Circle& c : Circles()) gScreen.FillCircle(c.cx, c.cy, c.r, kCyan);
        benchmark::ClobberMemory();
    }
}

// cairo over an array laid out as ours, aliased, the source stored as it is: the pixel
// (x, y) is cairo's unit square from (x, y), so the circle about the pixel's point with radius
// r + ½ is the arc about (cx + ½, cy + ½).
void CirclesCairo(benchmark::State& state) {
    const Words words;
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(words.data()),
                                            CAIRO_FORMAT_ARGB32, kWidth, kHeight, kWidth * 4);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, kCyan.r / 255.0, kCyan.g / 255.0, kCyan.b / 255.0, kCyan.a / 255.0);
    for (auto _ : state) {
        for (const Circle& c : Circles()) {
            cairo_arc(cr, c.cx + 0.5, c.cy + 0.5, c.r + 0.5, 0, 2 * 3.14159265358979323846);
            cairo_fill(cr);
        }
        cairo_surface_flush(surface);
        benchmark::ClobberMemory();
    }
    const bool drew = words.data()[Circles()[0].cx + Circles()[0].cy * kWidth] == kCyan.Word();
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    if (!drew) state.SkipWithError("cairo drew nothing at the first centre");
}

// SDL2_gfx on SDL's software renderer, for users of either.
void CirclesSdlGfx(benchmark::State& state) {
    SDL_Renderer* renderer = Reference().renderer;
    // SDL2_gfx takes its colour as the bytes red, green, blue, alpha in memory.
    const Uint32 rgba =
        Uint32{kCyan.a} << 24 | Uint32{kCyan.b} << 16 | Uint32{kCyan.g} << 8 | kCyan.r;
    for (auto _ : state) {
        for (const Circle& c : Circles())
            filledCircleColor(renderer, static_cast<Sint16>(c.cx), static_cast<Sint16>(c.cy),
                              static_cast<Sint16>(c.r), rgba);
        SDL_RenderFlush(renderer);
        benchmark::ClobberMemory();
    }
    if (!ReferenceDrewAndClear()) state.SkipWithError("SDL2_gfx drew nothing");
}

struct Span {
    uint32_t offset;
    uint32_t count;
};

// The rows of the circles, from their rule: the pixels of row dy are |dx| ≤ h with h the
// largest whose h² + dy² ≤ r² + r.
std::vector<Span> CircleSpans() {
    std::vector<Span> spans;
    for (const Circle& c : Circles())
        for (int dy = -c.r; dy <= c.r; ++dy) {
            int h = 0;
            while ((h + 1) * (h + 1) + dy * dy <= c.r * c.r + c.r) ++h;
            spans.push_back({static_cast<uint32_t>(c.cx - h + (c.cy + dy) * kWidth),
                             static_cast<uint32_t>(2 * h + 1)});
        }
    return spans;
}

// The same rows stored with std::fill_n from a list: what the memory costs when nothing has
// to be worked out.
void CirclesStores(benchmark::State& state) {
    static const auto spans = CircleSpans();
    const Words words;
    for (auto _ : state) {
        for (const Span& s : spans) std::fill_n(words.data() + s.offset, s.count, kCyan.Word());
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(words.data());
}

// A circle of radius 2^30 whose top is the screen's middle row, so that it covers the bottom
// half of the screen and its rows' ends move by tens of thousands of pixels from one row to
// the next near the top; against a circle of radius 320 about the screen's centre.
constexpr int kHuge = 1 << 30;

void HugeOurs(benchmark::State& state) {
    for (auto _ : state) {
        gScreen.FillCircle(kWidth / 2, kHeight / 2 + kHuge, kHuge, kCyan);
        benchmark::ClobberMemory();
    }
}

void ScreenSizedOurs(benchmark::State& state) {
    for (auto _ : state) {
        gScreen.FillCircle(kWidth / 2, kHeight / 2, kWidth / 2, kCyan);
        benchmark::ClobberMemory();
    }
}

// The outlines of the same two: a few pixels a row, so the rows' arithmetic is what counts.
void HugeOutlineOurs(benchmark::State& state) {
    for (auto _ : state) {
        gScreen.DrawCircle(kWidth / 2, kHeight / 2 + kHuge, kHuge, kCyan);
        benchmark::ClobberMemory();
    }
}

void ScreenSizedOutlineOurs(benchmark::State& state) {
    for (auto _ : state) {
        gScreen.DrawCircle(kWidth / 2, kHeight / 2, kWidth / 2, kCyan);
        benchmark::ClobberMemory();
    }
}

// An ellipse of semi-axes 2^30 and 2^29 whose top is the screen's middle row, against one of
// semi-axes 320 and 240 about the screen's centre: the same for FillEllipse, whose rows need
// 128-bit arithmetic.
void HugeEllipseOurs(benchmark::State& state) {
    for (auto _ : state) {
        gScreen.FillEllipse(kWidth / 2, kHeight / 2 + kHuge / 2, kHuge, kHuge / 2, kCyan);
        benchmark::ClobberMemory();
    }
}

void ScreenSizedEllipseOurs(benchmark::State& state) {
    for (auto _ : state) {
        gScreen.FillEllipse(kWidth / 2, kHeight / 2, kWidth / 2, kHeight / 2, kCyan);
        benchmark::ClobberMemory();
    }
}

}  // namespace

void RegisterCircleRows() {
    RegisterRow({"Circles", "1000 filled circles, r 1-64, FillCircle",
                 "cairo_arc + cairo_fill, CAIRO_ANTIALIAS_NONE, on an ARGB32 image surface", 0.25},
                CirclesOurs, CirclesCairo);
    RegisterRow({"CirclesStores", "the same 1000 circles, FillCircle",
                 "their rows stored with std::fill_n from a list (the memory limit)", 1.25},
                CirclesOurs, CirclesStores);
    RegisterRow({"CirclesSdlGfx", "the same 1000 circles, FillCircle",
                 "SDL2_gfx filledCircleColor on SDL's software renderer", 0},
                CirclesOurs, CirclesSdlGfx);
    RegisterRow({"HugeCircle", "FillCircle of radius 2^30 across the bottom half of the screen",
                 "FillCircle of radius 320 about the screen's centre", 2.0},
                HugeOurs, ScreenSizedOurs);
    RegisterRow({"HugeOutline", "DrawCircle of the same radius 2^30 circle",
                 "DrawCircle of the same radius 320 circle", 0},
                HugeOutlineOurs, ScreenSizedOutlineOurs);
    RegisterRow({"HugeEllipse", "FillEllipse of semi-axes 2^30 and 2^29 across the bottom half",
                 "FillEllipse of semi-axes 320 and 240 about the screen's centre", 0},
                HugeEllipseOurs, ScreenSizedEllipseOurs);
}
