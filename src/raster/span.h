#pragma once

#include <cstddef>
#include <cstdint>

#include <kestrova/raster/blend.h>
#include <kestrova/raster/color.h>
#include "raster/fill.h"

// The span writer, where every drawing operation puts its pixels down: shapes are turned into
// runs of pixels on one row (or single pixels), already clipped, and these store or blend them.

// What a colour under a blend mode does to a pixel, with the cases that need no arithmetic taken
// out: kAlpha with an opaque colour stores it, kAlpha and kAdd with alpha 0 change nothing.
enum class CInk { kStore, kAlpha, kAdd, kNone };

constexpr CInk InkOf(CBlend mode, CColor color) {
    if (mode == CBlend::kReplace) return CInk::kStore;
    if (color.a == 0) return CInk::kNone;
    if (mode == CBlend::kAlpha) return color.a == 255 ? CInk::kStore : CInk::kAlpha;
    return CInk::kAdd;
}

// One pixel under ink.
inline void WritePixel(CColor* pixel, CColor color, CInk ink) {
    switch (ink) {
        case CInk::kStore: *pixel = color; break;
        case CInk::kAlpha: *pixel = BlendAlpha(color, *pixel); break;
        case CInk::kAdd: *pixel = BlendAdd(color, *pixel); break;
        case CInk::kNone: break;
    }
}

// Blends color over pixels[0 … count − 1] with kAlpha (0 < a < 255) or kAdd: every pixel
// becomes exactly what WritePixel makes of it. Blocks of four pixels go through SSE2 where the
// target has it, in 16-bit lanes; the rest pixel by pixel.
void BlendSpan(CColor* pixels, size_t count, CColor color, CInk ink);
// The same results byte by byte, without vector instructions: what BlendSpan does without SSE2.
void BlendSpanPortable(CColor* pixels, size_t count, CColor color, CInk ink);

// pixels[0 … count − 1] under ink.
inline void WriteSpan(CColor* pixels, size_t count, CColor color, CInk ink) {
    if (ink == CInk::kStore) {
        FillWords(pixels, count, color);
    } else if (ink != CInk::kNone) {
        BlendSpan(pixels, count, color, ink);
    }
}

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

// pixels[c] under ink for every set bit c of mask (0 … 255), and no other pixel: a row of up to
// eight pixels picked by a bit pattern, such as a glyph's. A blend writes each picked pixel
// once; a store writes eight times into the picked pixels, with no branch on the pattern,
// some of them more than once with the same colour.
inline void WriteMask8(CColor* pixels, unsigned mask, CColor color, CInk ink) {
    if (mask == 0) return;
    if (ink == CInk::kStore) {
        const uint8_t* column = kMaskTable.masks[mask].column;
        for (int k = 0; k < 8; ++k) pixels[column[k]] = color;
    } else if (ink != CInk::kNone) {
        for (; mask; mask &= mask - 1) WritePixel(pixels + __builtin_ctz(mask), color, ink);
    }
}
