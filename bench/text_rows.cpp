#include <SDL2_gfxPrimitives.h>
#include <SDL_ttf.h>

#include <string>
#include <vector>

#include <kestrova/raster/screen.h>
#include <kestrova/text/font.h>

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

// The TrueType lines: DejaVu Sans at 12 pixels (lines 14 pixels high, at most 300 wide), 50 lines
// 9 pixels apart in each of two columns, so that neighbouring lines overlap a little.
const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kFontSize = 12;

CPoint FontLinePlace(int i) { return {i / 50 * 320, i % 50 * 9}; }

void FontOurs(benchmark::State& state) {
    CFont font;
    if (!font.Load(kFontFile, kFontSize)) {
        state.SkipWithError(font.Error());
        return;
    }
    for (auto _ : state) {
        int i = 0;
        for (const TextLine& line : Lines()) {
            const CPoint at = FontLinePlace(i++);
            font.Draw(gScreen, at.x, at.y, line.text.c_str(), kCyan);
        }
        benchmark::ClobberMemory();
    }
}

// SDL_ttf started and the font opened straight from it; null, the benchmark skipped and
// SDL_ttf stopped again, when either fails. TTF_CloseFont and TTF_Quit release it.
TTF_Font* OpenTheirs(benchmark::State& state) {
    if (TTF_Init() != 0) {
        state.SkipWithError(TTF_GetError());
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(kFontFile, kFontSize);
    if (!font) {
        state.SkipWithError(TTF_GetError());
        TTF_Quit();
    }
    return font;
}

// SDL_ttf's own road to a surface: each line rendered blended (a new ARGB8888 surface, its
// alpha the coverage), blitted with SDL's alpha blend and freed.
void FontTheirs(benchmark::State& state) {
    TTF_Font* font = OpenTheirs(state);
    if (!font) return;
    SDL_Surface* target = Reference().surface;
    const SDL_Color cyan{kCyan.r, kCyan.g, kCyan.b, kCyan.a};
    for (auto _ : state) {
        int i = 0;
        for (const TextLine& line : Lines()) {
            const CPoint at = FontLinePlace(i++);
            SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line.text.c_str(), cyan);
            SDL_Rect place{at.x, at.y, 0, 0};
            SDL_BlitSurface(rendered, nullptr, target, &place);
            SDL_FreeSurface(rendered);
        }
        benchmark::ClobberMemory();
    }
    TTF_CloseFont(font);
    TTF_Quit();
    if (!ReferenceDrewAndClear()) state.SkipWithError("SDL_ttf drew nothing");
}

// A font opened and released: CFont's Load (FreeType's look at its glyph bitmaps, the probe
// line, the test lines laid out and held to SDL_ttf's) and Destroy.
void FontLoadOurs(benchmark::State& state) {
    for (auto _ : state) {
        CFont font;
        if (!font.Load(kFontFile, kFontSize)) {
            state.SkipWithError(font.Error());
            return;
        }
        benchmark::DoNotOptimize(font.Height());
    }
}

// SDL_ttf's: the font opened and closed, SDL_ttf started and stopped around it as a CFont does.
void FontLoadTheirs(benchmark::State& state) {
    for (auto _ : state) {
        TTF_Font* font = OpenTheirs(state);
        if (!font) return;
        benchmark::DoNotOptimize(TTF_FontHeight(font));
        TTF_CloseFont(font);
        TTF_Quit();
    }
}

}  // namespace

void RegisterTextRows() {
    RegisterRow({"Text", "100 lines of 40 characters, DrawText in the built-in 8 x 8 font",
                 "SDL2_gfx stringColor of the same lines on SDL's software renderer", 0.10},
                TextOurs, TextTheirs);
    RegisterRow(
        {"TrueType", "100 lines of 40 characters, CFont::Draw, DejaVu Sans at 12 pixels, blended",
         "TTF_RenderUTF8_Blended of each line and SDL_BlitSurface (alpha blend)", 0.50},
        FontOurs, FontTheirs);
    RegisterRow({"FontLoad", "CFont::Load and Destroy, DejaVu Sans at 12 pixels",
                 "TTF_Init, TTF_OpenFont, TTF_CloseFont and TTF_Quit of the same font", 0},
                FontLoadOurs, FontLoadTheirs);
}
