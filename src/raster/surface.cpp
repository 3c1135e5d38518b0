#include <kestrova/raster/surface.h>

#include <algorithm>
#include <cstdint>

#include "raster/fill.h"
#include "raster/span.h"

namespace {

// v clamped to 0 … INT_MAX.
int ClampToIndex(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, INT_MAX)); }

}  // namespace

void CSurface::SetClip(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) {
        clip = {0, 0, 0, 0};
        return;
    }
    clip = {ClampToIndex(x), ClampToIndex(y), ClampToIndex(int64_t{x} + w),
            ClampToIndex(int64_t{y} + h)};
}

void CSurface::ResetClip() { clip = {0, 0, INT_MAX, INT_MAX}; }

CBox CSurface::ClipBox() const {
    const int w = std::max(width, 0);
    const int h = std::max(height, 0);
    return {std::min(clip.x0, w), std::min(clip.y0, h), std::min(clip.x1, w),
            std::min(clip.y1, h)};
}

void CSurface::SetBlend(CBlend mode) { blend = mode; }

void CSurface::Clear(CColor color) {
    if (pixels && width > 0 && height > 0)
        FillWords(pixels, static_cast<size_t>(width) * static_cast<size_t>(height), color);
}

int CSurface::Index(int x, int y) const {
    const long long index = static_cast<long long>(x) + static_cast<long long>(y) * width;
    return static_cast<int>(static_cast<unsigned int>(index));
}

void CSurface::SetPixel(int x, int y, CColor color) {
    if (pixels && ClipBox().Contains(x, y)) WritePixel(pixels + Index(x, y), color, InkOf(blend, color));
}

CColor CSurface::GetPixel(int x, int y) const {
    if (pixels && x >= 0 && y >= 0 && x < width && y < height) return pixels[Index(x, y)];
    return kOutside;
}
