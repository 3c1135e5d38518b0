#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <kestrova/geometry/rect.h>
#include <kestrova/platform/sdl.h>
#include <kestrova/raster/color.h>
#include <kestrova/raster/surface.h>
#include <kestrova/text/align.h>

// A TrueType (or other FreeType) font at one pixel size, read through SDL_ttf, drawing UTF-8
// text anti-aliased onto any surface.
//
// Each CFont keeps the glyphs it has drawn or measured, once each, at its font and size: their
// coverage (8-bit) and advances, at most kGlyphCacheGlyphs glyphs and kGlyphCacheBytes coverage
// bytes. A glyph that would take it past either bound empties it first; a Load that replaces
// the font and Destroy release it, and it moves with the CFont. A line is laid out once, from
// those glyphs, as SDL_ttf's HarfBuzz layout (no script set) places glyphs it neither kerns nor
// shapes: each at the sum of the advances before it, overlapping glyphs' coverage bytes
// combined by bitwise OR as SDL_ttf combines them, the box from the leftmost ink or pen
// position to the rightmost. A line is instead laid out and rendered by SDL_ttf itself when it
// holds a code point shaping may move, join, hide or take apart (combining marks, invisible
// format characters, scripts that join; any code point above ASCII whose glyph the font
// lacks), a glyph too large for the cache or more glyphs than it holds together; so is every
// line of a font whose test lines (short lines of kerning pairs and ligatures), laid out here
// at Load, do not come out as SDL_ttf renders them, and every line when SDL_ttf is built without
// HarfBuzz. Either way a line's pixels are SDL_ttf's TTF_RenderUTF8_Blended coverage, blended as
// Draw says. Measure and Draw fill the cache, const as they are: a CFont is used by one thread at a
// time, as SDL_ttf's fonts are.
//
// Set-up and release: Load, then Destroy when done, or let the destructor release the font. A
// CFont is moved, never copied (it may live in a std::vector): the moved-to CFont takes the font
// and its start of SDL_ttf, the moved-from one holds none and may be loaded again or destroyed.
// Every CFont that holds a font holds one start of SDL_ttf: Load starts
// it before it opens a file and stops it again when that fails, Destroy (and a Load that
// replaces the font) closes the font and stops it, and SDL_ttf shuts down when the last font
// is released. The screen's Destroy (SDL_Quit) does not touch SDL_ttf: fonts may be released
// before or after it.
class CFont {
public:
    // The largest pixel size Load accepts.
    static constexpr int kMaxPixelSize = 1024;
    // The most glyphs, and coverage bytes, one CFont's cache holds.
    static constexpr size_t kGlyphCacheGlyphs = 4096;
    static constexpr size_t kGlyphCacheBytes = size_t{4} << 20;

    // Holds no font.
    CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;
    // Takes other's font, size and reason; other is left holding none.
    CFont(CFont&& other) noexcept;
    // Releases the font held (Destroy), then takes other's as the move constructor does; moving
    // a CFont onto itself changes nothing.
    CFont& operator=(CFont&& other) noexcept;
    // Releases the font held (Destroy).
    ~CFont();

    // Opens the font file at path with an em of pixelSize pixels (1 … kMaxPixelSize) and holds
    // it instead of the font held so far; a bitmap font (no outline) is drawn at the fixed size
    // SDL_ttf picks for it. false when path is null, the size is outside that range, the file
    // is missing or unreadable or not a font SDL_ttf reads, or SDL_ttf cannot draw it: a glyph
    // of a bitmap font has a box but no pixels (a BDF glyph without BITMAP rows; every glyph of
    // a font without outlines is looked at, so its Load costs as its glyphs do), its lines are
    // no pixels high (a bitmap font without a size to draw at) or a test line of it cannot be
    // measured and rendered (a font of nothing but empty glyphs). Then Error() says why and the
    // font held before is kept. A font Load takes can be measured and drawn. Never prints,
    // never exits.
    bool Load(const char* path, int pixelSize);
    // Releases the font held, if any; the CFont may be loaded again. Safe to call again.
    void Destroy();

    // Whether a font is held.
    bool Loaded() const { return font != nullptr; }
    // Why the last Load, Measure or Draw that failed failed, SDL_ttf's text copied in; empty
    // after a Load that succeeded, and before any failure.
    const char* Error() const { return error.c_str(); }
    // The pixel size of the font held; 0 when none is.
    int PixelSize() const { return font ? pixelSize : 0; }
    // The height of a line of text: the font's ascent plus descent, in pixels, at least 1 (Load
    // refuses a font of none); 0 without a font. A line's box (Measure) is this tall or taller.
    int Height() const;

