/*
 * Times filled rectangles and clipped lines drawn through gScreen against pixman, SDL, std::fill_n
 * and a plain blending loop, and pairs the two sides in RegisterRectRows. An iteration is one
 * complete drawing pass followed by ClobberMemory, which makes the compiler treat the written
 * pixels as observed. The random rectangles and lines come from lists built once and shared by
 * both sides of a row. gScreen's blend mode and clip outlive a benchmark, so one that sets either
 * resets it after its loop. OpenTargets has to run before any of these benchmarks.
 */
#include <pixman.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

#include <kestrova/raster/screen.h>

#include "pair.h"
#include "rows.h"
#include "targets.h"

namespace {

constexpr int kRects = 4000;
constexpr int kLargestSide = 128;
// Translucent cyan for the blending rows.
constexpr CColor kGlass{0, 255, 255, 160};

struct Rect {
    int x, y, w, h;
};

// Rectangles inside the screen with sides from 1 to kLargestSide, the same every run.
const std::vector<Rect>& InsideRects() {
    static const auto rects = [] {
        std::mt19937 random(3);
        std::uniform_int_distribution<int> side(1, kLargestSide);
        std::vector<Rect> all(kRects);
        for (Rect& r : all) {
            r.w = side(random);
            r.h = side(random);
            // The sides are drawn first because they bound the position: a width of 128 leaves x
            // between 0 and 512, so x + w is at most 640. RectsStores indexes its array without
            // clipping and depends on this.
            r.x = std::uniform_int_distribution<int>(0, kWidth - r.w)(random);
            r.y = std::uniform_int_distribution<int>(0, kHeight - r.h)(random);
        }
        return all;
    }();
    return rects;
}

void ScreenOurs(benchmark::State& state) {
    for (auto _ : state) {
        gScreen.FillRect(0, 0, kWidth, kHeight, kCyan);
        benchmark::ClobberMemory();
    }
}

void ScreenTheirs(benchmark::State& state) {
    const Words words;
    for (auto _ : state) {
        std::fill_n(words.data(), Words::size(), kCyan.Word());
        benchmark::ClobberMemory();
    }
    // Passing the pointer out makes the array count as used, so the fills can't be removed as dead
    // stores.
    benchmark::DoNotOptimize(words.data());
}

void RectsOurs(benchmark::State& state) {
    for (auto _ : state) {
        for (const Rect& r : InsideRects()) gScreen.FillRect(r.x, r.y, r.w, r.h, kCyan);
        benchmark::ClobberMemory();
    }
}

void RectsPixman(benchmark::State& state) {
    const Words words;
    bool filled = true;
    for (auto _ : state) {
        // pixman_fill takes its stride in 32-bit words, hence kWidth rather than kWidth * 4. It
        // returns 0 when it can't do the fill, and `filled` holds on to such a result until the
        // check after the loop.
        for (const Rect& r : InsideRects())
            filled &= pixman_fill(words.data(), kWidth, 32, r.x, r.y, r.w, r.h, kCyan.Word()) != 0;
        benchmark::ClobberMemory();
    }
    // The array starts as zeros, so cyan at the top-left corner of the first rectangle also shows
    // that the fills reached this memory.
    if (!filled || words.data()[InsideRects()[0].x + InsideRects()[0].y * kWidth] != kCyan.Word())
        state.SkipWithError("pixman_fill did not fill");
}

// The rows of the same rectangles stored with std::fill_n: the store limit.
void RectsStores(benchmark::State& state) {
    const Words words;
    for (auto _ : state) {
        for (const Rect& r : InsideRects()) {
            // The first pixel of the rectangle; adding kWidth then moves down one row. With x = 10
            // and y = 2 it is word 10 + 2 * 640 = 1290.
            Uint32* row = words.data() + r.x + r.y * kWidth;
            for (int y = 0; y < r.h; ++y, row += kWidth) std::fill_n(row, r.w, kCyan.Word());
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(words.data());
}

void RectsSDL(benchmark::State& state) {
    SDL_Renderer* renderer = Reference().renderer;
    for (auto _ : state) {
        for (const Rect& r : InsideRects()) {
            const SDL_Rect rect{r.x, r.y, r.w, r.h};
            SDL_RenderFillRect(renderer, &rect);
        }
        // SDL may queue render commands, so the flush makes the drawing itself happen inside the
        // timed iteration.
        SDL_RenderFlush(renderer);
        benchmark::ClobberMemory();
    }
    if (!ReferenceDrewAndClear()) state.SkipWithError("SDL drew nothing");
}

void AlphaOurs(benchmark::State& state) {
    gScreen.SetBlend(CBlend::kAlpha);
    for (auto _ : state) {
        gScreen.FillRect(0, 0, kWidth, kHeight, kGlass);
        benchmark::ClobberMemory();
    }
    // The benchmarks that follow use the same gScreen and don't choose a blend mode themselves.
    gScreen.SetBlend(CBlend::kReplace);
}

// Source over with the division by 255 replaced by a shift, x / 255 ≈ x >> 8, the usual
// shortcut (it darkens: opaque white over black gives 254), written plainly.
void AlphaShift(benchmark::State& state) {
    const Words words;
    const Uint32 a = kGlass.a, n = 255 - a;
    // The source channels times alpha are the same for every pixel, so they are worked out once:
    // with a = 160 and n = 95, green is 255 * 160 = 40800.
    const Uint32 r = kGlass.r * a, g = kGlass.g * a, b = kGlass.b * a;
    for (auto _ : state) {
        Uint32* pixel = words.data();
        for (size_t i = 0; i < Words::size(); ++i) {
            const Uint32 d = pixel[i];
            const Uint32 da = d >> 24, dr = d >> 16 & 255, dg = d >> 8 & 255, db = d & 255;
            // Over a zero pixel alpha becomes 160 and green 40800 >> 8 = 159. A second pass gives
            // alpha 160 + (160 * 95 >> 8) = 219 and green (40800 + 159 * 95) >> 8 = 218. No colour
            // channel exceeds (255 * 255) >> 8 = 254, so none spills into its neighbour.
            pixel[i] = (a + (da * n >> 8)) << 24 | (r + dr * n) >> 8 << 16 |
                       (g + dg * n) >> 8 << 8 | (b + db * n) >> 8;
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(words.data());
}

// A rectangle reaching far beyond the screen on every side, under a 64 × 64 clip, against the
// 64 × 64 rectangle it leaves.
constexpr Rect kClip{288, 208, 64, 64};

void FarOurs(benchmark::State& state) {
    gScreen.SetClip(kClip.x, kClip.y, kClip.w, kClip.h);
    for (auto _ : state) {
        // The right and bottom edges lie at -2^30 + 2^31 - 1 = 2^30 - 1, which still fits an int,
        // so the rectangle covers the whole clip.
        gScreen.FillRect(INT_MIN / 2, INT_MIN / 2, INT_MAX, INT_MAX, kCyan);
        benchmark::ClobberMemory();
    }
    // FarTheirs sets no clip and needs the full screen available.
    gScreen.ResetClip();
}

void FarTheirs(benchmark::State& state) {
    for (auto _ : state) {
        gScreen.FillRect(kClip.x, kClip.y, kClip.w, kClip.h, kCyan);
        benchmark::ClobberMemory();
    }
}

// Lines under a clip cost their part inside it: the on-screen lines of the Lines row under a
// clip of a sixteenth of the screen, against the same lines unclipped.
const std::vector<Line>& OnScreenLines() {
    // RandomLines includes both bounds, hence the - 1 to keep the end points on the screen.
    static const auto lines = RandomLines(4000, 1, 0, kWidth - 1, 0, kHeight - 1);
    return lines;
}

void LinesClipped(benchmark::State& state, bool clipped) {
    // The clip is centred, at (240, 180) and 160 x 120 pixels: 19200 of the screen's 307200.
    if (clipped) gScreen.SetClip(kWidth * 3 / 8, kHeight * 3 / 8, kWidth / 4, kHeight / 4);
    for (auto _ : state) {
        for (const Line& l : OnScreenLines()) gScreen.DrawLine(l.x0, l.y0, l.x1, l.y1, kCyan);
        benchmark::ClobberMemory();
    }
    gScreen.ResetClip();
}

// A BenchFunction takes only the state, so these two wrappers fix the flag.
void LinesClippedOurs(benchmark::State& state) { LinesClipped(state, true); }
void LinesClippedTheirs(benchmark::State& state) { LinesClipped(state, false); }

}  // namespace

void RegisterRectRows() {
    RegisterRow({"FillRect", "FillRect of the whole 640 x 480 screen",
                 "std::fill_n of as many 32-bit words", 1.05},
                ScreenOurs, ScreenTheirs);
    RegisterRow({"Rects", "4000 random rectangles inside the screen, sides 1-128, FillRect",
                 "pixman_fill of the same rectangles into a 640 x 480 array", 1.0},
                RectsOurs, RectsPixman);
    // RectsOurs is registered again under each id, so every ratio has its own measurement of our
    // side.
    RegisterRow({"RectsStores", "the same 4000 rectangles, FillRect",
                 "their rows stored with std::fill_n (the store limit)", 0},
                RectsOurs, RectsStores);
    RegisterRow({"RectsSDL", "the same 4000 rectangles, FillRect",
                 "SDL_RenderFillRect on SDL's software renderer over an ARGB8888 surface", 0},
                RectsOurs, RectsSDL);
    RegisterRow({"AlphaFill", "FillRect of the screen under kAlpha, exact",
                 "the same source-over fill with x / 255 taken as x >> 8, a plain loop", 1.1},
                AlphaOurs, AlphaShift);
    RegisterRow({"RectFar", "FillRect from (-2^30, -2^30), sides INT_MAX, under a 64 x 64 clip",
                 "FillRect of that 64 x 64 square, no clip", 1.2},
                FarOurs, FarTheirs);
    RegisterRow({"LinesClipped", "4000 random on-screen lines under a clip of 1/16 of the screen",
                 "the same lines, DrawLine without a clip", 0},
                LinesClippedOurs, LinesClippedTheirs);
}
