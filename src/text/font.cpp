#include <kestrova/text/font.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include <kestrova/platform/result.h>
#include "geometry/integer.h"
#include "raster/sink.h"
#include "text/font_bitmaps.h"
#include "text/glyph_cache.h"
#include "text/utf8.h"
#include "text/wrap.h"

static_assert(CFont::kGlyphCacheGlyphs == CGlyphCache::kMaxGlyphs &&
                  CFont::kGlyphCacheBytes == CGlyphCache::kMaxBytes,
              "the public bounds are the cache's");

namespace {

// Coverage rows go to the sink in pieces of this many pixels.
constexpr i64 kPiece = 256;

// A line's coverage is composed in bands of rows of at most this many bytes (one row at least).
constexpr i64 kBandBytes = 64 * 1024;

// The lines laid out at Load and held to SDL_ttf's rendering of them: the pairs fonts kern
// most and the letters they join most, a few glyphs each, so that even the largest size keeps
// a line's glyphs in the cache together and SDL_ttf's surface of it small.
constexpr const char* kTestLines[] = {
    "AV", "AT", "AW", "AY", "Av", "Aw",  "Ay",  "FA",  "LT", "LV", "LY",  "PA",
    "P.", "Te", "To", "Ty", "Tr", "Va",  "Ve",  "Vo",  "We", "Wo", "Ya",  "Yo",
    "r.", "y,", "fi", "fl", "ff", "ffi", "ffl", "\"A", "'A", "A ", "1/2",
};

// A glyph of a line: its glyph in the cache and its pen position from the line's origin.
struct CPlaced {
    uint32_t glyph;
    i64 x;
};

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

// The line a font opened at Load draws before it is taken: capitals, a descender, a space and
// a glyph few fonts have (their missing-glyph box).
constexpr const char* kProbeLine = "Ag \xd0\x96";

// Why a font SDL_ttf opened from path at size cannot be drawn; "" when it can: its glyph
// bitmaps hold their pixels, its lines have a height and SDL_ttf measures and renders the probe
// line into a surface of that size, of pixels, as tall as a line at least.
std::string Undrawable(TTF_Font* font, const char* path, int size) {
    if (std::string broken = BrokenGlyphBitmaps(path); !broken.empty()) return broken;
    const int height = gSDL.TTFFontHeight(font);
    if (height <= 0)
        return "its lines are " + std::to_string(height) + " pixels high at size " +
               std::to_string(size) + " (a bitmap font without a size to draw at)";
    int w = 0, h = 0;
    if (gSDL.TTFSizeUTF8(font, kProbeLine, &w, &h) != 0)
        return std::string("cannot measure a test line: ") + gSDL.GetError();
    SDL_Surface* rendered =
        gSDL.TTFRenderUTF8Blended(font, kProbeLine, SDL_Color{255, 255, 255, 255});
    if (!rendered) return std::string("cannot render a test line: ") + gSDL.GetError();
    const bool drawn = rendered->format->format == SDL_PIXELFORMAT_ARGB8888 && rendered->pixels &&
                       rendered->w == w && rendered->h == h && h >= height;
    gSDL.FreeSurface(rendered);
    if (!drawn)
        return "cannot render a test line: SDL_ttf's surface of it is not the " +
               std::to_string(w) + " x " + std::to_string(h) + " ARGB8888 pixels it measured";
    return std::string();
}

}  // namespace

struct CFont::CState {
    CGlyphCache glyphs;
    int ascent = 0;
    int height = 0;
    // Whether lines are laid out here (from the cache) when their code points allow it.
    bool laidOutHere = false;

    // The line laid out last: its glyphs, its box's size and where its origin lies in the box.
    std::vector<CPlaced> line;
    i64 xStart = 0, yStart = 0, w = 0, h = 0;
    // Where its coverage is composed.
    std::vector<Uint8> band;

    // The bytes Compose may touch past its rows' end (zeros ORed in).
    static constexpr i64 kSlack = kGlyphPitch;

