/*
 * Computes the expected picture of a transformed blit, one destination pixel at a time. Blit clips
 * the source rectangle and asks InverseOf for the fixed-point map from destination to source. It
 * then sends each clipped-in pixel centre through that map to a nearest, bilinear or area sample.
 * Mean turns several weighted source pixels into one colour, and Floor carries the rounding in
 * both the mapping and the mean. The sample is finally key-tested, tinted and combined with the
 * destination by helpers from reference_blit.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <kestrova/raster/surface.h>

#include "reference_blit.h"

// CSurface::BlitTransformed written plainly from the rule of raster/transform.h: the matrix
// inverted in double and rounded to 32.32, then every destination pixel on its own, its centre
// mapped in 128-bit integers, the sample taken and rounded by the stated formulas.
namespace reference_transform {

using Wide = reference_blit::Wide;

// Destination to source: u = a00·x + a01·y + c0 and v = a10·x + a11·y + c1, each value scaled by
// 2^32. A map that doubles the size has a00 = 2^31, half a source pixel per step.
struct Inverse {
    Wide a00, a01, a10, a11, c0, c1;
};

// The rule's inverse, or false when the map draws nothing.
inline bool InverseOf(const double m[6], Inverse& inv) {
    for (int k = 0; k < 6; ++k)
        if (std::isnan(m[k]) || std::isinf(m[k])) return false;
    const double det = m[0] * m[4] - m[1] * m[3];
    if (det == 0 || std::isinf(det) || std::isnan(det)) return false;
    const double q[4] = {m[4] / det, -m[1] / det, -m[3] / det, m[0] / det};
    double r[4];
    for (int k = 0; k < 4; ++k) {
        // The negated comparison also rejects NaN, which fails every ordering test.
        if (!(std::fabs(q[k]) < std::ldexp(1.0, 24))) return false;
        r[k] = std::nearbyint(std::ldexp(q[k], 32));
    }
    inv.a00 = static_cast<Wide>(r[0]), inv.a01 = static_cast<Wide>(r[1]);
    inv.a10 = static_cast<Wide>(r[2]), inv.a11 = static_cast<Wide>(r[3]);
    // A nonzero det can still round to a singular matrix: a scale of 2^40 has the inverse 2^-40,
    // which becomes 0 in 32.32.
    if (inv.a00 * inv.a11 - inv.a01 * inv.a10 == 0) return false;
    // The offset is built from the rounded entries, so it agrees with the matrix that is really
    // applied.
    const double c0 = -(std::ldexp(r[0], -32) * m[2] + std::ldexp(r[1], -32) * m[5]);
    const double c1 = -(std::ldexp(r[2], -32) * m[2] + std::ldexp(r[3], -32) * m[5]);
    if (!(std::fabs(c0) < std::ldexp(1.0, 60)) || !(std::fabs(c1) < std::ldexp(1.0, 60)))
        return false;
    inv.c0 = static_cast<Wide>(std::nearbyint(std::ldexp(c0, 32)));
    inv.c1 = static_cast<Wide>(std::nearbyint(std::ldexp(c1, 32)));
    return true;
}

// Division truncates towards zero, so negative quotients need the step down: -1 / 4 gives 0, and 0
// > -1 makes it -1.
inline Wide Floor(Wide n, Wide d) {  // d > 0
    Wide q = n / d;
    if (q * d > n) --q;
    return q;
}

constexpr Wide kHalf = Wide{1} << 32;  // half a pixel in units of 2^-33
constexpr Wide kOne = Wide{1} << 33;

// The premultiplied mean: W = Σ w·a, C = Σ w·a·c over weights totalling total.
inline CColor Mean(const CColor* p, const Wide* w, int count, Wide total) {
    Wide W = 0, C[3] = {0, 0, 0};
    for (int k = 0; k < count; ++k) {
        W += w[k] * p[k].a;
        C[0] += w[k] * p[k].a * p[k].r;
        C[1] += w[k] * p[k].a * p[k].g;
        C[2] += w[k] * p[k].a * p[k].b;
    }
    // Rounds W / total with halves upwards. One pixel of alpha 255 among four equal weights gives
    // (510 + 4) / 8, so 64.
    const Wide alpha = Floor(2 * W + total, 2 * total);
    // Also keeps channel from dividing by zero, since W = 0 always gives alpha 0.
    if (alpha == 0) return CColor(0u);
    const auto channel = [W](Wide c) { return static_cast<int>(Floor(2 * c + W, 2 * W)); };
    return CColor(channel(C[0]), channel(C[1]), channel(C[2]), static_cast<int>(alpha));
}

// The destination after BlitTransformed(source, x, y, t, o) of a w × h source onto dest.
inline std::vector<CColor> Blit(const std::vector<CColor>& source, int w, int h,
                                std::vector<CColor> dest, int dw, int dh, int x, int y,
                                const CTransform& t, const CBlit& o,
                                const std::function<bool(int, int)>& inClip) {
    if (o.sw <= 0 || o.sh <= 0 || w <= 0 || h <= 0) return dest;
    // The sum is taken in Wide so that sx + sw cannot overflow int.
    const Wide rx0 = std::max<Wide>(o.sx, 0), rx1 = std::min<Wide>(Wide{o.sx} + o.sw, w);
    const Wide ry0 = std::max<Wide>(o.sy, 0), ry1 = std::min<Wide>(Wide{o.sy} + o.sh, h);
    if (rx0 >= rx1 || ry0 >= ry1) return dest;
    Inverse a{};
    if (!InverseOf(t.m, a)) return dest;
    const Wide W = rx1 - rx0, H = ry1 - ry0;
    // The sampled image's pixel (i, j): transparent outside, or clamped.
    const auto pixel = [&](Wide i, Wide j) {
        if (t.clampEdge) i = std::clamp<Wide>(i, 0, W - 1), j = std::clamp<Wide>(j, 0, H - 1);
        if (i < 0 || j < 0 || i >= W || j >= H) return CColor(0u);
        const Wide u = o.flipX ? rx1 - 1 - i : rx0 + i;
        const Wide v = o.flipY ? ry1 - 1 - j : ry0 + j;
        return source[static_cast<size_t>(v * w + u)];
    };
    CFilter filter = o.keyed ? CFilter::kNearest : t.filter;
    const Wide least = Wide{2} << 32, most = Wide{256} << 32;
    // Area averaging needs an unrotated, unmirrored map stepping 2 to 256 source pixels on both
    // axes. A scale of 0.5 steps 2 and qualifies; 0.6 steps about 1.67 and falls back to bilinear.
    if (filter == CFilter::kArea && !(a.a01 == 0 && a.a10 == 0 && a.a00 >= least && a.a00 <= most &&
                                      a.a11 >= least && a.a11 <= most))
        filter = CFilter::kBilinear;
    for (int dy = 0; dy < dh; ++dy)
        for (int dx = 0; dx < dw; ++dx) {
            if (!inClip(dx, dy)) continue;
            // The centre's sample point relative to R, in units of 2^-33.
            const Wide ox = 2 * (Wide{dx} - x) + 1, oy = 2 * (Wide{dy} - y) + 1;
            // ox counts half pixels, so a 32.32 entry times ox is already in 2^-33 units, while c0
            // must be doubled. Under the identity, dx = x gives ru = 2^32, the middle of source
            // pixel 0.
            const Wide ru = a.a00 * ox + a.a01 * oy + 2 * a.c0 + kOne * (o.sx - rx0);
            const Wide rv = a.a10 * ox + a.a11 * oy + 2 * a.c1 + kOne * (o.sy - ry0);
            if (ru < 0 || rv < 0 || ru >= W * kOne || rv >= H * kOne) continue;
            CColor c;
            if (filter == CFilter::kNearest) {
                c = pixel(Floor(ru, kOne), Floor(rv, kOne));
            } else if (filter == CFilter::kBilinear) {
                // Shifting by half a pixel puts whole numbers on pixel centres. A point at 0.25
                // becomes -0.25, so i = -1 and fx = 192, and pixel 0 gets three quarters of the
                // weight.
                const Wide i = Floor(ru - kHalf, kOne), j = Floor(rv - kHalf, kOne);
                const Wide fx = Floor((ru - kHalf - i * kOne) * 256, kOne);
                const Wide fy = Floor((rv - kHalf - j * kOne) * 256, kOne);
                // An exact hit bypasses Mean, which would clear the colour of a fully transparent
                // pixel.
                if (fx == 0 && fy == 0) {
                    c = pixel(i, j);
                } else {
                    const CColor p[4] = {pixel(i, j), pixel(i + 1, j), pixel(i, j + 1),
                                         pixel(i + 1, j + 1)};
                    const Wide wt[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy,
                                        fx * fy};
                    c = Mean(p, wt, 4, 65536);
                }
            } else {
                // The pixel's square [dx − x, dx + 1 − x) mapped: its edges in units of 2^-33.
                const Wide u0 = ru - a.a00, u1 = ru + a.a00, v0 = rv - a.a11, v1 = rv + a.a11;
                std::vector<CColor> p;
                for (Wide j = Floor(v0, kOne) - 1; j <= Floor(v1, kOne) + 1; ++j)
                    for (Wide i = Floor(u0, kOne) - 1; i <= Floor(u1, kOne) + 1; ++i) {
                        const Wide cu = (2 * i + 1) * kHalf, cv = (2 * j + 1) * kHalf;
                        // Half-open, so a centre on the edge between two neighbouring squares
                        // counts for just one of them.
                        if (cu >= u0 && cu < u1 && cv >= v0 && cv < v1) p.push_back(pixel(i, j));
                    }
                const std::vector<Wide> ones(p.size(), 1);
                c = Mean(p.data(), ones.data(), static_cast<int>(p.size()),
                         static_cast<Wide>(p.size()));
            }
            CColor& d = dest[static_cast<size_t>(dy) * dw + dx];
            // The key is compared with the untinted sample.
            if (o.keyed && c == o.key) continue;
            const CColor tinted = reference_blit::Tint(c, o.tint);
            if (o.keyed) {
                d = tinted;
                continue;
            }
            switch (o.blend) {
                case CBlend::kAlpha: d = reference_blit::Over(tinted, d); break;
                case CBlend::kAdd: d = reference_blit::Plus(tinted, d); break;
                case CBlend::kReplace: d = tinted; break;
            }
        }
    return dest;
}

}  // namespace reference_transform
