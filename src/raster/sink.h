#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <kestrova/geometry/box.h>
#include <kestrova/raster/blend.h>
#include <kestrova/raster/color.h>
#include <kestrova/raster/surface.h>
#include "geometry/integer.h"
#include "raster/blend_rows.h"
#include "raster/fill.h"

// The pixel sink: where every drawing operation puts its pixels down. A rasteriser works out
// exactly which pixels its shape covers, bounding its work by the sink's clip box (Clip()); the
// sink cuts what it is handed to that box and writes it under its blend mode, through the
// fastest kernels of raster/blend_rows.h the machine runs. Its writes:
//   solid spans and single pixels of one colour (Span, Pixel, Area, Mask8);
//   rows of source pixels, one colour each, copied, keyed, blended or added, tinted first
//   (SourceRow: what blits write), and such a row widened and put into several rows at once
//   (RepeatedRowsAt: what scaled blits write);
//   coverage spans, one colour with an 8-bit coverage per pixel (CoverageSpan: the colour's
//   alpha × coverage / 255 rounded, MulDiv255, then the blend mode).
// Walkers that step a pointer themselves (lines) take a pen (CStorePen, BlendPen()), which writes
// at pixels they have already found inside the clip.
//
// On a surface that keeps changed rows (the screen's framebuffer in the options form), every
// write above that takes a row y marks that row, once per span or row; a writer that puts pixels
// down through At() and the ...At forms marks its rows itself with MarkRows, once per primitive.
// Marking a row that stays the same is harmless: it is only sent again.

// What a solid colour does to a pixel under a blend mode, the cases that need no arithmetic
// taken out: kAlpha with an opaque colour stores it, kAlpha and kAdd with alpha 0 change nothing.
enum class CSolidWrite { kStore, kOver, kPlus, kSkip };

constexpr CSolidWrite SolidWriteOf(CBlend mode, CColor color) {
    if (mode == CBlend::kReplace) return CSolidWrite::kStore;
    if (color.a == 0) return CSolidWrite::kSkip;
    if (mode == CBlend::kAlpha) return color.a == 255 ? CSolidWrite::kStore : CSolidWrite::kOver;
    return CSolidWrite::kPlus;
}

// What a row of source pixels does: copied, copied except the key's word, or each pixel blended
// by its own alpha (over, or added).
enum class CRowWrite { kCopy, kKeyed, kOver, kPlus };

// How a blit's options put a row down.
constexpr CRowWrite RowWriteOf(const CBlit& o) {
    if (o.keyed) return CRowWrite::kKeyed;
    switch (o.blend) {
        case CBlend::kAlpha: return CRowWrite::kOver;
        case CBlend::kAdd: return CRowWrite::kPlus;
        case CBlend::kReplace: break;
    }
    return CRowWrite::kCopy;
}

// How a row of source pixels is widened (a scaled blit's row): each pixel repeated scale times,
// the first skip times fewer (0 ≤ skip < scale), read rightwards from the first (step 1) or
// leftwards (step −1).
struct CRepeat {
    i64 scale;
    i64 skip;
    int step;
};

// The set bits of every 8-bit mask as a list of eight columns: the set bits' positions, lowest
// first, the rest of the list repeating the first of them (all zeros for the empty mask).
struct CMaskColumns {
    uint8_t column[8];
};

constexpr CMaskColumns MaskColumnsOf(unsigned mask) {
    CMaskColumns list{};
    int count = 0;
    for (int c = 0; c < 8; ++c)
        if (mask >> c & 1) list.column[count++] = static_cast<uint8_t>(c);
    for (int k = count; k < 8; ++k) list.column[k] = list.column[0];
    return list;
}

struct CMaskTable {
    CMaskColumns masks[256];
};

constexpr CMaskTable MaskTable() {
    CMaskTable table{};
    for (unsigned mask = 0; mask < 256; ++mask) table.masks[mask] = MaskColumnsOf(mask);
    return table;
}

inline constexpr CMaskTable kMaskTable = MaskTable();