    // The line's coverage in its box's columns i0 … i1 − 1 of rows j0 … j1 − 1 (inside the box)
    // into out, row after row, out holding kSlack bytes more: glyphs that overlap combined as
    // SDL_ttf does, by OR.
    void Compose(i64 i0, i64 i1, i64 j0, i64 j1, Uint8* out) const {
        const i64 width = i1 - i0;
        std::memset(out, 0, static_cast<size_t>(width * (j1 - j0) + kSlack));
        for (const CPlaced& placed : line) {
            const CGlyph& g = glyphs.Glyph(placed.glyph);
            const i64 gx = xStart + placed.x + g.left, gy = yStart + g.top;
            const i64 c0 = std::max(gx, i0), c1 = std::min(gx + g.w, i1);
            const i64 r0 = std::max(gy, j0), r1 = std::min(gy + g.h, j1);
            if (c0 >= c1 || r0 >= r1) continue;
            const Uint8* from = glyphs.Coverage(g) + (r0 - gy) * g.pitch + (c0 - gx);
            Uint8* to = out + (r0 - j0) * width + (c0 - i0);
            if (c0 == gx && c1 == gx + g.w) {
                // Whole rows, a word at a time: the zeros past w land on the next glyph's or
                // the next row's bytes, or in the slack, and change nothing.
                for (i64 r = r0; r < r1; ++r, from += g.pitch, to += width)
                    for (int k = 0; k < g.pitch; k += 8) {
                        uint64_t a, b;
                        std::memcpy(&a, to + k, 8);
                        std::memcpy(&b, from + k, 8);
                        a |= b;
                        std::memcpy(to + k, &a, 8);
                    }
            } else {
                const i64 count = c1 - c0;
                for (i64 r = r0; r < r1; ++r, from += g.pitch, to += width)
                    for (i64 k = 0; k < count; ++k) to[k] |= from[k];
            }
        }
    }
};

CFont::CFont() = default;

CFont::CFont(CFont&& other) noexcept
    : font(std::exchange(other.font, nullptr)),
      pixelSize(std::exchange(other.pixelSize, 0)),
      state(std::move(other.state)),
      error(std::move(other.error)) {
    other.error.clear();
}

CFont& CFont::operator=(CFont&& other) noexcept {
    if (this != &other) {
        Destroy();
        font = std::exchange(other.font, nullptr);
        pixelSize = std::exchange(other.pixelSize, 0);
        state = std::move(other.state);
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
    std::string unusable = opened ? Undrawable(opened, path, size) : gSDL.GetError();
    if (!unusable.empty()) {
        if (opened) gSDL.TTFCloseFont(opened);
        gSDL.TTFQuit();
        return Fail(std::string(path) + ": " + unusable);
    }
    Destroy();
    font = opened;
    pixelSize = size;
    state = std::make_unique<CState>();
    state->ascent = gSDL.TTFFontAscent(font);
    state->height = gSDL.TTFFontHeight(font);
    state->laidOutHere = gSDL.TTFShapesWithHarfBuzz();
    if (state->laidOutHere) state->laidOutHere = LinesMatchSdlTtf();
    error.clear();
    return true;
}

void CFont::Destroy() {
    if (!font) return;
    gSDL.TTFCloseFont(font);
    gSDL.TTFQuit();
    font = nullptr;
    pixelSize = 0;
    state.reset();
}

int CFont::Height() const { return font ? state->height : 0; }

size_t CFont::CachedGlyphs() const { return font ? state->glyphs.Glyphs() : 0; }

size_t CFont::CachedBytes() const { return font ? state->glyphs.Bytes() : 0; }

CFont::CLayout CFont::LayOut(const char* text) const {
    CState& s = *state;
    if (!s.laidOutHere) return CLayout::kBySdlTtf;
    // A line whose glyphs empty the cache on their way in is laid out again from the emptied
    // cache; one that empties it again holds more than the cache does.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const uint64_t flushes = s.glyphs.Flushes();
        s.line.clear();
        // SDL_ttf's box: from the pen's start or the first ink left of it to the last ink or
        // the pen's end, from the line's top or the first ink above it to its bottom or the
        // last ink below it.
        i64 pen = 0, minX = 0, maxX = 0, minY = 0, maxY = s.height;
        bool whole = true;
        for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p;) {
            Uint32 cp = 0;
            p = NextCodePoint(p, &cp);
            if (!CGlyphCache::Alone(cp)) return CLayout::kBySdlTtf;
            uint32_t index = 0;
            if (std::string reason; !s.glyphs.Find(font, s.ascent, cp, &index, &reason)) {
                Fail(std::move(reason));
                return CLayout::kFailed;
            }
            if (s.glyphs.Flushes() != flushes) {
                whole = false;
                break;
            }
            const CGlyph& g = s.glyphs.Glyph(index);
            if (!g.alone) return CLayout::kBySdlTtf;
            minX = std::min(minX, pen + g.minX);
            maxX = std::max(maxX, pen + g.maxX);
            minY = std::min(minY, i64{s.ascent} - g.maxY);
            maxY = std::max(maxY, i64{s.ascent} - g.minY);
            s.line.push_back({index, pen});
            pen += g.advance;
        }
        if (!whole) continue;
        maxX = std::max(maxX, pen);
        // Beyond an int, SDL_ttf's own sums would overflow: such a line is left to it.
        if (maxX - minX > INT_MAX || maxY - minY > INT_MAX) return CLayout::kBySdlTtf;
        s.xStart = -minX;
        s.yStart = -minY;
        s.w = maxX - minX;
        s.h = maxY - minY;
        return CLayout::kHere;
    }
    return CLayout::kBySdlTtf;
}

