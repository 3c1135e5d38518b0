/*
 * Times the drawing of one fixed page of text with gScreen.DrawText against SDL2_gfx's stringColor
 * on the reference renderer. Both sides walk the list that Lines builds once, so they draw the
 * same strings at the same positions.
 */
#include <SDL2_gfxPrimitives.h>

#include <string>
#include <vector>

#include <kestrova/raster/screen.h>

#include "pair.h"
#include "rows.h"
#include "targets.h"

namespace {

constexpr int kLines = 100;
constexpr int kColumns = 40;
constexpr int kLineHeight = 8;
constexpr int kLinesPerColumn = kHeight / kLineHeight;  // 60: the rest go in a second column

// A line of text and where it goes: the screen holds the 100 lines of 40 characters in two
// columns, 60 lines and 40.
struct TextLine {
    int x, y;
    std::string text;
};

const std::vector<TextLine>& Lines() {
    static const auto lines = [] {
        const std::string printable = [] {
            std::string s;
            // The 95 printable ASCII characters, from space to tilde.
            for (char c = 32; c <= 126; ++c) s += c;
            return s;
        }();
        std::vector<TextLine> out;
        for (int i = 0; i < kLines; ++i) {
            std::string text;
            for (int c = 0; c < kColumns; ++c)
                text += printable[(i * 7 + c * 13) % printable.size()];
            out.push_back(
                {i / kLinesPerColumn * kColumns * 8, i % kLinesPerColumn * kLineHeight, text});
        }
        return out;
    }();
    return lines;
}

void TextOurs(benchmark::State& state) {
    for (auto _ : state) {
        for (const TextLine& line : Lines())
            gScreen.DrawText(line.x, line.y, line.text.c_str(), kCyan);
        benchmark::ClobberMemory();
    }
}

void TextTheirs(benchmark::State& state) {
    SDL_Renderer* renderer = Reference().renderer;
    // stringColor reads the colour's bytes in memory as red, green, blue, alpha.
    const Uint32 rgba =
        Uint32{kCyan.a} << 24 | Uint32{kCyan.b} << 16 | Uint32{kCyan.g} << 8 | kCyan.r;
    for (auto _ : state) {
        for (const TextLine& line : Lines())
            stringColor(renderer, static_cast<Sint16>(line.x), static_cast<Sint16>(line.y),
                        line.text.c_str(), rgba);
        // Brings any queued drawing into the timed iteration.
        SDL_RenderFlush(renderer);
        benchmark::ClobberMemory();
    }
    if (!ReferenceDrewAndClear()) state.SkipWithError("SDL2_gfx drew nothing");
}

}  // namespace

void RegisterTextRows() {
    // The goal of 0.10 asks DrawText to take at most a tenth of stringColor's time.
    RegisterRow({"Text", "100 lines of 40 characters, DrawText in the built-in 8 x 8 font",
                 "SDL2_gfx stringColor of the same lines on SDL's software renderer", 0.10},
                TextOurs, TextTheirs);
}
