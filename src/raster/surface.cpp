/*
 * Keeps a surface's clip and blend mode and accesses its pixels; the clip is stored regardless of
 * surface size and cut to it in ClipBox.
 */
#include <kestrova/raster/surface.h>

#include <algorithm>
#include <cstdint>

#include "raster/fill.h"
#include "raster/sink.h"

namespace {

// v clamped to 0 … INT_MAX.
int ClampToIndex(i64 v) { return static_cast<int>(std::clamp<i64>(v, 0, INT_MAX)); }

}  // namespace

void CSurface::SetClip(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) {
        clip = {0, 0, 0, 0};
        return;
    }
    // Summed in 64 bits so x + w cannot overflow; x = -5, w = 20 keeps columns 0 to 14.
    clip = {ClampToIndex(x), ClampToIndex(y), ClampToIndex(i64{x} + w), ClampToIndex(i64{y} + h)};
}

void CSurface::ResetClip() { clip = {0, 0, INT_MAX, INT_MAX}; }

CBox CSurface::ClipBox() const {
    const int w = std::max(width, 0);
    const int h = std::max(height, 0);
    // A clip beyond the right edge comes out empty: 120 to 150 on width 100 gives 100 to 100.
    return {std::min(clip.x0, w), std::min(clip.y0, h), std::min(clip.x1, w), std::min(clip.y1, h)};
}

void CSurface::SetBlend(CBlend mode) { blend = mode; }

void CSurface::Clear(CColor color) {
    if (!pixels || width <= 0 || height <= 0) return;
    // Fills the whole buffer, whatever the clip and blend mode.
    FillWords(pixels, static_cast<size_t>(width) * static_cast<size_t>(height), color);
    CPixelSink::MarkRows(*this, 0, height);
}

int CSurface::Index(int x, int y) const {
    const long long index = static_cast<long long>(x) + static_cast<long long>(y) * width;
    return static_cast<int>(static_cast<unsigned int>(index));
}

void CSurface::SetPixel(int x, int y, CColor color) {
    const CPixelSink sink(*this);
    sink.Pixel(x, y, color, sink.WriteOf(color));
}

CColor CSurface::GetPixel(int x, int y) const {
    // Bounded by the surface, not the clip, so clipped-out pixels still read.
    if (pixels && x >= 0 && y >= 0 && x < width && y < height) return pixels[Index(x, y)];
    return kOutside;
}
