#include <climits>
#include <cstdint>
#include <iterator>
#include <vector>

#include <kestrova/raster/polygon.h>
#include <kestrova/raster/screen.h>

#include "pair.h"
#include "reference_line.h"
#include "rows.h"
#include "targets.h"

namespace {

constexpr int kLines = 4000;

// End points anywhere on the screen.
const std::vector<Line>& OnScreen() {
    static const auto lines = RandomLines(kLines, 1, 0, kWidth - 1, 0, kHeight - 1);
    return lines;
}

// End points in a field seven screens wide and seven high with the screen in its middle:
// most lines miss the screen, the others cross part of it.
const std::vector<Line>& MostlyOutside() {
    static const auto lines =
        RandomLines(kLines, 2, -3 * kWidth, 4 * kWidth - 1, -3 * kHeight, 4 * kHeight - 1);
    return lines;
}

void DrawOurs(benchmark::State& state, const std::vector<Line>& lines) {
    for (auto _ : state) {
        for (const Line& l : lines) gScreen.DrawLine(l.x0, l.y0, l.x1, l.y1, kCyan);
        benchmark::ClobberMemory();
    }
}

void DrawTheirs(benchmark::State& state, const std::vector<Line>& lines) {
    SDL_Renderer* renderer = Reference().renderer;
    for (auto _ : state) {
        for (const Line& l : lines) SDL_RenderDrawLine(renderer, l.x0, l.y0, l.x1, l.y1);
        SDL_RenderFlush(renderer);  // SDL queues the lines; this draws them
        benchmark::ClobberMemory();
    }
    if (!ReferenceDrewAndClear()) state.SkipWithError("SDL drew nothing");
}

// The elements DrawLine writes for lines inside the screen, in its order.
std::vector<uint32_t> PixelOffsets(const std::vector<Line>& lines) {
    std::vector<uint32_t> offsets;
    for (const Line& l : lines)
        for (const Pixel& p : ReferenceLine(l.x0, l.y0, l.x1, l.y1))
            offsets.push_back(static_cast<uint32_t>(p.first + p.second * kWidth));
    return offsets;
}

// The same stores as DrawLine makes, into the same array, replayed from a list: what the
// memory costs when nothing has to be worked out.
void ReplayStores(benchmark::State& state, const std::vector<uint32_t>& offsets) {
    for (auto _ : state) {
        for (uint32_t offset : offsets) gScreen.pixels[offset] = kCyan;
        benchmark::ClobberMemory();
    }
}

void LinesOurs(benchmark::State& state) { DrawOurs(state, OnScreen()); }
void LinesTheirs(benchmark::State& state) { DrawTheirs(state, OnScreen()); }
void LinesStores(benchmark::State& state) {
    static const auto offsets = PixelOffsets(OnScreen());
    ReplayStores(state, offsets);
}
void OutsideOurs(benchmark::State& state) { DrawOurs(state, MostlyOutside()); }
void OutsideTheirs(benchmark::State& state) { DrawTheirs(state, MostlyOutside()); }

// The pixels the demo triangle's vertices land on, closed: its outline as a polyline.
const SDL_Point kOutline[] = {{300, 260}, {300, 220}, {350, 260}, {300, 260}};

void TriangleOurs(benchmark::State& state) {
    for (auto _ : state) {
        DrawPolygon(kTriangle, 3, kCyan);
        benchmark::ClobberMemory();
    }
}

void TriangleStores(benchmark::State& state) {
    static const auto offsets = [] {
        std::vector<Line> edges;
        for (size_t i = 0; i + 1 < std::size(kOutline); ++i)
            edges.push_back({kOutline[i].x, kOutline[i].y, kOutline[i + 1].x, kOutline[i + 1].y});
        return PixelOffsets(edges);
    }();
    ReplayStores(state, offsets);
}

void TriangleTheirs(benchmark::State& state) {
    SDL_Renderer* renderer = Reference().renderer;
    for (auto _ : state) {
        SDL_RenderDrawLines(renderer, kOutline, static_cast<int>(std::size(kOutline)));
        SDL_RenderFlush(renderer);
        benchmark::ClobberMemory();
    }
    if (!ReferenceDrewAndClear()) state.SkipWithError("SDL drew nothing");
}

// Two lines of slope 1/2 or as near as makes no difference, y = x / 2 + 80, each lighting
// one pixel in every column from (0, 80) to (639, 400): one ends there, the other runs on to
// the ends of the int range.
constexpr Line kVisible{0, 80, 639, 400};
constexpr Line kFullRange{INT_MIN, INT_MIN / 2 + 80, INT_MAX, INT_MAX / 2 + 80};

void DrawOne(benchmark::State& state, Line l) {
    for (auto _ : state) {
        gScreen.DrawLine(l.x0, l.y0, l.x1, l.y1, kCyan);
        benchmark::ClobberMemory();
    }
}

// How many pixels a line lights on a black screen.
int Lit(Line l) {
    gScreen.Clear(kBlack);
    gScreen.DrawLine(l.x0, l.y0, l.x1, l.y1, kCyan);
    int lit = 0;
    for (int i = 0; i < kWidth * kHeight; ++i) lit += gScreen.pixels[i] == kCyan;
    return lit;
}

void FullRangeOurs(benchmark::State& state) { DrawOne(state, kFullRange); }
void FullRangeTheirs(benchmark::State& state) {
    DrawOne(state, kVisible);
    if (Lit(kVisible) != kWidth || Lit(kFullRange) != kWidth)
        state.SkipWithError("the two lines should each light one pixel in every column");
}

}  // namespace

void RegisterLineRows() {
    RegisterRow({"Lines", "4000 random on-screen lines, DrawLine",
                 "SDL_RenderDrawLine on SDL_CreateSoftwareRenderer over an ARGB8888 surface", 0.50},
                LinesOurs, LinesTheirs);
    RegisterRow({"LinesOutside", "4000 random lines, mostly outside the screen, DrawLine",
                 "the same lines through SDL's software renderer", 0.50},
                OutsideOurs, OutsideTheirs);
    RegisterRow({"LinesStores", "the same 4000 on-screen lines, DrawLine",
                 "their pixel stores replayed from a list (the memory limit)", 1.25},
                LinesOurs, LinesStores);
    RegisterRow({"Triangle", "the demo's triangle, DrawPolygon",
                 "SDL_RenderDrawLines of the same closed outline", 0},
                TriangleOurs, TriangleTheirs);
    RegisterRow({"TriangleStores", "the demo's triangle, DrawPolygon",
                 "its 143 pixel stores replayed from a list", 1.20},
                TriangleOurs, TriangleStores);
    RegisterRow({"FullRange", "DrawLine from x = INT_MIN to INT_MAX across the screen",
                 "DrawLine of a 640-pixel line of the same slope on the screen", 2.0},
                FullRangeOurs, FullRangeTheirs);
}
