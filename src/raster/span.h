#pragma once

#include <cstddef>

#include "blend.h"
#include "color.h"
#include "fill.h"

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
