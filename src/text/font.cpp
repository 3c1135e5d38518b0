/*
 * Owns one SDL_ttf font at a fixed pixel size, and measures and draws UTF-8 text with it. Draw
 * measures first, cuts the text's box to the surface's clip, has SDL_ttf render the whole text and
 * passes the alpha values to the sink as coverage for the wanted colour. Failures return false and
 * leave their reason in `error`. Each loaded font holds one start of SDL_ttf, which Destroy gives
 * back.
 */
#include <kestrova/text/font.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "geometry/integer.h"
#include "raster/sink.h"

namespace {

// Coverage rows go to the sink in pieces of this many pixels.
constexpr i64 kPiece = 256;

// The rows of a rendered text: the coverage of pixel (i, j) is the alpha byte of its word.
struct Coverage {
    const Uint8* bytes;
    // In bytes, not pixels, so rows may have padding.
    int pitch;
    // memcpy reads the word without alignment or aliasing trouble, and the shift works in either
    // byte order: 0x80FFFFFF gives 128.
    Uint8 At(int i, int j) const {
        Uint32 word;
        std::memcpy(&word, bytes + static_cast<size_t>(j) * pitch + static_cast<size_t>(i) * 4, 4);
        return static_cast<Uint8>(word >> 24);
    }
};

}  // namespace

// The source is left with a null font, so its destructor does nothing and the font is closed once.
CFont::CFont(CFont&& other) noexcept
    : font(std::exchange(other.font, nullptr)),
      pixelSize(std::exchange(other.pixelSize, 0)),
      error(std::move(other.error)) {
    other.error.clear();
}

CFont& CFont::operator=(CFont&& other) noexcept {
    // Without this test a self-move would close the font it is meant to keep.
    if (this != &other) {
        Destroy();
        font = std::exchange(other.font, nullptr);
        pixelSize = std::exchange(other.pixelSize, 0);
        error = std::move(other.error);
        other.error.clear();
    }
    return *this;
}

CFont::~CFont() { Destroy(); }

// Returns false so that callers can report and return in one expression. Successful Measure and
// Draw calls don't clear the reason; a successful Load does.
bool CFont::Fail(std::string reason) const {
    error = std::move(reason);
    return false;
}

bool CFont::Load(const char* path, int size) {
    if (!path) return Fail("no font file given (the path is null)");
    if (size < 1 || size > kMaxPixelSize)
        return Fail("pixel size " + std::to_string(size) + " is outside 1 … " +
                    std::to_string(kMaxPixelSize));
    if (gSDL.TTFInit() != 0) return Fail(std::string("SDL_ttf did not start: ") + gSDL.GetError());
    TTF_Font* opened = gSDL.TTFOpenFont(path, size);
    if (!opened) {
        // Fetched before TTFQuit, while the message still belongs to the failed open.
        const std::string reason = std::string(path) + ": " + gSDL.GetError();
        gSDL.TTFQuit();
        return Fail(reason);
    }
    // The old font goes only once the new one is open, so a failed Load leaves the object usable
    // as it was.
    Destroy();
    font = opened;
    pixelSize = size;
    error.clear();
    return true;
}

// May be called repeatedly; the font is closed before the library start it depends on is given
// back.
void CFont::Destroy() {
    if (!font) return;
    gSDL.TTFCloseFont(font);
    gSDL.TTFQuit();
    font = nullptr;
    pixelSize = 0;
}

int CFont::Height() const { return font ? gSDL.TTFFontHeight(font) : 0; }

// Null or empty text measures 0 x 0 and succeeds, but only with a font loaded. Either result
// pointer may be null; on failure both sizes are 0.
bool CFont::Measure(const char* text, int* w, int* h) const {
    int width = 0, height = 0;
    bool measured = font != nullptr || Fail("no font loaded");
    if (measured && text && *text) {
        measured = gSDL.TTFSizeUTF8(font, text, &width, &height) == 0 ||
                   Fail(std::string("cannot measure the text: ") + gSDL.GetError());
        if (!measured) width = height = 0;
    }
    if (w) *w = width;
    if (h) *h = height;
    return measured;
}

bool CFont::Draw(CSurface& surface, int x, int y, const char* text, CColor color) const {
    if (!font) return Fail("no font loaded");
    if (!text || !*text || !surface.pixels) return true;
    int w = 0, h = 0;
    if (!Measure(text, &w, &h)) return false;

    // The glyphs' coverage over the colour, blended (kReplace too) or added.
    const CPixelSink sink(surface, surface.blend == CBlend::kAdd ? CBlend::kAdd : CBlend::kAlpha);
    // The part of the box x … x + w − 1, y … y + h − 1 inside the clip, relative to the box.
    const CBox& box = sink.Clip();
    // 64-bit sums keep far-off positions from overflowing. With x −5, a clip of 0 to 100 and w 40,
    // i0 is 5 and i1 is min(105, 40) = 40.
    const i64 i0 = std::max<i64>(box.x0 - i64{x}, 0), i1 = std::min<i64>(box.x1 - i64{x}, w);
    const i64 j0 = std::max<i64>(box.y0 - i64{y}, 0), j1 = std::min<i64>(box.y1 - i64{y}, h);
    if (i0 >= i1 || j0 >= j1 || color.a == 0) return true;  // nothing of it would show

    // Rendered in opaque white because only the alpha is read; the colour and its own alpha enter
    // at CoverageSpan.
    SDL_Surface* rendered = gSDL.TTFRenderUTF8Blended(font, text, SDL_Color{255, 255, 255, 255});
    if (!rendered) return Fail(std::string("cannot render the text: ") + gSDL.GetError());
    if (rendered->format->format != SDL_PIXELFORMAT_ARGB8888) {  // not from SDL_ttf 2
        gSDL.FreeSurface(rendered);
        return Fail("cannot render the text: SDL_ttf gave another pixel format than ARGB8888");
    }
    const Coverage coverage{static_cast<const Uint8*>(rendered->pixels), rendered->pitch};
    // The rendered surface may be smaller than the measured size, and reading must stay inside it.
    const i64 iEnd = std::min<i64>(i1, rendered->w), jEnd = std::min<i64>(j1, rendered->h);
    Uint8 piece[kPiece];
    for (i64 j = j0; j < jEnd; ++j) {
        // A visible width of 600 goes out as 256, 256 and 88 pixels, so the buffer stays fixed
        // whatever the text's length.
        for (i64 i = i0; i < iEnd; i += kPiece) {
            const i64 count = std::min<i64>(kPiece, iEnd - i);
            for (i64 k = 0; k < count; ++k)
                piece[k] = coverage.At(static_cast<int>(i + k), static_cast<int>(j));
            sink.CoverageSpan(y + j, x + i, piece, count, color);
        }
    }
    gSDL.FreeSurface(rendered);
    return true;
}
