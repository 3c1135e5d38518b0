#pragma once

#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "geometry/integer.h"

// The multiple a glyph's row step in the cache is rounded up to.
constexpr int kGlyphPitch = 8;

// One glyph of a font at its size as SDL_ttf draws it in a line: its metrics (TTF_GlyphMetrics32)
// and its coverage, the alpha of its one-glyph line in opaque white cut to the bytes that are
// not 0.
struct CGlyph {
    int advance = 0;                             // pixels from its pen position to the next one
    int minX = 0, maxX = 0, minY = 0, maxY = 0;  // its box about the pen on the baseline, y up
    // The coverage's box: its first column from the pen position, its first row from the top
    // of the line (the ascent above the baseline), its size; 0 × 0 for a glyph with no ink.
    int left = 0, top = 0, w = 0, h = 0;
    // Its rows' step in the store: w rounded up to a multiple of kGlyphPitch, the bytes past w
    // all 0, so that a row may be read in whole words.
    int pitch = 0;
    size_t at = 0;  // where its h rows of pitch bytes start in the cache's store
    // Whether a line places this glyph by the advances alone, as SDL_ttf's shaping leaves it;
    // false for a code point shaping may move, join, hide or take apart (CGlyphCache::Alone).
    bool alone = true;
};

// The glyphs of one font at one size, each kept once: a flat table for ASCII, a hash map for
// every other code point, and one store of coverage bytes.
//
// Bounded: it holds at most kMaxGlyphs glyphs and kMaxBytes coverage bytes. A glyph that would
// take it past either bound first empties it (every glyph and byte released, Flushes() counting
// up) and leaves it holding that glyph only.
class CGlyphCache {
public:
    static constexpr size_t kMaxGlyphs = 4096;
    static constexpr size_t kMaxBytes = size_t{4} << 20;

    CGlyphCache() { Empty(); }

    // The glyph of cp at *index (valid until the cache is next emptied), made from font, whose
    // lines have their baseline ascent pixels below their top, when it is not held yet. false
    // when SDL_ttf cannot give its metrics or coverage: then reason says why. A glyph whose
    // coverage alone is larger than kMaxBytes is kept without it, as not alone.
    bool Find(TTF_Font* font, int ascent, Uint32 cp, uint32_t* index, std::string* reason) {
        if (cp < 128 && ascii[cp] != kNone) {
            *index = static_cast<uint32_t>(ascii[cp]);
            return true;
        }
        return FindElsewhere(font, ascent, cp, index, reason);
    }
    const CGlyph& Glyph(uint32_t index) const { return glyphs[index]; }
    // The glyph's coverage: h rows of pitch bytes, the first w of each its ink.
    const Uint8* Coverage(const CGlyph& glyph) const { return bytes.data() + glyph.at; }

    // The glyphs and coverage bytes held.
    size_t Glyphs() const { return glyphs.size(); }
    size_t Bytes() const { return bytes.size(); }
    // How many times the cache has been emptied to make room.
    uint64_t Flushes() const { return flushes; }

    // Whether SDL_ttf's HarfBuzz layout, run with no script or language set, places cp by its
    // advance alone in any line, its font having a glyph of its own for it (asked separately for
    // code points above ASCII): ASCII, Latin, Greek, Cyrillic and the punctuation, symbol,
    // arrow, mathematical and drawing blocks, not combining marks, not the invisible format
    // characters (soft hyphen, zero-width spaces and joiners, direction marks, byte-order
    // mark) and nothing of a script that joins or reorders.
    static bool Alone(Uint32 cp);

private:
    // Find past the ASCII table: the hash map, or SDL_ttf for a glyph not held.
    bool FindElsewhere(TTF_Font* font, int ascent, Uint32 cp, uint32_t* index, std::string* reason);
    void Empty();

    static constexpr int32_t kNone = -1;
    int32_t ascii[128];  // each an index into glyphs, or kNone
    std::unordered_map<Uint32, uint32_t> others;
    std::vector<CGlyph> glyphs;
    std::vector<Uint8> bytes;
    uint64_t flushes = 0;
};
