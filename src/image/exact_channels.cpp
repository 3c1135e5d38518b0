#include "image/exact_channels.h"

#include <cstdint>
#include <cstring>

namespace {

// One bit field of a pixel: where it sits and what each of its values comes to in 8 bits.
struct CField {
    int shift = 0;
    bool present = false;
    uint8_t scaled[256] = {};

    // False when mask is not 1 … 8 contiguous bits; a mask of 0 is a field that is not there.
    bool Set(uint32_t mask) {
        if (mask == 0) return true;
        shift = __builtin_ctz(mask);
        const int bits = __builtin_popcount(mask);
        if (bits > 8 || mask >> shift != (uint32_t{1} << bits) - 1) return false;
        const uint32_t top = (uint32_t{1} << bits) - 1;
        for (uint32_t v = 0; v <= top; ++v)
            scaled[v] = static_cast<uint8_t>((2 * 255 * v + top) / (2 * top));
        present = true;
        return true;
    }
    int Of(uint32_t pixel, uint32_t mask, int absent) const {
        return present ? scaled[(pixel & mask) >> shift] : absent;
    }
};

uint32_t PixelAt(const unsigned char* p, int bytes) {
    if (bytes == 2) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    if (bytes == 4) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
#else
    return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | uint32_t{p[2]};
#endif
}

}  // namespace

bool CopyExactChannels(const SDL_Surface* surface, CColor* array) {
    const SDL_PixelFormat* format = surface->format;
    const int bytes = format->BytesPerPixel;
    if (format->palette || bytes < 2 || bytes > 4) return false;
    CField red, green, blue, alpha;
    if (!red.Set(format->Rmask) || !green.Set(format->Gmask) || !blue.Set(format->Bmask) ||
        !alpha.Set(format->Amask))
        return false;
    for (int y = 0; y < surface->h; ++y) {
        const unsigned char* row =
            static_cast<const unsigned char*>(surface->pixels) + int64_t{y} * surface->pitch;
        CColor* out = array + int64_t{y} * surface->w;
        for (int x = 0; x < surface->w; ++x) {
            const uint32_t p = PixelAt(row + x * bytes, bytes);
            out[x] = CColor(red.Of(p, format->Rmask, 0), green.Of(p, format->Gmask, 0),
                            blue.Of(p, format->Bmask, 0), alpha.Of(p, format->Amask, 255));
        }
    }
    return true;
}