bool CFont::LinesMatchSdlTtf() const {
    const CState& s = *state;
    std::vector<Uint8> composed;
    for (const char* line : kTestLines) {
        if (LayOut(line) != CLayout::kHere) return false;
        SDL_Surface* rendered =
            gSDL.TTFRenderUTF8Blended(font, line, SDL_Color{255, 255, 255, 255});
        if (!rendered) return false;
        bool same = rendered->format->format == SDL_PIXELFORMAT_ARGB8888 && rendered->w == s.w &&
                    rendered->h == s.h;
        if (same) {
            composed.resize(static_cast<size_t>(s.w * s.h + CState::kSlack));
            s.Compose(0, s.w, 0, s.h, composed.data());
            const Coverage coverage{static_cast<const Uint8*>(rendered->pixels), rendered->pitch};
            for (int j = 0; j < rendered->h && same; ++j)
                for (int i = 0; i < rendered->w && same; ++i)
                    same = coverage.At(i, j) == composed[static_cast<size_t>(j * s.w + i)];
        }
        gSDL.FreeSurface(rendered);
        if (!same) return false;
    }
    return true;
}

bool CFont::Measure(const char* text, int* w, int* h) const {
    int width = 0, height = 0;
    bool measured = font != nullptr || Fail("no font loaded");
    if (measured && text && *text) {
        const CLayout layout = LayOut(text);
        if (layout == CLayout::kHere) {
            width = static_cast<int>(state->w);
            height = static_cast<int>(state->h);
        } else {
            measured = layout == CLayout::kBySdlTtf &&
                       (gSDL.TTFSizeUTF8(font, text, &width, &height) == 0 ||
                        Fail(std::string("cannot measure the text: ") + gSDL.GetError()));
            if (!measured) width = height = 0;
        }
    }
    if (w) *w = width;
    if (h) *h = height;
    return measured;
}

bool CFont::Draw(CSurface& surface, int x, int y, const char* text, CColor color) const {
    if (!font) return Fail("no font loaded");
    if (!text || !*text || !surface.pixels) return true;
    const CLayout layout = LayOut(text);
    if (layout == CLayout::kFailed) return false;
    if (layout == CLayout::kBySdlTtf) return DrawBySdlTtf(surface, x, y, text, color);

    CState& s = *state;
    // The glyphs' coverage over the colour, blended (kReplace too) or added.
    const CPixelSink sink(surface, surface.blend == CBlend::kAdd ? CBlend::kAdd : CBlend::kAlpha);
    // The part of the box x … x + w − 1, y … y + h − 1 inside the clip, relative to the box.
    const CBox& box = sink.Clip();
    const i64 i0 = std::max<i64>(box.x0 - i64{x}, 0), i1 = std::min<i64>(box.x1 - i64{x}, s.w);
    const i64 j0 = std::max<i64>(box.y0 - i64{y}, 0), j1 = std::min<i64>(box.y1 - i64{y}, s.h);
    if (i0 >= i1 || j0 >= j1 || color.a == 0) return true;  // nothing of it would show

    // Only the visible part is composed, a band of rows at a time, each row one coverage span.
    const i64 width = i1 - i0;
    const i64 rows = std::min(std::max<i64>(kBandBytes / width, 1), j1 - j0);
    s.band.resize(static_cast<size_t>(rows * width + CState::kSlack));
    for (i64 top = j0; top < j1; top += rows) {
        const i64 bottom = std::min(top + rows, j1);
        s.Compose(i0, i1, top, bottom, s.band.data());
        const Uint8* row = s.band.data();
        for (i64 j = top; j < bottom; ++j, row += width)
            sink.CoverageSpan(y + j, x + i0, row, width, color);
    }
    return true;
}

