#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include <kestrova/raster/surface.h>

// CSurface::Blit written plainly from its rule: destination pixel by destination pixel, in
// 128-bit arithmetic, with the rounding written as floor((2·x + 255) / 510), not Div255.
namespace reference_blit {

__extension__ using Wide = __int128;

// x / 255 to the nearest integer (x / 255 is never an exact half: 255 is odd).
inline int Round255(long long x) { return static_cast<int>((2 * x + 255) / 510); }

inline CColor Tint(CColor c, CColor t) {
    return CColor(Round255(c.r * t.r), Round255(c.g * t.g), Round255(c.b * t.b),
                  Round255(c.a * t.a));
}

inline CColor Over(CColor c, CColor d) {
    const int a = c.a;
    const auto mix = [a](int s, int t) { return Round255(s * a + t * (255 - a)); };
    return CColor(mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), a + Round255(d.a * (255 - a)));
}

inline CColor Plus(CColor c, CColor d) {
    const auto add = [&c](int s, int t) { return std::min(255, t + Round255(s * c.a)); };
    return CColor(add(c.r, d.r), add(c.g, d.g), add(c.b, d.b), d.a);
}

// The destination after the blit of source (w × h colours, row-major) at (x, y) with options,
// onto dest (dw × dh), writing only where inClip(dx, dy) holds.
inline std::vector<CColor> Blit(const std::vector<CColor>& source, int w, int h,
                                std::vector<CColor> dest, int dw, int dh, int x, int y,
                                const CBlit& o, const std::function<bool(int, int)>& inClip) {
    if (o.sw <= 0 || o.sh <= 0 || o.scale < 1 || w <= 0 || h <= 0) return dest;
    const Wide rx0 = std::max<Wide>(o.sx, 0), rx1 = std::min<Wide>(Wide{o.sx} + o.sw, w);
    const Wide ry0 = std::max<Wide>(o.sy, 0), ry1 = std::min<Wide>(Wide{o.sy} + o.sh, h);
    if (rx0 >= rx1 || ry0 >= ry1) return dest;
    const Wide s = o.scale;
    const Wide x0 = x + (rx0 - o.sx) * s, y0 = y + (ry0 - o.sy) * s;
    const Wide x1 = x0 + (rx1 - rx0) * s, y1 = y0 + (ry1 - ry0) * s;
    for (int dy = 0; dy < dh; ++dy)
        for (int dx = 0; dx < dw; ++dx) {
            if (!inClip(dx, dy) || dx < x0 || dx >= x1 || dy < y0 || dy >= y1) continue;
            const Wide i = (dx - x0) / s, j = (dy - y0) / s;
            const Wide u = o.flipX ? rx1 - 1 - i : rx0 + i;
            const Wide v = o.flipY ? ry1 - 1 - j : ry0 + j;
            const CColor c = source[static_cast<size_t>(v * w + u)];
            CColor& d = dest[static_cast<size_t>(dy) * dw + dx];
            if (o.keyed && c == o.key) continue;
            const CColor t = Tint(c, o.tint);
            if (o.keyed) {
                d = t;
                continue;
            }
            switch (o.blend) {
                case CBlend::kAlpha: d = Over(t, d); break;
                case CBlend::kAdd: d = Plus(t, d); break;
                case CBlend::kReplace: d = t; break;
            }
        }
    return dest;
}

}  // namespace reference_blit
