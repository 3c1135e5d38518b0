#include "raster/span.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Both blends work on the four bytes of a pixel alike, in memory order blue, green, red, alpha.
//
// kAlpha: with n = 255 − a, each colour byte d becomes Div255(d·n + c·a) and the alpha byte
// a + Div255(d·n) = Div255(d·n + 255·a) (255·a is a multiple of 255, so nothing rounds
// differently). Div255(x) is (t + (t >> 8)) >> 8 with t = x + 128, and t ≤ 255·255 + 128 and
// t + (t >> 8) < 2^16: every step fits a 16-bit lane, eight of them to an SSE2 register.
// kAdd: each colour byte gets Div255(c·a) added, saturating; the alpha byte gets 0.

namespace {

// What a colour under kAlpha or kAdd puts on each byte of a pixel.
struct Terms {
    Uint32 weight;    // kAlpha: n, the weight of the destination
    Uint32 term[4];   // kAlpha: the rest of t (c·a + 128, or 255·a + 128); kAdd: the addend
};

Terms TermsOf(CColor color, CInk ink) {
    const Uint32 a = color.a;
    const Uint32 channels[4] = {color.b, color.g, color.r, 255};
    Terms t{255 - a, {}};
    for (int i = 0; i < 4; ++i)
        t.term[i] = ink == CInk::kAlpha ? channels[i] * a + 128 : Div255(channels[i] * a);
    if (ink == CInk::kAdd) t.term[3] = 0;
    return t;
}

// The bytes bytes[0 … 4·count − 1] blended one at a time.
void AlphaBytes(Uint8* bytes, size_t count, const Terms& t) {
    for (size_t i = 0; i < 4 * count; ++i) {
        const Uint32 x = bytes[i] * t.weight + t.term[i % 4];
        bytes[i] = static_cast<Uint8>((x + (x >> 8)) >> 8);
    }
}

void AddBytes(Uint8* bytes, size_t count, const Terms& t) {
    for (size_t i = 0; i < 4 * count; ++i) {
        bytes[i] = static_cast<Uint8>(AddSaturating(t.term[i % 4], bytes[i]));
    }
}

// CColor is four bytes (checked in color.h), which may be read and written as such.
Uint8* BytesOf(CColor* pixels) { return reinterpret_cast<Uint8*>(pixels); }

#if defined(__SSE2__)

// The same in blocks of four pixels; returns how many pixels it did (the rest is left over).
size_t AlphaBlocks(CColor* pixels, size_t count, const Terms& t) {
    const auto lane = [&t](int i) { return static_cast<short>(t.term[i]); };  // < 2^16: wraps
    const __m128i weight = _mm_set1_epi16(static_cast<short>(t.weight));
    const __m128i term = _mm_set_epi16(lane(3), lane(2), lane(1), lane(0), lane(3), lane(2),
                                       lane(1), lane(0));
    const __m128i zero = _mm_setzero_si128();
    const auto blend = [&](__m128i d) {
        const __m128i x = _mm_add_epi16(_mm_mullo_epi16(d, weight), term);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        auto* block = reinterpret_cast<__m128i*>(pixels + i);
        const __m128i d = _mm_loadu_si128(block);
        const __m128i low = blend(_mm_unpacklo_epi8(d, zero));
        const __m128i high = blend(_mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(block, _mm_packus_epi16(low, high));
    }
    return i;
}

size_t AddBlocks(CColor* pixels, size_t count, const Terms& t) {
    const CColor addend(static_cast<int>(t.term[2]), static_cast<int>(t.term[1]),
                        static_cast<int>(t.term[0]), 0);
    const __m128i add = _mm_set1_epi32(static_cast<int>(addend.Word()));
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        auto* block = reinterpret_cast<__m128i*>(pixels + i);
        _mm_storeu_si128(block, _mm_adds_epu8(_mm_loadu_si128(block), add));
    }
    return i;
}

#else

size_t AlphaBlocks(CColor*, size_t, const Terms&) { return 0; }
size_t AddBlocks(CColor*, size_t, const Terms&) { return 0; }

#endif

}  // namespace

void BlendSpan(CColor* pixels, size_t count, CColor color, CInk ink) {
    const Terms t = TermsOf(color, ink);
    if (ink == CInk::kAlpha) {
        const size_t done = AlphaBlocks(pixels, count, t);
        AlphaBytes(BytesOf(pixels + done), count - done, t);
    } else if (ink == CInk::kAdd) {
        const size_t done = AddBlocks(pixels, count, t);
        AddBytes(BytesOf(pixels + done), count - done, t);
    }
}

void BlendSpanPortable(CColor* pixels, size_t count, CColor color, CInk ink) {
    const Terms t = TermsOf(color, ink);
    if (ink == CInk::kAlpha) AlphaBytes(BytesOf(pixels), count, t);
    if (ink == CInk::kAdd) AddBytes(BytesOf(pixels), count, t);
}
