// Differential fuzz target: CFont::Draw and Measure against SDL_ttf's own rendering and size of
// the same bytes (DejaVu Sans at one of three sizes), at random and extreme positions, under a
// random clip and blend mode on small painted surfaces. Malformed UTF-8, code points laid out
// from the glyph cache and those left to SDL_ttf alike. Any pixel that differs from the blend
// of SDL_ttf's coverage, any write outside the surface, or any sanitizer report aborts.
#include <fuzzer/FuzzedDataProvider.h>

#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <kestrova/raster/blend.h>
#include <kestrova/text/font.h>
#include "canvas.h"
#include "coordinate.h"

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kSizes[] = {7, 13, 22};

// Each size once, as a CFont and straight from SDL_ttf; the cache carries over between inputs.
struct Fonts {
    CFont ours[3];
    TTF_Font* theirs[3] = {};
    Fonts() {
        if (TTF_Init() != 0) std::abort();
        for (int k = 0; k < 3; ++k)
            if (!ours[k].Load(kDejaVu, kSizes[k]) ||
                !(theirs[k] = TTF_OpenFont(kDejaVu, kSizes[k])))
                std::abort();
    }
};

[[noreturn]] void Differ(const char* what, const std::string& text, int size, int x, int y) {
    std::fprintf(stderr, "%s: %zu bytes at size %d at (%d, %d), expected SDL_ttf's\n", what,
                 text.size(), size, x, y);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static Fonts fonts;
    FuzzedDataProvider data(bytes, size);
    const int which = data.ConsumeIntegralInRange(0, 2);
    const int width = data.ConsumeIntegralInRange(1, 60);
    const int height = data.ConsumeIntegralInRange(1, 30);
    const int x = Coordinate(data, width), y = Coordinate(data, height);
    const ClipCase clip = FuzzedClip(data, width, height);
    const CBlend mode = static_cast<CBlend>(data.ConsumeIntegralInRange(0, 2));
    const CColor color(data.ConsumeIntegral<Uint8>(), 120, 10, data.ConsumeIntegral<Uint8>());
    const std::string text = data.ConsumeRemainingBytesAsString().c_str();  // up to its first 0
    const CFont& font = fonts.ours[which];
    TTF_Font* const ttf = fonts.theirs[which];

    int w = 0, h = 0, ttfW = 0, ttfH = 0;
    if (!font.Measure(text.c_str(), &w, &h)) Differ("Measure failed", text, kSizes[which], x, y);
    if (!text.empty() &&
        (TTF_SizeUTF8(ttf, text.c_str(), &ttfW, &ttfH) != 0 || w != ttfW || h != ttfH))
        Differ("Measure", text, kSizes[which], x, y);

    // SDL_ttf's coverage (none for a text of no width).
    std::vector<int> coverage;
    int cw = 0, ch = 0;
    if (SDL_Surface* s = text.empty() ? nullptr
                                      : TTF_RenderUTF8_Blended(ttf, text.c_str(),
                                                               SDL_Color{255, 255, 255, 255})) {
        cw = s->w;
        ch = s->h;
        for (int j = 0; j < ch; ++j)
            for (int i = 0; i < cw; ++i)
                coverage.push_back(static_cast<const Uint32*>(s->pixels)[j * s->pitch / 4 + i] >>
                                   24);
        SDL_FreeSurface(s);
    }

    Canvas canvas(width, height);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            canvas.screen.pixels[j * width + i] =
                CColor((i * 7 + j) & 255, (j * 13 + 40) & 255, (i * j + 3) & 255, (i * 3) & 255);
    const std::vector<CColor> before(canvas.screen.pixels, canvas.screen.pixels + width * height);
    if (clip.set) canvas.screen.SetClip(clip.x, clip.y, clip.w, clip.h);
    canvas.screen.SetBlend(mode);
    if (!font.Draw(canvas.screen, x, y, text.c_str(), color))
        Differ("Draw failed", text, kSizes[which], x, y);
    if (!canvas.GuardsIntact()) Differ("wrote outside the surface", text, kSizes[which], x, y);
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            const long long i = 1LL * px - x, j = 1LL * py - y;
            const int k =
                i >= 0 && j >= 0 && i < cw && j < ch && InClip(clip, px, py, width, height)
                    ? coverage[static_cast<size_t>(j * cw + i)]
                    : 0;
            const CColor d = before[static_cast<size_t>(py * width + px)];
            const CColor c(color.r, color.g, color.b, MulDiv255(color.a, static_cast<Uint32>(k)));
            const CColor expected =
                k == 0 ? d : (mode == CBlend::kAdd ? BlendAdd(c, d) : BlendAlpha(c, d));
            if (canvas.screen.pixels[py * width + px] != expected)
                Differ("a pixel", text, kSizes[which], x, y);
        }
    return 0;
}
