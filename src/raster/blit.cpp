#include <algorithm>
#include <cstring>
#include <vector>

#include <kestrova/raster/surface.h>
#include "geometry/integer.h"
#include "raster/pixel_memory.h"
#include "raster/sink.h"

// A blit works out, for every visible destination pixel, which source pixel lands there (the
// placement rule of surface.h), and hands the visible rows to the pixel sink as rows of source
// pixels: each row the source's own memory where a row is a run of it (unscaled, not mirrored
// left to right), else each visible source row once, with how it widens and the destination
// rows it covers. The sink tints them and puts them down under the blit's mode.

namespace {

// Where the source pixels are read: pixel (u, v) is base[(v − oy) · stride + (u − ox)]. Either
// the source surface itself or a copy of the part a blit reads.
struct Source {
    const CColor* base;
    i64 stride;
    i64 ox;
    i64 oy;

    // The index of (0, v) relative to base, so that (u, v) is base[Row(v) + u].
    i64 Row(i64 v) const { return (v - oy) * stride - ox; }
};

// The placement of one blit, all in 64-bit arithmetic: the visible destination box, where the
// source rectangle R starts, and how destination steps map to source steps.
struct Plan {
    i64 rx0, ry0, rx1, ry1;  // R, inside the source
    i64 x0, y0;              // where R's first column and row start (X0, Y0)
    i64 dx0, dy0, dx1, dy1;  // the visible destination box, half-open
    i64 scale;
    bool flipX, flipY;

    // The source column of destination column dx (and row of dy), by the rule.
    i64 U(i64 dx) const {
        const i64 i = (dx - x0) / scale;
        return flipX ? rx1 - 1 - i : rx0 + i;
    }
    i64 V(i64 dy) const {
        const i64 j = (dy - y0) / scale;
        return flipY ? ry1 - 1 - j : ry0 + j;
    }
};

// The visible rows of a scaled or left-right mirrored blit: each source row's visible part
// handed to the sink once, with the destination rows it covers (scale of them, fewer at the
// clip's top and bottom) and how it widens (each pixel scale times, fewer at the clip's left,
// leftwards when mirrored).
void RepeatedRows(const CPixelSink& sink, const Plan& p, const Source& src, CRowWrite write,
                  const CBlit& o) {
    const auto n = static_cast<size_t>(p.dx1 - p.dx0);
    const i64 rowStep = p.flipY ? -src.stride : src.stride;
    const CRepeat repeat{p.scale, (p.dx0 - p.x0) % p.scale, p.flipX ? -1 : 1};
    i64 row = src.Row(p.V(p.dy0)) + p.U(p.dx0);
    i64 rows = p.scale - (p.dy0 - p.y0) % p.scale;  // the rows of the first source row
    for (i64 dy = p.dy0; dy < p.dy1; dy += rows, rows = p.scale, row += rowStep) {
        rows = std::min(rows, p.dy1 - dy);
        sink.RepeatedRowsAt(sink.At(p.dx0, dy), rows, src.base + row, n, repeat, write, o.key,
                            o.tint);
    }
}

// Every visible row, handed to the sink: straight from the source where each row is a run of
// it (scale 1, not mirrored left to right; the plan lies inside the sink's clip), gathered
// otherwise.
void SourceRows(const CPixelSink& sink, const Plan& p, const Source& src, const CBlit& o) {
    const CRowWrite write = RowWriteOf(o);
    sink.MarkRows(p.dy0, p.dy1);
    if (p.scale != 1 || p.flipX) {
        RepeatedRows(sink, p, src, write, o);
        return;
    }
    const i64 n = p.dx1 - p.dx0;
    const i64 rows = p.dy1 - p.dy0;
    const CColor* s = src.base + src.Row(p.V(p.dy0)) + p.U(p.dx0);
    CColor* d = sink.At(p.dx0, p.dy0);
    if (write == CRowWrite::kCopy && n == sink.Stride() && n == src.stride && !p.flipY) {
        // Whole rows on both sides: one block.
        sink.SourceRowAt(d, s, static_cast<size_t>(n * rows), write, o.key, o.tint);
        return;
    }
    const i64 rowStep = p.flipY ? -src.stride : src.stride;
    const i64 stride = sink.Stride();
    for (i64 r = 0; r < rows; ++r, d += stride, s += rowStep)
        sink.SourceRowAt(d, s, static_cast<size_t>(n), write, o.key, o.tint);
}

}  // namespace

void CSurface::Blit(const CSurface& source, int x, int y, CBlit o) {
    const i64 w = source.width, h = source.height;
    if (!pixels || !source.pixels || w <= 0 || h <= 0 || o.sw <= 0 || o.sh <= 0 || o.scale < 1)
        return;
    Plan p{};
    p.rx0 = std::max<i64>(o.sx, 0);
    p.ry0 = std::max<i64>(o.sy, 0);
    p.rx1 = std::min<i64>(i64{o.sx} + o.sw, w);
    p.ry1 = std::min<i64>(i64{o.sy} + o.sh, h);
    if (p.rx0 >= p.rx1 || p.ry0 >= p.ry1) return;
    p.scale = o.scale;
    p.flipX = o.flipX;
    p.flipY = o.flipY;
    // |R.x0 − sx| + R.w ≤ sw < 2^31, so every product and sum here stays below 2^63.
    p.x0 = x + (p.rx0 - o.sx) * p.scale;
    p.y0 = y + (p.ry0 - o.sy) * p.scale;
    const CPixelSink sink(*this, o.blend);
    const CBox& clipBox = sink.Clip();
    p.dx0 = std::max<i64>(p.x0, clipBox.x0);
    p.dy0 = std::max<i64>(p.y0, clipBox.y0);
    p.dx1 = std::min<i64>(p.x0 + (p.rx1 - p.rx0) * p.scale, clipBox.x1);
    p.dy1 = std::min<i64>(p.y0 + (p.ry1 - p.ry0) * p.scale, clipBox.y1);
    if (p.dx0 >= p.dx1 || p.dy0 >= p.dy1) return;

    Source src{source.pixels, w, 0, 0};
    std::vector<CColor> copy;
    if (PixelsOverlap(source.pixels, w * h, pixels, i64{width} * height)) {
        // The source part this blit reads, copied first.
        const i64 ua = p.U(p.dx0), ub = p.U(p.dx1 - 1);
        const i64 va = p.V(p.dy0), vb = p.V(p.dy1 - 1);
        const i64 u0 = std::min(ua, ub), cw = std::max(ua, ub) - u0 + 1;
        const i64 v0 = std::min(va, vb), ch = std::max(va, vb) - v0 + 1;
        copy.resize(static_cast<size_t>(cw * ch));
        for (i64 v = 0; v < ch; ++v)
            std::memcpy(static_cast<void*>(copy.data() + v * cw), source.pixels + (v0 + v) * w + u0,
                        static_cast<size_t>(cw) * sizeof(CColor));
        src = {copy.data(), cw, u0, v0};
    }

    SourceRows(sink, p, src, o);
}