    // The glyphs and coverage bytes the cache holds now: 0 without a font, never above the
    // bounds.
    size_t CachedGlyphs() const;
    size_t CachedBytes() const;

    // The box text takes as one line, the one Draw fills: the smallest box holding the line
    // (from the pen's start to its end past the last glyph, Height() rows from the line's top)
    // and every glyph's image (the rows and columns SDL_ttf renders the glyph in, whose edges
    // may be blank). So *h is Height() plus the image rows above the line's top and below its
    // bottom: accented capitals and deep descenders make it taller in many fonts (DejaVu Sans
    // at 16 pixels: "Ấ" is 21 rows, Height() 19), and the line's top then lies that many rows
    // below the box's top. *w likewise runs from the leftmost image column or the pen's start
    // to the rightmost or the pen's end. Either pointer may be null. A null or empty text
    // measures 0 × 0. false (and 0 × 0) without a font or when SDL_ttf fails; Error() then
    // says why.
    bool Measure(const char* text, int* w, int* h) const;

    // Draws text as one line ('\n' is no line break: it is drawn as the font draws that
    // character) whose measured box (Measure) has its top-left pixel at (x, y), any ints. Each
    // pixel of the box whose glyph coverage k (0 … 255, SDL_ttf's anti-aliasing) is not 0 gets
    // color with alpha w = color.a · k / 255 rounded to nearest: under kAdd added with BlendAdd,
    // under kReplace and kAlpha drawn over the pixel with BlendAlpha (text is always blended).
    // Only pixels inside the clip are written, each once; nothing outside the box. A null or
    // empty text draws nothing and is no failure; so is a box wholly outside the clip, which
    // is not rendered. false without a font or when SDL_ttf cannot measure or render the text;
    // then nothing is drawn and Error() says why.
    bool Draw(CSurface& surface, int x, int y, const char* text, CColor color) const;

    // Text wrapped in an area `width` pixels wide whose top-left pixel is (x, y), by the rules
    // of CSurface's wrapped DrawText, widths being this font's: '\n' ends a line; a line that
    // would be measured (Measure) wider than the width breaks at its last run of spaces
    // (U+0020; dropped), or else, a word wider than the width, before the code point that
    // does not fit (one at least a line, marks and all: no grapheme is kept whole); width ≤ 0
    // wraps nothing, align then placing the lines in the widest one's width. Line i is drawn
    // by Draw with its box's top-left at (x + its AlignedOffset, y + i × Height()); lines
    // that lie past the int range, or below the clip, are not drawn. false (Error() says why),
    // with the lines before the failing one drawn, when SDL_ttf fails. Cost: each code point
    // of a line that wraps measures the line so far.
    bool Draw(CSurface& surface, int x, int y, int width, CAlign align, const char* text,
              CColor color) const;
    // The box that wrapped text covers, as drawn at (0, 0): x where its widest line starts, y 0,
    // w that line's width, h down to the lowest line box's bottom (an empty line's box is 0
    // wide and Height() tall). A null or empty text measures {0, 0, 0, 0}; so does a failure,
    // which returns false (Error() says why). Beyond the int range, fields are held to it.
    bool Measure(int width, CAlign align, const char* text, CRect* box) const;
    // Text made as printf makes it from format and its arguments (checked by the compiler),
    // drawn as the one-line Draw draws it: any length, nothing cut. A null format, or one whose
    // arguments printf cannot turn into text, draws nothing and is no failure.
    bool Draw(CSurface& surface, int x, int y, CColor color, const char* format, ...) const
        __attribute__((format(printf, 6, 7)));

private:
    struct CState;  // the glyph cache and the line laid out last (src/text/font.cpp)
    enum class CLayout { kFailed, kHere, kBySdlTtf };

    bool Fail(std::string reason) const;
    // Lays text (not empty) out from the cache into the state's line, or says it is SDL_ttf's
    // to lay out; kFailed (Error() says why) when a glyph cannot be read.
    CLayout LayOut(const char* text) const;
    struct CLine;  // a wrapped line: its bytes and its measured box
    // The one layout of wrapped text: its lines, measured; false (Error() says why) when
    // SDL_ttf fails to measure one.
    bool LayOutLines(const char* text, int width, std::vector<CLine>* lines) const;
    // Whether the test lines laid out here come out as SDL_ttf renders them.
    bool LinesMatchSdlTtf() const;
    // Draw with the line measured and rendered by SDL_ttf.
    bool DrawBySdlTtf(CSurface& surface, int x, int y, const char* text, CColor color) const;

    TTF_Font* font = nullptr;
    int pixelSize = 0;
    std::unique_ptr<CState> state;  // held with the font
    mutable std::string error;      // a Measure or Draw that fails records why, the font unchanged
};
