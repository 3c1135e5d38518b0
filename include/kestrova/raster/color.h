#pragma once

#include <SDL_endian.h>
#include <SDL_stdinc.h>

// The toolkit hands its pixel array to SDL as SDL_PIXELFORMAT_ARGB8888 without conversion,
// which matches the byte order below only on little-endian machines.
static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "Kestrova needs a little-endian machine");

// One 32-bit colour. In memory its bytes are blue, green, red, alpha, in that order: read as a
// little-endian 32-bit word it is 0xAARRGGBB, the layout of SDL_PIXELFORMAT_ARGB8888.
class CColor {
public:
    Uint8 b;
    Uint8 g;
    Uint8 r;
    Uint8 a;

    // Opaque black: red 0, green 0, blue 0, alpha 255.
    constexpr CColor() : b(0), g(0), r(0), a(255) {}

    // From channels in the order red, green, blue, alpha; each keeps its low eight bits.
    constexpr CColor(int red, int green, int blue, int alpha)
        : b(static_cast<Uint8>(blue)),
          g(static_cast<Uint8>(green)),
          r(static_cast<Uint8>(red)),
          a(static_cast<Uint8>(alpha)) {}

    // Opaque, from red, green and blue: CColor(red, green, blue, 255).
    constexpr CColor(int red, int green, int blue) : CColor(red, green, blue, 255) {}

    // From a word 0xAARRGGBB, stored whole.
    explicit constexpr CColor(Uint32 argb)
        : b(static_cast<Uint8>(argb)),
          g(static_cast<Uint8>(argb >> 8)),
          r(static_cast<Uint8>(argb >> 16)),
          a(static_cast<Uint8>(argb >> 24)) {}

    // The colour as the word 0xAARRGGBB.
    constexpr Uint32 Word() const {
        return Uint32{a} << 24 | Uint32{r} << 16 | Uint32{g} << 8 | Uint32{b};
    }

    // This colour with its alpha replaced by the low eight bits of alpha, red, green and blue
    // unchanged: kRed.WithAlpha(128) is CColor(255, 0, 0, 128).
    constexpr CColor WithAlpha(int alpha) const { return CColor(r, g, b, alpha); }

    constexpr bool operator==(CColor o) const { return Word() == o.Word(); }
    constexpr bool operator!=(CColor o) const { return !(*this == o); }
};

static_assert(sizeof(CColor) == 4, "a CColor is exactly one 32-bit pixel");
