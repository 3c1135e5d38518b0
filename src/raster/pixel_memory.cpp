/*
 * Obtains raw pixel storage from the aligned operator new and releases it with the same alignment,
 * as the language requires of the pair.
 */
#include "raster/pixel_memory.h"

#include <cstdint>
#include <new>

namespace {

constexpr std::align_val_t kAlignment{kPixelArrayAlignment};

}  // namespace

CColor* NewPixels(int width, int height) {
    if (width < 1 || height < 1) return nullptr;
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    // Dividing, with h at least 1 here, tests the byte count without overflowing.
    if (w > SIZE_MAX / sizeof(CColor) / h) return nullptr;
    return static_cast<CColor*>(::operator new(w* h * sizeof(CColor), kAlignment, std::nothrow));
}

void DeletePixels(CColor* pixels) {
    if (pixels) ::operator delete(pixels, kAlignment);
}
