#pragma once

#include <SDL_stdinc.h>

#include <kestrova/raster/color.h>

// How a drawing operation puts its colour c onto a pixel d of a surface. The functions below
// are the rules: every drawing path, vector forms included, gives exactly their bytes.
enum class CBlend {
    // The pixel becomes c, alpha included. The default.
    kReplace,
    // Source over: each colour channel becomes (c·a + d·(255 − a)) / 255 and the alpha
    // a + d.a·(255 − a) / 255, a being c's alpha, each rounded to the nearest integer (the
    // quotients are never exact halves). a = 255 is kReplace; a = 0 leaves the pixel as it is.
    kAlpha,
    // Each colour channel becomes d + c·a / 255, the product rounded to nearest, saturating at
    // 255; the pixel's alpha is kept. a = 0 leaves the pixel as it is.
    kAdd,
};

// The largest x for which Div255 is exact: above every c·a + d·(255 − a) of two bytes c, d.
constexpr Uint32 kDiv255Limit = 65662;

// x / 255 rounded to the nearest integer, exactly, for 0 ≤ x ≤ kDiv255Limit.
constexpr Uint32 Div255(Uint32 x) {
    const Uint32 t = x + 128;
    return (t + (t >> 8)) >> 8;
}

// a · b / 255 rounded to nearest: a channel scaled by a weight, both bytes.
constexpr Uint8 MulDiv255(Uint32 a, Uint32 b) { return static_cast<Uint8>(Div255(a * b)); }

// c drawn over d with kAlpha.
constexpr CColor BlendAlpha(CColor c, CColor d) {
    const Uint32 a = c.a;
    const Uint32 na = 255 - a;
    return CColor(
        static_cast<int>(Div255(c.r * a + d.r * na)), static_cast<int>(Div255(c.g * a + d.g * na)),
        static_cast<int>(Div255(c.b * a + d.b * na)), static_cast<int>(a + Div255(d.a * na)));
}

// c drawn onto d with kAdd: each colour channel's sum held at 255.
constexpr CColor BlendAdd(CColor c, CColor d) {
    const Uint32 a = c.a;
    const Uint32 r = Div255(c.r * a) + d.r, g = Div255(c.g * a) + d.g, b = Div255(c.b * a) + d.b;
    return CColor(static_cast<int>(r < 255 ? r : 255), static_cast<int>(g < 255 ? g : 255),
                  static_cast<int>(b < 255 ? b : 255), d.a);
}

// c put onto d under mode: what one pixel of any drawing operation becomes.
constexpr CColor Blend(CBlend mode, CColor c, CColor d) {
    switch (mode) {
        case CBlend::kAlpha: return BlendAlpha(c, d);
        case CBlend::kAdd: return BlendAdd(c, d);
        case CBlend::kReplace: break;
    }
    return c;
}
