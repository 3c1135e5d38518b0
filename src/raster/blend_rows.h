#pragma once

#include <cstddef>

#include <kestrova/raster/blend.h>
#include <kestrova/raster/color.h>

// The blend arithmetic of the pixel sink (raster/sink.h), one kernel per kind of write, at each
// instruction-set level. The scalar kernels are blend.h's rules applied pixel by pixel; the
// SSE2 and AVX2 kernels give the same bytes four or eight pixels at a time, their last pixels
// through the scalar rule. Every kernel takes any count, any word-aligned address, and writes
// d[0 … n − 1] only.
//
// The sink uses BestBlendKernels(); the other levels' tables are the same code, which the
// tests call directly to hold every level to the rules on any machine that runs it.

// The instruction-set levels, lowest first.
enum class CBlendLevel { kScalar, kSse2, kAvx2 };

struct CBlendKernels {
    // d[k] = BlendAlpha(color, d[k]): a solid colour over a span.
    void (*spanAlpha)(CColor* d, size_t n, CColor color);
    // d[k] = BlendAdd(color, d[k]).
    void (*spanAdd)(CColor* d, size_t n, CColor color);
    // d[k] = s[k] where the word s[k] differs from key; d[k] stays where it equals it.
    void (*rowKey)(CColor* d, const CColor* s, size_t n, CColor key);
    // d[k] = t[k] where the word s[k] differs from key; d[k] stays where it equals it: a keyed
    // row whose pixels are tested before the tint (s) and written after it (t).
    void (*rowKeyTinted)(CColor* d, const CColor* s, const CColor* t, size_t n, CColor key);
    // d[k] = BlendAlpha(s[k], d[k]): a row of source pixels, each with its own alpha.
    void (*rowAlpha)(CColor* d, const CColor* s, size_t n);
    // d[k] = BlendAdd(s[k], d[k]).
    void (*rowAdd)(CColor* d, const CColor* s, size_t n);
    // With c[k] = color with alpha MulDiv255(color.a, cover[k]): d[k] = c[k] (kReplace) where
    // cover[k] ≠ 0, d[k] stays where it is 0.
    void (*coverReplace)(CColor* d, const Uint8* cover, size_t n, CColor color);
    // d[k] = BlendAlpha(c[k], d[k]), c[k] as above.
    void (*coverAlpha)(CColor* d, const Uint8* cover, size_t n, CColor color);
    // d[k] = BlendAdd(c[k], d[k]), c[k] as above.
    void (*coverAdd)(CColor* d, const Uint8* cover, size_t n, CColor color);
    // d[k] = s[step · ⌊(k + skip) / scale⌋] for k < n, with step 1 or −1 and 0 ≤ skip < scale:
    // the pixels from s on (rightwards, or leftwards for −1) each repeated scale times, the
    // first skip times fewer, the last cut where n ends. Reads those source pixels only.
    void (*rowRepeat)(CColor* d, const CColor* s, size_t n, size_t scale, size_t skip, int step);
    // d[k] = Tinted(s[k], tint): a tinted blit's source pixels, made before they are written.
    void (*rowTint)(CColor* d, const CColor* s, size_t n, CColor tint);
};

// Whether this build holds the level's kernels and this processor runs them (kScalar always).
bool BlendLevelRuns(CBlendLevel level);

// The kernels of a level that runs (BlendLevelRuns); for one that does not, the scalar ones.
const CBlendKernels& BlendKernelsOf(CBlendLevel level);

// The kernels drawing uses: the scalar ones until the program's start-up has chosen those of
// the highest level this processor runs (before main), then those.
extern const CBlendKernels* gBlendKernels;

// The kernels of the highest level this processor runs (once the start-up has chosen them).
inline const CBlendKernels& BestBlendKernels() { return *gBlendKernels; }

// c with its alpha scaled by a coverage byte: the colour a coverage span blends.
constexpr CColor Covered(CColor c, Uint32 cover) {
    return CColor(c.r, c.g, c.b, MulDiv255(c.a, cover));
}

// c with each channel scaled by the tint's: what a tinted blit puts down.
constexpr CColor Tinted(CColor c, CColor tint) {
    return CColor(MulDiv255(c.r, tint.r), MulDiv255(c.g, tint.g), MulDiv255(c.b, tint.b),
                  MulDiv255(c.a, tint.a));
}
