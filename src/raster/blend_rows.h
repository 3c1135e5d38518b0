#pragma once

#include <cstddef>
#include <cstdint>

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

// A row of bilinear sample points walked in fixed point: point k is (u + k·du, v + k·dv) in
// units of 2^-33 pixel (wrapping in 64 bits), measured from the centre of the image's pixel
// (0, 0); its pixels are i = u >> 33 and i + 1 across, fx = (u >> 25) & 255, and j, j + 1 and
// fy likewise from v. Pixel (i, j) is origin[j · rowStep + i · colStep], colStep 1 or −1.
struct CSampleWalk {
    const CColor* origin;
    ptrdiff_t colStep, rowStep;
    uint64_t u, v, du, dv;
};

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
    // d[k] = BilinearSample(c[0][k], c[1][k], c[2][k], c[3][k], fx[k], fy[k]): a transformed
    // blit's bilinear samples, from the four corner pixels of each gathered into four rows.
    void (*rowBilinear)(CColor* d, const CColor* const* c, const Uint8* fx, const Uint8* fy,
                        size_t n);
    // v[4k + c] = top[k]'s byte c · (256 − fy) + bottom[k]'s byte c · fy (c the memory order:
    // blue, green, red, alpha), each below 2^16: two source rows mixed down, the first half of a
    // bilinear sample whose rows stay the same along a destination row. Returns whether all 2n
    // pixels have one alpha, other than 0 (where the second half is the sample).
    bool (*rowMixDown)(uint16_t* v, const CColor* top, const CColor* bottom, size_t n, uint32_t fy);
    // d[k]'s byte c = (v[4i + c] · (256 − fx[k]) + v[4i + 4 + c] · fx[k] + 32768) >> 16 with
    // i = column[k]: the mixed rows mixed across, the second half (four corners of one alpha).
    void (*rowMixAcross)(CColor* d, const uint16_t* v, const uint32_t* column, const Uint8* fx,
                         size_t n);
    // d[k] = BilinearSample(c(i, j), c(i + 1, j), c(i, j + 1), c(i + 1, j + 1), fx, fy) at point
    // k of the walk: a transformed blit's samples along a row, straight from the image. The
    // caller makes sure every pixel the n points read lies inside it; reads no other.
    void (*rowBilinearWalk)(CColor* d, const CSampleWalk& walk, size_t n);
    // d[k] = BlendAlpha(s, d[k]) with s the walk's sample k (as rowBilinearWalk gives it): the
    // samples blended straight onto the destination, no row of them in between. Reads as
    // rowBilinearWalk does, and d[0 … n − 1].
    void (*rowBilinearWalkOver)(CColor* d, const CSampleWalk& walk, size_t n);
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

// The premultiplied mean of pixels weighed with a total weight of total (raster/transform.h):
// given W = Σ w·a and, per channel, C = Σ w·a·c, the alpha ⌊(2W + total) / (2·total)⌋ and each
// channel ⌊(2C + W) / 2W⌋; the zero word where the alpha is 0.
inline CColor PremultipliedMean(uint64_t w, uint64_t r, uint64_t g, uint64_t b, uint64_t total) {
    const uint64_t alpha = (2 * w + total) / (2 * total);
    if (alpha == 0) return CColor(0u);
    const uint64_t w2 = 2 * w;
    return CColor(static_cast<int>((2 * r + w) / w2), static_cast<int>((2 * g + w) / w2),
                  static_cast<int>((2 * b + w) / w2), static_cast<int>(alpha));
}

// The bilinear sample of the pixels p0 (top left), p1 (top right), p2 (bottom left) and p3
// (bottom right) at the fractions fx, fy (0 … 255, in 1/256): p0's word where both are 0, else
// the premultiplied mean of the four weighed (256 − fx)(256 − fy), fx(256 − fy), (256 − fx)fy
// and fx·fy (total 65536).
inline CColor BilinearSample(CColor p0, CColor p1, CColor p2, CColor p3, uint32_t fx, uint32_t fy) {
    if ((fx | fy) == 0) return p0;
    const CColor p[4] = {p0, p1, p2, p3};
    const uint32_t w[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy};
    if (p0.a == p1.a && p0.a == p2.a && p0.a == p3.a) {
        // One alpha: the premultiplied mean is the plain one, in 32 bits.
        if (p0.a == 0) return CColor(0u);
        uint32_t r = 32768, g = 32768, b = 32768;
        for (int k = 0; k < 4; ++k) r += w[k] * p[k].r, g += w[k] * p[k].g, b += w[k] * p[k].b;
        return CColor(static_cast<int>(r >> 16), static_cast<int>(g >> 16),
                      static_cast<int>(b >> 16), p0.a);
    }
    // W = Σ w·a < 2^24 and each C = Σ w·a·c ≤ 65536 · 255 · 255 < 2^32.
    uint32_t wa = 0, r = 0, g = 0, b = 0;
    for (int k = 0; k < 4; ++k) {
        const uint32_t weight = w[k] * p[k].a;
        wa += weight, r += weight * p[k].r, g += weight * p[k].g, b += weight * p[k].b;
    }
    const uint32_t alpha = (wa + 32768) >> 16;
    if (alpha == 0) return CColor(0u);
    // ⌊(2C + W) / 2W⌋ by one reciprocal: its error (below 2^-44) and the 2^-30 added stay
    // within the quotient's distance from the next integer (at least 1 / 2W ≥ 2^-25), so the
    // floor is the exact one.
    const double inverse = 1.0 / (2.0 * wa), lift = 1.0 / 1073741824.0, half = wa;
    const auto channel = [inverse, lift, half](uint32_t c) {
        return static_cast<int>((2.0 * c + half) * inverse + lift);
    };
    return CColor(channel(r), channel(g), channel(b), static_cast<int>(alpha));
}