#if defined(__GNUC__)
#define KESTROVA_SINK_INLINE inline __attribute__((always_inline))
#else
#define KESTROVA_SINK_INLINE inline
#endif

// A store of one colour at pixels a walker has found inside the clip. It may write a pixel
// twice (the colour is the same), which walkers use to save a branch.
struct CStorePen {
    static constexpr bool kMayRewrite = true;
    CColor color;
    void Put(CColor* pixel) const { *pixel = color; }
    KESTROVA_SINK_INLINE void Run(CColor* pixel, size_t count) const {
        FillWords(pixel, count, color);
    }
};

// A blend of one colour (kOver or kPlus) at pixels inside the clip, each written once.
template <CSolidWrite kWrite>
struct CBlendPen {
    static_assert(kWrite == CSolidWrite::kOver || kWrite == CSolidWrite::kPlus, "blends only");
    static constexpr bool kMayRewrite = false;
    CColor color;
    const CBlendKernels* kernels;
    void Put(CColor* pixel) const {
        *pixel = kWrite == CSolidWrite::kOver ? BlendAlpha(color, *pixel) : BlendAdd(color, *pixel);
    }
    void Run(CColor* pixel, size_t count) const {
        (kWrite == CSolidWrite::kOver ? kernels->spanAlpha : kernels->spanAdd)(pixel, count, color);
    }
};

class CPixelSink {
public:
    // The surface's pixels, its clip box and its blend mode.
    explicit CPixelSink(const CSurface& surface) : CPixelSink(surface, surface.blend) {}
    // The surface's pixels and clip box under another mode (a blit's own, say).
    CPixelSink(const CSurface& surface, CBlend mode)
        : pixels(surface.pixels),
          width(surface.width),
          box(surface.pixels ? surface.ClipBox() : CBox{0, 0, 0, 0}),
          mode(mode),
          kernels(&BestBlendKernels()),
          rows(surface.pixels ? surface.changedRows : nullptr) {}

    // Marks the rows y0 ≤ y < y1 of surface, cut to the surface, as written: for writers that
    // need no sink (the unclipped line). Nothing on a surface that keeps no rows.
    static void MarkRows(const CSurface& surface, i64 y0, i64 y1) {
        if (!surface.changedRows || !surface.pixels) return;
        y0 = std::max<i64>(y0, 0);
        y1 = std::min<i64>(y1, surface.height);
        if (y0 < y1) std::memset(surface.changedRows + y0, 1, static_cast<size_t>(y1 - y0));
    }
    // Marks the rows y0 ≤ y < y1 of the clip as written (cut to the clip's rows).
    void MarkRows(i64 y0, i64 y1) const {
        if (!rows) return;
        y0 = std::max<i64>(y0, box.y0);
        y1 = std::min<i64>(y1, box.y1);
        if (y0 < y1) std::memset(rows + y0, 1, static_cast<size_t>(y1 - y0));
    }

    // The pixels any write may change: nothing outside it is written. Empty without pixels.
    const CBox& Clip() const { return box; }
    bool Empty() const { return box.Empty(); }
    CBlend Mode() const { return mode; }
    // What a solid colour does under the sink's mode.
    CSolidWrite WriteOf(CColor color) const { return SolidWriteOf(mode, color); }
    // The address of (x, y), for a pixel inside the clip.
    CColor* At(i64 x, i64 y) const { return pixels + y * width + x; }
    // The step from a pixel to the one below it.
    i64 Stride() const { return width; }
    const CBlendKernels& Kernels() const { return *kernels; }

    // Row y's pixels x0 ≤ px < x1 that lie inside the clip, under write, for a row y of the
    // clip (rasterisers walk the clip's rows only): the columns are cut here.
    KESTROVA_SINK_INLINE void Span(i64 y, i64 x0, i64 x1, CColor color, CSolidWrite write) const {
        x0 = std::max<i64>(x0, box.x0);
        // The last column rather than the end: the form that measured fastest on short rows.
        const i64 last = std::min<i64>(x1 - 1, box.x1 - 1);
        if (x0 <= last) {
            Mark(y);
            SpanAt(At(x0, y), static_cast<size_t>(last - x0 + 1), color, write);
        }
    }

