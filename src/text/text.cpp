// DrawText, TextWidth and TextHeight of CSurface: the built-in 8 × 8 font.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include <kestrova/raster/surface.h>
#include "geometry/integer.h"
#include "raster/sink.h"
#include "text/font8x8.h"

namespace {

// The end of the line that starts at `line`: its '\n' or the text's terminating zero.
const char* LineEnd(const char* line) { return line + std::strcspn(line, "\n"); }

// Where a line of text goes: the clip box, the top-left pixel of the line's first cell, the
// size of a font pixel and of a cell, in 64 bits (a cell is at most 8 × INT_MAX wide).
struct Layout {
    CBox box;
    i64 x;
    i64 y;
    i64 scale;
    i64 cell;
};

// The row `bits` of a glyph whose cell starts at column cellX, as spans on the surface row y,
// which the sink cuts to the clip: each run of set bits is one span.
inline void DrawGlyphRow(const CPixelSink& sink, i64 y, unsigned bits, i64 cellX, const Layout& l,
                         CColor color, CSolidWrite write) {
    while (bits) {
        const int first = __builtin_ctz(bits);
        const int length = __builtin_ctz(~(bits >> first));
        bits &= ~(((1u << length) - 1) << first);
        sink.Span(y, cellX + first * l.scale, cellX + (first + length) * l.scale, color, write);
    }
}

// Glyph i of a line covers l.x + i·cell ≤ px < l.x + (i + 1)·cell: the glyphs first … last − 1
// meet the clip box. Returns false when none does.
bool VisibleGlyphs(const Layout& l, i64 count, i64& first, i64& last) {
    const i64 toLeft = l.box.x0 - l.x;
    const i64 toRight = l.box.x1 - l.x;
    if (toRight <= 0) return false;
    first = toLeft > 0 ? toLeft / l.cell : 0;
    last = std::min<i64>(count, (toRight + l.cell - 1) / l.cell);
    return first < last;
}

// The bytes begin … end − 1 as one line of glyphs at l.x, l.y, pixel row by pixel row, each
// row through the glyphs whose cells meet the clip box. At scale 1 a glyph row is one bit
// pattern (the sink's Mask8); larger, each run of set bits is a span.
void DrawLineOfText(const CPixelSink& sink, const Layout& l, const char* begin, const char* end,
                    CColor color, CSolidWrite write) {
    i64 first = 0, last = 0;
    if (!VisibleGlyphs(l, end - begin, first, last)) return;
    const i64 top = std::max<i64>(l.y, l.box.y0);
    const i64 bottom = std::min<i64>(l.y + l.cell, l.box.y1);
    sink.MarkRows(top, bottom);
    for (i64 y = top; y < bottom; ++y) {
        const int fontRow = static_cast<int>((y - l.y) / l.scale);
        CColor* row = sink.At(0, y);
        i64 cellX = l.x + first * l.cell;
        for (i64 i = first; i < last; ++i, cellX += l.cell) {
            const unsigned bits =
                kFontBits.glyphs[GlyphOf(static_cast<unsigned char>(begin[i]))].rows[fontRow];
            if (l.scale > 1)
                DrawGlyphRow(sink, y, bits, cellX, l, color, write);
            else if (i == first || i == last - 1)  // may reach past the box: cut by the sink
                sink.Mask8(y, cellX, bits, color, write);
            else
                CPixelSink::Mask8At(row + cellX, bits, color, write);
        }
    }
}

// v × factor, or INT_MAX when that is larger; v, factor ≥ 0.
int SaturatedProduct(size_t v, i64 factor) {
    if (factor == 0 || v <= static_cast<size_t>(INT_MAX / factor))
        return static_cast<int>(v * static_cast<size_t>(factor));
    return INT_MAX;
}

}  // namespace

void CSurface::DrawText(int x, int y, const char* text, CColor color) {
    DrawText(x, y, text, color, 1);
}

void CSurface::DrawText(int x, int y, const char* text, CColor color, int scale) {
    if (!text || scale < 1 || !pixels) return;
    const CPixelSink sink(*this);
    const CSolidWrite write = sink.WriteOf(color);
    const CBox box = sink.Clip();
    if (write == CSolidWrite::kSkip || box.Empty()) return;
    Layout l{box, x, y, scale, i64{kGlyphSize} * scale};
    for (const char* line = text;; l.y += l.cell) {
        if (l.y >= box.y1) return;  // this line and all below it lie under the clip
        const char* end = LineEnd(line);
        if (l.y + l.cell > box.y0) DrawLineOfText(sink, l, line, end, color, write);
        if (*end == '\0') return;
        line = end + 1;
    }
}

int CSurface::TextWidth(const char* text) { return TextWidth(text, 1); }

int CSurface::TextWidth(const char* text, int scale) {
    if (!text || scale < 1) return 0;
    size_t widest = 0;
    for (const char* line = text;;) {
        const char* end = LineEnd(line);
        widest = std::max(widest, static_cast<size_t>(end - line));
        if (*end == '\0') break;
        line = end + 1;
    }
    return SaturatedProduct(widest, i64{kGlyphSize} * scale);
}

int CSurface::TextHeight(const char* text) { return TextHeight(text, 1); }

int CSurface::TextHeight(const char* text, int scale) {
    if (!text || scale < 1 || *text == '\0') return 0;
    size_t lines = 1;
    for (const char* p = text; *p; ++p) lines += *p == '\n';
    return SaturatedProduct(lines, i64{kGlyphSize} * scale);
}
