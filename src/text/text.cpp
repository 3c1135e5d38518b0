// DrawText, TextWidth and TextHeight of CSurface: the built-in 8 × 8 font.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include <cstdarg>
#include <string>

#include <kestrova/platform/result.h>
#include <kestrova/raster/surface.h>
#include "geometry/integer.h"
#include "raster/sink.h"
#include "text/font8x8.h"
#include "text/wrap.h"

namespace {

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

// The glyph of each ASCII byte.
constexpr struct CAsciiGlyphs {
    uint8_t glyph[128];
    constexpr CAsciiGlyphs() : glyph() {
        for (uint32_t b = 0; b < 128; ++b) glyph[b] = static_cast<uint8_t>(GlyphOf(b));
    }
    constexpr uint8_t operator[](unsigned char b) const { return glyph[b]; }
} kAsciiGlyphs;

// The glyphs of a line are decoded this many at a time.
constexpr i64 kGlyphChunk = 256;

// The bytes begin … end − 1, `count` code points, as one line of glyphs at l.x, l.y, pixel row
// by pixel row, each row through the glyphs whose cells meet the clip box, a chunk of them at a
// time. At scale 1 a glyph row is one bit pattern (the sink's Mask8); larger, each run of set
// bits is a span.
void DrawLineOfText(const CPixelSink& sink, const Layout& l, const char* begin, const char* end,
                    i64 count, CColor color, CSolidWrite write) {
    i64 first = 0, last = 0;
    if (!VisibleGlyphs(l, count, first, last)) return;
    const char* p = begin;
    for (i64 i = 0; i < first; ++i)
        p = static_cast<unsigned char>(*p) < 0x80 ? p + 1 : NextPiece(p);
    const i64 top = std::max<i64>(l.y, l.box.y0);
    const i64 bottom = std::min<i64>(l.y + l.cell, l.box.y1);
    sink.MarkRows(top, bottom);
    uint8_t glyphs[kGlyphChunk];
    for (i64 chunk = first; chunk < last; chunk += kGlyphChunk) {
        const i64 n = std::min(kGlyphChunk, last - chunk);
        for (i64 k = 0; k < n && p < end; ++k) {
            const auto byte = static_cast<unsigned char>(*p);
            if (byte < 0x80) {  // ASCII: its own glyph
                glyphs[k] = kAsciiGlyphs[byte];
                ++p;
                continue;
            }
            const CUtf8Piece piece = DecodeUtf8(reinterpret_cast<const unsigned char*>(p));
            glyphs[k] = static_cast<uint8_t>(GlyphOf(piece.codePoint));
            p += piece.length;
        }
        for (i64 y = top; y < bottom; ++y) {
            const int fontRow = static_cast<int>((y - l.y) / l.scale);
            const auto bitsOf = [&](i64 k) { return kFontBits.glyphs[glyphs[k]].rows[fontRow]; };
            const i64 cellX = l.x + chunk * l.cell;
            if (l.scale > 1) {
                for (i64 k = 0; k < n; ++k)
                    DrawGlyphRow(sink, y, bitsOf(k), cellX + k * l.cell, l, color, write);
                continue;
            }
            // At scale 1 only the line's first and last visible glyphs may reach past the box:
            // the sink cuts them; the others are written where they lie.
            i64 k0 = 0, k1 = n;
            if (chunk == first) {
                sink.Mask8(y, cellX, bitsOf(0), color, write);
                k0 = 1;
            }
            if (chunk + n == last && k1 > k0) {
                sink.Mask8(y, cellX + (n - 1) * kGlyphSize, bitsOf(n - 1), color, write);
                k1 = n - 1;
            }
            CColor* at = sink.At(0, y) + cellX + k0 * kGlyphSize;
            for (i64 k = k0; k < k1; ++k, at += kGlyphSize)
                CPixelSink::Mask8At(at, bitsOf(k), color, write);
        }
    }
}

// v × factor, or INT_MAX when that is larger; v, factor ≥ 0.
int SaturatedProduct(size_t v, i64 factor) {
    if (factor == 0 || v <= static_cast<size_t>(INT_MAX / factor))
        return static_cast<int>(v * static_cast<size_t>(factor));
    return INT_MAX;
}

// What the layout of a text gives: its widest line's code points and its lines.
struct TextExtent {
    i64 widest = 0;
    i64 lines = 0;
};

// The one layout of the built-in font: the lines of text (not null) wrapped to `width` pixels
// at cells of `cell` pixels, each handed to each(begin, end, pieces) until it returns false.
template <class Each>
void LayOutText(const char* text, int width, i64 cell, Each&& each) {
    const i64 capacity = width > 0 ? std::max<i64>(width / cell, 1) : 0;
    WrapLines(
        text, capacity > 0,
        [capacity](const char*, const char*, i64 pieces) { return pieces <= capacity; }, each);
}

TextExtent ExtentOf(const char* text, int width, i64 cell) {
    TextExtent extent;
    if (*text == '\0') return extent;
    LayOutText(text, width, cell, [&extent](const char*, const char*, i64 pieces) {
        extent.widest = std::max(extent.widest, pieces);
        ++extent.lines;
        return true;
    });
    return extent;
}

int Clamped(i64 v) { return static_cast<int>(std::min<i64>(std::max<i64>(v, INT_MIN), INT_MAX)); }

}  // namespace

