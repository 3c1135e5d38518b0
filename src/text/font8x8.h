#pragma once

#include <cstdint>
#include <initializer_list>

// The built-in 8 × 8 font: its glyph art (font8x8_glyphs.inc, readable as drawn) and the rows
// of bits made from it at compile time.

// A glyph cell is kGlyphSize × kGlyphSize font pixels; text advances one cell per code point.
constexpr int kGlyphSize = 8;

// The glyphs: 95 printable ASCII code points (32 … 126), the replacement glyph, then the
// Latin-1 ones, U+00A1 … U+00FF but the soft hyphen U+00AD.
constexpr int kPrintableFirst = 32;
constexpr int kPrintableLast = 126;
constexpr int kReplacementGlyph = kPrintableLast - kPrintableFirst + 1;
constexpr int kLatinFirst = 0xA1;
constexpr int kSoftHyphen = 0xAD;
constexpr int kLatinLast = 0xFF;
constexpr int kLatinGlyphs = kLatinLast - kLatinFirst;  // 0xA1 … 0xFF less one
constexpr int kGlyphCount = kReplacementGlyph + 1 + kLatinGlyphs;

// Each glyph as drawn: kGlyphSize rows from the top, each kGlyphSize columns from the left,
// '#' for ink and '.' for none.
inline constexpr const char* kGlyphArt[kGlyphCount][kGlyphSize] = {
#include "text/font8x8_glyphs.inc"
};

// The glyph drawn for a code point: its own for 32 … 126 and U+00A1 … U+00FF, the space's for
// the no-break space U+00A0, the hyphen's for the soft hyphen U+00AD, and the replacement
// glyph for any other (including '\n', which text drawing treats before it comes here).
constexpr int GlyphOf(uint32_t codePoint) {
    if (codePoint >= kPrintableFirst && codePoint <= kPrintableLast)
        return static_cast<int>(codePoint) - kPrintableFirst;
    if (codePoint == 0xA0) return ' ' - kPrintableFirst;
    if (codePoint == kSoftHyphen) return '-' - kPrintableFirst;
    if (codePoint >= kLatinFirst && codePoint <= kLatinLast)
        return kReplacementGlyph + 1 + static_cast<int>(codePoint) - kLatinFirst -
               (codePoint > kSoftHyphen ? 1 : 0);
    return kReplacementGlyph;
}

// One glyph as bits: rows[r] has bit c set when column c of row r is ink.
struct CGlyphBits {
    uint8_t rows[kGlyphSize];
};

namespace font8x8_detail {

constexpr bool RowIsWellFormed(const char* row) {
    for (int c = 0; c < kGlyphSize; ++c)
        if (row[c] != '.' && row[c] != '#') return false;
    return row[kGlyphSize] == '\0';
}

// The glyphs whose ink may reach row 7, below the baseline.
constexpr bool MayDescend(int glyph) {
    for (const char* c = "gjpqy,;_"; *c; ++c)
        if (glyph == GlyphOf(static_cast<unsigned char>(*c))) return true;
    for (uint32_t c : {0xB5u, 0xB8u, 0xC7u, 0xE7u, 0xFDu, 0xFEu, 0xFFu})  // µ ¸ Ç ç ý þ ÿ
        if (glyph == GlyphOf(c)) return true;
    return false;
}

constexpr bool ArtIsWellFormed() {
    for (int g = 0; g < kGlyphCount; ++g)
        for (int r = 0; r < kGlyphSize; ++r) {
            const char* row = kGlyphArt[g][r];
            if (!RowIsWellFormed(row)) return false;
            if (row[kGlyphSize - 1] != '.') return false;  // the space on the right
            if (r == kGlyphSize - 1 && !MayDescend(g))
                for (int c = 0; c < kGlyphSize; ++c)
                    if (row[c] != '.') return false;
        }
    return true;
}

struct CFontBits {
    CGlyphBits glyphs[kGlyphCount];
};

constexpr CFontBits Bits() {
    CFontBits font{};
    for (int g = 0; g < kGlyphCount; ++g)
        for (int r = 0; r < kGlyphSize; ++r) {
            unsigned bits = 0;
            for (int c = 0; c < kGlyphSize; ++c)
                if (kGlyphArt[g][r][c] == '#') bits |= 1u << c;
            font.glyphs[g].rows[r] = static_cast<uint8_t>(bits);
        }
    return font;
}

}  // namespace font8x8_detail

static_assert(font8x8_detail::ArtIsWellFormed(),
              "every glyph row is eight of '.' and '#', column 7 is empty, and only descenders "
              "reach row 7");

// The font as bits, indexed by GlyphOf.
inline constexpr font8x8_detail::CFontBits kFontBits = font8x8_detail::Bits();
