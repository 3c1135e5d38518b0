#include <algorithm>
#include <cstring>

#include <kestrova/raster/polygon.h>
#include <kestrova/raster/screen.h>

#include "pair.h"
#include "rows.h"
#include "targets.h"

namespace {

// The demo's frame without its pause.
void FrameOurs(benchmark::State& state) {
    for (auto _ : state) {
        gScreen.Clear(kBlack);
        DrawPolygon(kTriangle, 3, kCyan);
        gScreen.Present();
    }
}

// The same SDL work on the same renderer and texture, from an array filled with words.
void FrameTheirs(benchmark::State& state) {
    const Words words;
    for (auto _ : state) {
        std::fill_n(words.data(), Words::size(), kBlack.Word());
        SDL_UpdateTexture(gScreen.texture, nullptr, words.data(), kWidth * 4);
        SDL_RenderCopy(gScreen.renderer, gScreen.texture, nullptr, nullptr);
        SDL_RenderPresent(gScreen.renderer);
    }
}

// What a frame costs in memory traffic at least: a fill, the upload and the copy to the target.
void MemoryTheirs(benchmark::State& state) {
    const Words words, texture, target;
    for (auto _ : state) {
        std::fill_n(words.data(), Words::size(), kBlack.Word());
        std::memcpy(texture.data(), words.data(), Words::size() * 4);
        std::memcpy(target.data(), texture.data(), Words::size() * 4);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(target.data());
}

}  // namespace

void RegisterFrameRows() {
    RegisterRow({"Frame", "Clear, DrawPolygon and Present on the software renderer",
                 "a word fill, SDL_UpdateTexture, SDL_RenderCopy, SDL_RenderPresent", 1.05},
                FrameOurs, FrameTheirs);
    RegisterRow({"FrameMemory", "the same frame",
                 "a word fill and two plain memcpy of 1.2 MB (the memory limit)", 0},
                FrameOurs, MemoryTheirs);
}