void CSurface::DrawText(int x, int y, const char* text, CColor color) {
    DrawText(x, y, 0, CAlign::kLeft, text, color, 1);
}

void CSurface::DrawText(int x, int y, const char* text, CColor color, int scale) {
    DrawText(x, y, 0, CAlign::kLeft, text, color, scale);
}

void CSurface::DrawText(int x, int y, int width, CAlign align, const char* text, CColor color,
                        int scale) {
    if (!text || scale < 1 || !pixels) return;
    const CPixelSink sink(*this);
    const CSolidWrite write = sink.WriteOf(color);
    const CBox box = sink.Clip();
    if (write == CSolidWrite::kSkip || box.Empty()) return;
    const i64 cell = i64{kGlyphSize} * scale;
    // The area the lines are placed in: the width, or the widest line's without one.
    const i64 area =
        width > 0 || align == CAlign::kLeft ? width : ExtentOf(text, width, cell).widest * cell;
    Layout l{box, x, y, scale, cell};
    LayOutText(text, width, cell, [&](const char* begin, const char* end, i64 pieces) {
        if (l.y >= box.y1) return false;  // this line and all below it lie under the clip
        if (l.y + l.cell > box.y0) {
            Layout line = l;
            line.x += AlignedOffset(align, area, pieces * cell);
            DrawLineOfText(sink, line, begin, end, pieces, color, write);
        }
        l.y += l.cell;
        return true;
    });
}

CRect CSurface::TextBox(int width, CAlign align, const char* text, int scale) {
    if (!text || scale < 1 || *text == '\0') return CRect{0, 0, 0, 0};
    const i64 cell = i64{kGlyphSize} * scale;
    const TextExtent extent = ExtentOf(text, width, cell);
    const int w = SaturatedProduct(static_cast<size_t>(extent.widest), cell);
    const int h = SaturatedProduct(static_cast<size_t>(extent.lines), cell);
    const i64 area = width > 0 ? width : extent.widest * cell;
    return CRect{Clamped(AlignedOffset(align, area, extent.widest * cell)), 0, w, h};
}

void CSurface::DrawText(int x, int y, CColor color, const char* format, ...) {
    if (!format) return;
    va_list args;
    va_start(args, format);
    const std::string text = CResult::FormatReason(format, args);
    va_end(args);
    DrawText(x, y, text.c_str(), color);
}

int CSurface::TextWidth(const char* text) { return TextWidth(text, 1); }

int CSurface::TextWidth(const char* text, int scale) {
    return TextBox(0, CAlign::kLeft, text, scale).w;
}

int CSurface::TextHeight(const char* text) { return TextHeight(text, 1); }

int CSurface::TextHeight(const char* text, int scale) {
    return TextBox(0, CAlign::kLeft, text, scale).h;
}
