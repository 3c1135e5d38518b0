#include "image/exact_channels.h"

#include <cstdint>
#include <cstring>

namespace {

// One bit field of a pixel: where it sits and what each of its values comes to in 8 bits.
struct CField {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    uint8_t scaled[256] = {};

    // False when the mask is not 1 … 8 contiguous bits; a mask of 0 is a field that is not there,
    // whose every pixel gives absent.
    bool Set(uint32_t fieldMask, int absent) {
        mask = fieldMask;
        if (mask == 0) {
            scaled[0] = static_cast<uint8_t>(absent);
            return true;
        }
        shift = __builtin_ctz(mask);
        bits = __builtin_popcount(mask);
        if (bits > 8) return false;
        const uint32_t top = (uint32_t{1} << bits) - 1;
        if (mask >> shift != top) return false;
        for (uint32_t v = 0; v <= top; ++v)
            scaled[v] = static_cast<uint8_t>((2 * 255 * v + top) / (2 * top));
        return true;
    }
    uint32_t Of(uint32_t pixel) const { return scaled[(pixel & mask) >> shift]; }
};

template <int kBytes>
uint32_t PixelAt(const unsigned char* p) {
    if constexpr (kBytes == 2) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    } else if constexpr (kBytes == 4) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    } else if constexpr (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
        return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
    } else {
        return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | uint32_t{p[2]};
    }
}

template <int kBytes>
void Copy(const SDL_Surface* surface, const CField (&fields)[4], CColor* array) {
    for (int y = 0; y < surface->h; ++y) {
        const unsigned char* row =
            static_cast<const unsigned char*>(surface->pixels) + int64_t{y} * surface->pitch;
        CColor* out = array + int64_t{y} * surface->w;
        for (int x = 0; x < surface->w; ++x) {
            const uint32_t p = PixelAt<kBytes>(row + x * kBytes);
            out[x] = CColor(fields[3].Of(p) << 24 | fields[0].Of(p) << 16 | fields[1].Of(p) << 8 |
                            fields[2].Of(p));
        }
    }
}

}  // namespace

bool CopyExactChannels(const SDL_Surface* surface, CColor* array) {
    const SDL_PixelFormat* format = surface->format;
    const int bytes = format->BytesPerPixel;
    if (format->palette || bytes < 2 || bytes > 4) return false;
    CField fields[4];  // red, green, blue, alpha
    if (!fields[0].Set(format->Rmask, 0) || !fields[1].Set(format->Gmask, 0) ||
        !fields[2].Set(format->Bmask, 0) || !fields[3].Set(format->Amask, 255))
        return false;
    bool narrow = false;
    for (const CField& field : fields) narrow = narrow || (field.mask && field.bits < 8);
    if (!narrow) return false;  // 8-bit fields, which SDL's conversion copies as they are
    if (bytes == 2) Copy<2>(surface, fields, array);
    if (bytes == 3) Copy<3>(surface, fields, array);
    if (bytes == 4) Copy<4>(surface, fields, array);
    return true;
}