    // (x, y) under write, when it lies inside the clip.
    void Pixel(i64 x, i64 y, CColor color, CSolidWrite write) const {
        if (x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1) {
            Mark(y);
            PixelAt(At(x, y), color, write);
        }
    }

    // The area x0 ≤ px < x1, y0 ≤ py < y1 cut to the clip; rows as wide as the surface are
    // one block and go out as one span.
    void Area(i64 x0, i64 y0, i64 x1, i64 y1, CColor color, CSolidWrite write) const {
        x0 = std::max<i64>(x0, box.x0);
        y0 = std::max<i64>(y0, box.y0);
        x1 = std::min<i64>(x1, box.x1);
        y1 = std::min<i64>(y1, box.y1);
        if (x0 >= x1 || y0 >= y1 || write == CSolidWrite::kSkip) return;
        MarkRows(y0, y1);
        CColor* row = At(x0, y0);
        const auto count = static_cast<size_t>(x1 - x0);
        if (static_cast<i64>(count) == width) {  // whole rows: one span
            SpanAt(row, count * static_cast<size_t>(y1 - y0), color, write);
            return;
        }
        if (count == 1) {  // a column
            for (i64 y = y0; y < y1; ++y, row += width) PixelAt(row, color, write);
            return;
        }
        // The choice of writer is made once, outside the loop over the rows.
        if (write == CSolidWrite::kStore) {
            for (i64 y = y0; y < y1; ++y, row += width) FillWords(row, count, color);
        } else {
            const auto blend = write == CSolidWrite::kOver ? kernels->spanAlpha : kernels->spanAdd;
            for (i64 y = y0; y < y1; ++y, row += width) blend(row, count, color);
        }
    }

    // pixels[c] of row y for every set bit c of mask (0 … 255) from column x, cut to the
    // clip's columns, for a row y of the clip: a row of up to eight pixels picked by a bit
    // pattern, such as a glyph's.
    void Mask8(i64 y, i64 x, unsigned mask, CColor color, CSolidWrite write) const {
        const i64 from = std::max<i64>(x, box.x0), to = std::min<i64>(x + 8, box.x1);
        if (from >= to) return;
        mask = (mask >> (from - x)) & ((1u << (to - from)) - 1);
        Mark(y);
        Mask8At(At(from, y), mask, color, write);
    }

    // The n source pixels s[0 … n − 1] onto row y from column x on, cut to the clip: each
    // tinted first (a white tint changes nothing), then written as write says (kKeyed skips
    // the pixels whose word, before the tint, is key).
    void SourceRow(i64 y, i64 x, const CColor* s, i64 n, CRowWrite write, CColor key,
                   CColor tint) const {
        i64 first = 0, last = 0;
        if (!CutRow(y, x, n, first, last)) return;
        Mark(y);
        SourceRowAt(At(x + first, y), s + first, static_cast<size_t>(last - first), write, key,
                    tint);
    }

    // The colour with coverage cover[0 … n − 1] onto row y from column x on, cut to the clip:
    // each pixel takes the colour with alpha MulDiv255(color.a, cover[k]) under the sink's mode;
    // coverage 0 leaves a pixel as it is.
    void CoverageSpan(i64 y, i64 x, const Uint8* cover, i64 n, CColor color) const {
        i64 first = 0, last = 0;
        if (!CutRow(y, x, n, first, last)) return;
        Mark(y);
        CoverageSpanAt(At(x + first, y), cover + first, static_cast<size_t>(last - first), color);
    }

