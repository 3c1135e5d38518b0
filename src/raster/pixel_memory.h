#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include <kestrova/raster/color.h>

// The pixel arrays of the screen's framebuffer and of images: width × height colours starting
// on a cache line. The one place they are allocated and released; what a failure means is the
// caller's to say (an image answers false, the screen ends the process).

// The boundary every array starts on, in bytes.
inline constexpr size_t kPixelArrayAlignment = 64;

// A new array of width × height colours on a kPixelArrayAlignment boundary, its contents
// unset. Null, never an exception, when width or height is below 1, when the byte count does
// not fit in size_t, or when the memory is not there.
CColor* NewPixels(int width, int height);
// Releases an array from NewPixels; null does nothing.
void DeletePixels(CColor* pixels);

// Whether the arrays a[0 … aCount − 1] and b[0 … bCount − 1] share any memory (a blit onto the
// surface it reads then reads a copy).
inline bool PixelsOverlap(const CColor* a, int64_t aCount, const CColor* b, int64_t bCount) {
    const std::less<const CColor*> before;
    return before(a, b + bCount) && before(b, a + aCount);
}
