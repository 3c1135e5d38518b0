#pragma once

#include <cstring>

#include <kestrova/raster/color.h>

// The images of the memory test: 8192 × 8192, 256 MiB of pixels, every channel changing.
namespace large_images {

inline constexpr int kSide = 8192;

// The PNG's: its rows of 2048 pixels repeat every 256, so zlib keeps the file some 24 MB.
inline CColor PngPixel(int x, int y) {
    return CColor(x & 255, y & 255, (y >> 8) | (x >> 11) << 5, (3 * x + y) & 255);
}

// The QOI's: each pixel differs from the one before by small steps, a chunk of one byte.
inline CColor QoiPixel(int x, int y) { return CColor(x & 255, y & 255, x >> 5, 255 - (y >> 5)); }

// The pixels of "png" or "qoi"; null for another name.
inline CColor (*PixelsOf(const char* name))(int, int) {
    if (std::strcmp(name, "png") == 0) return PngPixel;
    if (std::strcmp(name, "qoi") == 0) return QoiPixel;
    return nullptr;
}

}  // namespace large_images
