#include "text/glyph_cache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <kestrova/platform/sdl.h>

namespace {

std::string CodePointName(Uint32 cp) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
    return name;
}

// The code points, in ranges first … last, that SDL_ttf's layout places by their advances alone
// (CGlyphCache::Alone): the blocks below less the marks and invisible characters among them.
struct CRange {
    Uint32 first, last;
};

constexpr CRange kAlone[] = {
    {0x0001, 0x007F},  // ASCII
    {0x00A0, 0x00AC},  // Latin-1, before the soft hyphen
    {0x00AE, 0x02E4},  // Latin-1, Latin Extended-A and -B, IPA, spacing modifiers
    {0x02EA, 0x02FF},  // the rest of them, past the tone letters (fonts join those)
    {0x0370, 0x0482},  // Greek and Coptic, Cyrillic up to its combining marks
    {0x048A, 0x052F},  // the rest of Cyrillic and its supplement
    {0x1E00, 0x1FFF},  // Latin Extended Additional, Greek Extended
    {0x2000, 0x200A},  // the spaces
    {0x2010, 0x2027},  // dashes, quotation marks, bullets, ellipsis
    {0x2030, 0x205E},  // per mille to four dots, before the invisible operators
    {0x2070, 0x20CF},  // super- and subscripts, currency signs
    {0x2100, 0x2BFF},  // letterlike symbols … miscellaneous symbols and arrows
    {0xFFFD, 0xFFFD},  // the replacement character
};

}  // namespace

bool CGlyphCache::Alone(Uint32 cp) {
    for (const CRange& range : kAlone)
        if (cp >= range.first && cp <= range.last) return true;
    return false;
}

void CGlyphCache::Empty() {
    std::fill(std::begin(ascii), std::end(ascii), kNone);
    others.clear();
    glyphs.clear();
    bytes.clear();
}

bool CGlyphCache::FindElsewhere(TTF_Font* font, int ascent, Uint32 cp, uint32_t* index,
                                std::string* reason) {
    if (cp >= 128) {
        const auto found = others.find(cp);
        if (found != others.end()) {
            *index = found->second;
            return true;
        }
    }

    CGlyph glyph;
    if (gSDL.TTFGlyphMetrics32(font, cp, &glyph.minX, &glyph.maxX, &glyph.minY, &glyph.maxY,
                               &glyph.advance) != 0) {
        *reason = "no metrics for " + CodePointName(cp) + ": " + gSDL.GetError();
        return false;
    }
    glyph.alone = Alone(cp) && (cp < 128 || gSDL.TTFGlyphIsProvided32(font, cp));

    // The one-glyph line as SDL_ttf lays it out: its box starts at the pen or at the glyph's
    // first column left of it, and at the line's top or the glyph's first row above it.
    std::vector<Uint8> ink;
    const i64 lineWidth = std::max(glyph.maxX, glyph.advance) - std::min(glyph.minX, 0);
    if (glyph.alone && lineWidth > 0) {
        SDL_Surface* line = gSDL.TTFRenderGlyph32Blended(font, cp, SDL_Color{255, 255, 255, 255});
        if (!line) {
            *reason = "cannot render " + CodePointName(cp) + ": " + gSDL.GetError();
            return false;
        }
        if (line->format->format != SDL_PIXELFORMAT_ARGB8888) {
            gSDL.FreeSurface(line);
            *reason = "cannot render " + CodePointName(cp) +
                      ": SDL_ttf gave another pixel format than ARGB8888";
            return false;
        }
        const auto alpha = [line](int i, int j) {
            Uint32 word;
            std::memcpy(&word,
                        static_cast<const Uint8*>(line->pixels) +
                            static_cast<size_t>(j) * line->pitch + static_cast<size_t>(i) * 4,
                        4);
            return static_cast<Uint8>(word >> 24);
        };
        int i0 = line->w, i1 = 0, j0 = line->h, j1 = 0;
        for (int j = 0; j < line->h; ++j)
            for (int i = 0; i < line->w; ++i)
                if (alpha(i, j) != 0) {
                    i0 = std::min(i0, i);
                    i1 = std::max(i1, i + 1);
                    j0 = std::min(j0, j);
                    j1 = std::max(j1, j + 1);
                }
        if (i0 < i1) {
            const int pitch = (i1 - i0 + kGlyphPitch - 1) / kGlyphPitch * kGlyphPitch;
            const size_t size = static_cast<size_t>(pitch) * static_cast<size_t>(j1 - j0);
            if (size > kMaxBytes) {
                glyph.alone = false;  // kept by its metrics only: its lines go to SDL_ttf
            } else {
                glyph.left = i0 - std::max(-glyph.minX, 0);
                glyph.top = j0 - std::max(glyph.maxY - ascent, 0);
                glyph.w = i1 - i0;
                glyph.h = j1 - j0;
                glyph.pitch = pitch;
                ink.assign(size, 0);
                for (int j = j0; j < j1; ++j)
                    for (int i = i0; i < i1; ++i)
                        ink[static_cast<size_t>((j - j0) * pitch + (i - i0))] = alpha(i, j);
            }
        }
        gSDL.FreeSurface(line);
    }

    if (glyphs.size() + 1 > kMaxGlyphs || bytes.size() + ink.size() > kMaxBytes) {
        Empty();
        ++flushes;
    }
    glyph.at = bytes.size();
    bytes.insert(bytes.end(), ink.begin(), ink.end());
    *index = static_cast<uint32_t>(glyphs.size());
    glyphs.push_back(glyph);
    if (cp < 128)
        ascii[cp] = static_cast<int32_t>(*index);
    else
        others.emplace(cp, *index);
    return true;
}