bool CFont::DrawBySdlTtf(CSurface& surface, int x, int y, const char* text, CColor color) const {
    int w = 0, h = 0;
    if (gSDL.TTFSizeUTF8(font, text, &w, &h) != 0)
        return Fail(std::string("cannot measure the text: ") + gSDL.GetError());

    const CPixelSink sink(surface, surface.blend == CBlend::kAdd ? CBlend::kAdd : CBlend::kAlpha);
    const CBox& box = sink.Clip();
    const i64 i0 = std::max<i64>(box.x0 - i64{x}, 0), i1 = std::min<i64>(box.x1 - i64{x}, w);
    const i64 j0 = std::max<i64>(box.y0 - i64{y}, 0), j1 = std::min<i64>(box.y1 - i64{y}, h);
    if (i0 >= i1 || j0 >= j1 || color.a == 0) return true;  // nothing of it would show

    SDL_Surface* rendered = gSDL.TTFRenderUTF8Blended(font, text, SDL_Color{255, 255, 255, 255});
    if (!rendered) return Fail(std::string("cannot render the text: ") + gSDL.GetError());
    if (rendered->format->format != SDL_PIXELFORMAT_ARGB8888) {  // not from SDL_ttf 2
        gSDL.FreeSurface(rendered);
        return Fail("cannot render the text: SDL_ttf gave another pixel format than ARGB8888");
    }
    const Coverage coverage{static_cast<const Uint8*>(rendered->pixels), rendered->pitch};
    const i64 iEnd = std::min<i64>(i1, rendered->w), jEnd = std::min<i64>(j1, rendered->h);
    Uint8 piece[kPiece];
    for (i64 j = j0; j < jEnd; ++j) {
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

struct CFont::CLine {
    size_t begin, end;  // its bytes in the text
    int w, h;           // its box (Measure's; 0 × Height() when empty)
};

namespace {

int ClampedInt(i64 v) {
    return static_cast<int>(std::min<i64>(std::max<i64>(v, INT_MIN), INT_MAX));
}

}  // namespace

bool CFont::LayOutLines(const char* text, int width, std::vector<CLine>* lines) const {
    lines->clear();
    std::string piece;
    bool failed = false;
    // The box of bytes begin … end − 1 as one line.
    const auto measure = [&](const char* begin, const char* end, int* w, int* h) {
        if (begin == end) {
            *w = 0;
            *h = Height();
            return true;
        }
        piece.assign(begin, end);
        return Measure(piece.c_str(), w, h);
    };
    WrapLines(
        text, width > 0,
        [&](const char* begin, const char* end, i64) {
            int w = 0;
            if (!failed && !measure(begin, end, &w, nullptr)) failed = true;
            return failed || w <= width;
        },
        [&](const char* begin, const char* end, i64) {
            int w = 0, h = 0;
            if (failed || !measure(begin, end, &w, &h)) return !(failed = true);
            lines->push_back(
                {static_cast<size_t>(begin - text), static_cast<size_t>(end - text), w, h});
            return true;
        });
    return !failed;
}

bool CFont::Measure(int width, CAlign align, const char* text, CRect* box) const {
    if (box) *box = CRect{0, 0, 0, 0};
    if (!font) return Fail("no font loaded");
    if (!text || !*text) return true;
    std::vector<CLine> lines;
    if (!LayOutLines(text, width, &lines)) return false;
    i64 widest = 0, bottom = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        widest = std::max<i64>(widest, lines[i].w);
        bottom = std::max<i64>(bottom, static_cast<i64>(i) * Height() + lines[i].h);
    }
    const i64 area = width > 0 ? width : widest;
    if (box)
        *box = CRect{ClampedInt(AlignedOffset(align, area, widest)), 0, ClampedInt(widest),
                     ClampedInt(bottom)};
    return true;
}

bool CFont::Draw(CSurface& surface, int x, int y, int width, CAlign align, const char* text,
                 CColor color) const {
    if (!font) return Fail("no font loaded");
    if (!text || !*text || !surface.pixels) return true;
    std::vector<CLine> lines;
    if (!LayOutLines(text, width, &lines)) return false;
    i64 widest = 0;
    for (const CLine& line : lines) widest = std::max<i64>(widest, line.w);
    const i64 area = width > 0 ? width : widest;
    const CBox clip = surface.ClipBox();
    std::string piece;
    for (size_t i = 0; i < lines.size(); ++i) {
        const CLine& line = lines[i];
        const i64 lineX = i64{x} + AlignedOffset(align, area, line.w);
        const i64 lineY = i64{y} + static_cast<i64>(i) * Height();
        if (lineY >= clip.y1 || lineY > INT_MAX) break;  // this line and those below are not seen
        if (line.begin == line.end || lineX < INT_MIN || lineX > INT_MAX || lineY < INT_MIN)
            continue;
        piece.assign(text + line.begin, text + line.end);
        if (!Draw(surface, static_cast<int>(lineX), static_cast<int>(lineY), piece.c_str(), color))
            return false;
    }
    return true;
}

bool CFont::Draw(CSurface& surface, int x, int y, CColor color, const char* format, ...) const {
    if (!format) return font != nullptr || Fail("no font loaded");
    va_list args;
    va_start(args, format);
    const std::string text = CResult::FormatReason(format, args);
    va_end(args);
    return Draw(surface, x, y, text.c_str(), color);
}