    // The same writes at pixels already inside the clip: pixel[0 … count − 1].
    KESTROVA_SINK_INLINE void SpanAt(CColor* pixel, size_t count, CColor color,
                                     CSolidWrite write) const {
        if (write == CSolidWrite::kStore)
            FillWords(pixel, count, color);
        else if (write == CSolidWrite::kOver)
            kernels->spanAlpha(pixel, count, color);
        else if (write == CSolidWrite::kPlus)
            kernels->spanAdd(pixel, count, color);
    }
    static void PixelAt(CColor* pixel, CColor color, CSolidWrite write) {
        switch (write) {
            case CSolidWrite::kStore: *pixel = color; break;
            case CSolidWrite::kOver: *pixel = BlendAlpha(color, *pixel); break;
            case CSolidWrite::kPlus: *pixel = BlendAdd(color, *pixel); break;
            case CSolidWrite::kSkip: break;
        }
    }
    // A blend writes each picked pixel once; a store writes eight times into the picked pixels,
    // with no branch on the pattern, some of them more than once with the same colour.
    static void Mask8At(CColor* pixel, unsigned mask, CColor color, CSolidWrite write) {
        if (mask == 0) return;
        if (write == CSolidWrite::kStore) {
            const uint8_t* column = kMaskTable.masks[mask].column;
            for (int k = 0; k < 8; ++k) pixel[column[k]] = color;
        } else if (write != CSolidWrite::kSkip) {
            for (; mask; mask &= mask - 1) PixelAt(pixel + __builtin_ctz(mask), color, write);
        }
    }
    void SourceRowAt(CColor* d, const CColor* s, size_t n, CRowWrite write, CColor key,
                     CColor tint) const {
        if (tint != CColor(0xFFFFFFFFu)) {
            TintedRowAt(d, s, n, write, key, tint);
            return;
        }
        switch (write) {
            case CRowWrite::kCopy: std::memcpy(static_cast<void*>(d), s, n * sizeof(CColor)); break;
            case CRowWrite::kKeyed: kernels->rowKey(d, s, n, key); break;
            case CRowWrite::kOver: kernels->rowAlpha(d, s, n); break;
            case CRowWrite::kPlus: kernels->rowAdd(d, s, n); break;
        }
    }
    void CoverageSpanAt(CColor* d, const Uint8* cover, size_t n, CColor color) const;
    // The n source pixels s onto d, each tinted, its alpha then scaled by cover[k] (Covered)
    // and written as write says (kCopy, kOver or kPlus); a coverage of 0 leaves d[k] as it is:
    // a coverage span whose colour changes from pixel to pixel (a smooth-edged blit's border).
    void CoveredRowAt(CColor* d, const CColor* s, const Uint8* cover, size_t n, CRowWrite write,
                      CColor tint) const;
    // The rows d, d + Stride(), … (rows of them, inside the clip): each the n pixels that the
    // source pixels from s make widened as repeat says, tinted and written as SourceRowAt
    // writes a row. The widened (and tinted) row is made once for all the rows: copies write
    // the first row and copy it to the others.
    void RepeatedRowsAt(CColor* d, i64 rows, const CColor* s, size_t n, CRepeat repeat,
                        CRowWrite write, CColor key, CColor tint) const;

    // A pen of color under write (kOver or kPlus) for walkers.
    template <CSolidWrite kWrite>
    CBlendPen<kWrite> BlendPen(CColor color) const {
        return {color, kernels};
    }

private:
    // Row y, inside the clip, is written.
    KESTROVA_SINK_INLINE void Mark(i64 y) const {
        if (rows) rows[y] = 1;
    }
    // SourceRowAt with a tint other than white: the row tinted in pieces, then written.
    void TintedRowAt(CColor* d, const CColor* s, size_t n, CRowWrite write, CColor key,
                     CColor tint) const;

    // The part first ≤ k < last of the n pixels from (x, y) that lies inside the clip.
    bool CutRow(i64 y, i64 x, i64 n, i64& first, i64& last) const {
        if (y < box.y0 || y >= box.y1 || n <= 0) return false;
        first = std::max<i64>(box.x0 - x, 0);
        last = std::min<i64>(box.x1 - x, n);
        return first < last;
    }

    CColor* pixels;
    i64 width;
    CBox box;
    CBlend mode;
    const CBlendKernels* kernels;
    unsigned char* rows;  // the surface's changed rows, or null
};
