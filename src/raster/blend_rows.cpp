#include "raster/blend_rows.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KESTROVA_AVX2 1
#include <immintrin.h>
#endif

// The vector kernels work on the four bytes of a pixel alike, in memory order blue, green, red,
// alpha, widened to 16-bit lanes, in which every step below fits:
//
// Alpha, a solid colour (c, a) over d: with n = 255 − a, each colour byte becomes
// Div255(d·n + c·a) and the alpha byte a + Div255(d·n) = Div255(d·n + 255·a) (255·a is a
// multiple of 255, so nothing rounds differently). Div255(x) is (t + (t >> 8)) >> 8 with
// t = x + 128 ≤ 255·255 + 128, and t + (t >> 8) < 2^16.
// Alpha, per-pixel sources: the same sum with the source's own a in each of its lanes (255 in
// place of c in the alpha lane), Div255(x) taken as (x + 128)·257 >> 16, which is the same
// quotient: ⌊(t + t/256)/256⌋ = ⌊(t + ⌊t/256⌋)/256⌋ for an integer t.
// Add: each colour byte gets Div255(c·a) added, saturating (an unsigned saturating byte add);
// the alpha byte gets 0.
// Coverage: the colour's alpha scaled by each coverage byte, Div255(a·k) in a 16-bit lane, makes
// a row of per-pixel sources, which then go as above.
// Tint: each byte becomes Div255(c·t), c·t ≤ 255·255, as above.

namespace {

// ---- The rules, pixel by pixel ----------------------------------------------------------------

namespace scalar {

void SpanAlpha(CColor* d, size_t n, CColor color) {
    for (size_t k = 0; k < n; ++k) d[k] = BlendAlpha(color, d[k]);
}

void SpanAdd(CColor* d, size_t n, CColor color) {
    for (size_t k = 0; k < n; ++k) d[k] = BlendAdd(color, d[k]);
}

void RowKey(CColor* d, const CColor* s, size_t n, CColor key) {
    for (size_t k = 0; k < n; ++k)
        if (s[k] != key) d[k] = s[k];
}

void RowKeyTinted(CColor* d, const CColor* s, const CColor* t, size_t n, CColor key) {
    for (size_t k = 0; k < n; ++k)
        if (s[k] != key) d[k] = t[k];
}

void RowAlpha(CColor* d, const CColor* s, size_t n) {
    for (size_t k = 0; k < n; ++k) d[k] = BlendAlpha(s[k], d[k]);
}

void RowAdd(CColor* d, const CColor* s, size_t n) {
    for (size_t k = 0; k < n; ++k) d[k] = BlendAdd(s[k], d[k]);
}

void CoverReplace(CColor* d, const Uint8* cover, size_t n, CColor color) {
    for (size_t k = 0; k < n; ++k)
        if (cover[k] != 0) d[k] = Covered(color, cover[k]);
}

void CoverAlpha(CColor* d, const Uint8* cover, size_t n, CColor color) {
    for (size_t k = 0; k < n; ++k) d[k] = BlendAlpha(Covered(color, cover[k]), d[k]);
}

void CoverAdd(CColor* d, const Uint8* cover, size_t n, CColor color) {
    for (size_t k = 0; k < n; ++k) d[k] = BlendAdd(Covered(color, cover[k]), d[k]);
}

void RowRepeat(CColor* d, const CColor* s, size_t n, size_t scale, size_t skip, int step) {
    ptrdiff_t at = 0;  // the source pixel s[at] being repeated
    for (size_t k = 0, run = scale - skip; k < n; at += step, run = scale) {
        const size_t end = k + std::min(run, n - k);
        for (; k < end; ++k) d[k] = s[at];
    }
}

void RowTint(CColor* d, const CColor* s, size_t n, CColor tint) {
    for (size_t k = 0; k < n; ++k) d[k] = Tinted(s[k], tint);
}

void RowBilinear(CColor* d, const CColor* const* c, const Uint8* fx, const Uint8* fy, size_t n) {
    for (size_t k = 0; k < n; ++k)
        d[k] = BilinearSample(c[0][k], c[1][k], c[2][k], c[3][k], fx[k], fy[k]);
}

bool RowMixDown(uint16_t* v, const CColor* top, const CColor* bottom, size_t n, uint32_t fy) {
    const uint32_t up = 256 - fy;
    Uint32 all = 0xFFFFFFFFu, any = 0;  // the AND and the OR of every word
    for (size_t k = 0; k < n; ++k) {
        const CColor t = top[k], b = bottom[k];
        v[4 * k + 0] = static_cast<uint16_t>(t.b * up + b.b * fy);
        v[4 * k + 1] = static_cast<uint16_t>(t.g * up + b.g * fy);
        v[4 * k + 2] = static_cast<uint16_t>(t.r * up + b.r * fy);
        v[4 * k + 3] = static_cast<uint16_t>(t.a * up + b.a * fy);
        all &= t.Word() & b.Word(), any |= t.Word() | b.Word();
    }
    return (all >> 24) == (any >> 24) && (any >> 24) != 0;
}

void RowMixAcross(CColor* d, const uint16_t* v, const uint32_t* column, const Uint8* fx, size_t n) {
    for (size_t k = 0; k < n; ++k) {
        const uint16_t* left = v + 4 * size_t{column[k]};
        const uint32_t x1 = fx[k], x0 = 256 - x1;
        Uint8 byte[4];
        for (int c = 0; c < 4; ++c)
            byte[c] = static_cast<Uint8>((left[c] * x0 + left[4 + c] * x1 + 32768) >> 16);
        d[k] = CColor(byte[2], byte[1], byte[0], byte[3]);
    }
}

void RowBilinearWalk(CColor* d, const CSampleWalk& walk, size_t n) {
    uint64_t u = walk.u, v = walk.v;
    for (size_t k = 0; k < n; ++k, u += walk.du, v += walk.dv) {
        const CColor* p = walk.origin + static_cast<ptrdiff_t>(v >> 33) * walk.rowStep +
                          static_cast<ptrdiff_t>(u >> 33) * walk.colStep;
        d[k] = BilinearSample(p[0], p[walk.colStep], p[walk.rowStep],
                              p[walk.rowStep + walk.colStep], (u >> 25) & 255, (v >> 25) & 255);
    }
}

void RowBilinearWalkOver(CColor* d, const CSampleWalk& walk, size_t n) {
    uint64_t u = walk.u, v = walk.v;
    for (size_t k = 0; k < n; ++k, u += walk.du, v += walk.dv) {
        const CColor* p = walk.origin + static_cast<ptrdiff_t>(v >> 33) * walk.rowStep +
                          static_cast<ptrdiff_t>(u >> 33) * walk.colStep;
        d[k] = BlendAlpha(
            BilinearSample(p[0], p[walk.colStep], p[walk.rowStep], p[walk.rowStep + walk.colStep],
                           (u >> 25) & 255, (v >> 25) & 255),
            d[k]);
    }
}

constexpr CBlendKernels kKernels{SpanAlpha,  SpanAdd,      RowKey,          RowKeyTinted,
                                 RowAlpha,   RowAdd,       CoverReplace,    CoverAlpha,
                                 CoverAdd,   RowRepeat,    RowTint,         RowBilinear,
                                 RowMixDown, RowMixAcross, RowBilinearWalk, RowBilinearWalkOver};

}  // namespace scalar

#if defined(__SSE2__)

// ---- Four pixels at a time --------------------------------------------------------------------

namespace sse2 {

// The four 32-bit lanes' coverage bytes at cover, as words 0 … 255.
Uint32 FourBytes(const Uint8* cover) {
    Uint32 w;
    std::memcpy(&w, cover, sizeof w);
    return w;
}

// The addend of a solid colour under kAdd, as a word: Div255(c·a) in each colour byte, 0 in
// the alpha byte.
Uint32 AddendOf(CColor color) {
    const Uint32 a = color.a;
    return CColor(MulDiv255(color.r, a), MulDiv255(color.g, a), MulDiv255(color.b, a), 0).Word();
}

__m128i Load(const CColor* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void Store(CColor* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Each pixel's alpha lane copied into its four 16-bit lanes.
__m128i SpreadAlpha(__m128i lanes) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(lanes, 0xFF), 0xFF);
}

// Div255 of the 16-bit lanes x (x ≤ 255·255 + 127), as (x + 128)·257 >> 16.
__m128i Div255Lanes(__m128i x) {
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Four sources over four destinations, each with its own alpha.
__m128i Over(__m128i src, __m128i dst) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i c = _mm_or_si128(src, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    const auto half = [&](__m128i c16, __m128i s16, __m128i d16) {
        const __m128i a = SpreadAlpha(s16);
        return Div255Lanes(
            _mm_add_epi16(_mm_mullo_epi16(c16, a), _mm_mullo_epi16(d16, _mm_sub_epi16(full, a))));
    };
    const __m128i lo = half(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(src, zero),
                            _mm_unpacklo_epi8(dst, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(src, zero),
                            _mm_unpackhi_epi8(dst, zero));
    return _mm_packus_epi16(lo, hi);
}

// Four sources added to four destinations, each scaled by its own alpha.
__m128i Plus(__m128i src, __m128i dst) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i colours = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);  // not the alpha lanes
    const auto half = [&](__m128i s16) {
        return _mm_and_si128(Div255Lanes(_mm_mullo_epi16(s16, SpreadAlpha(s16))), colours);
    };
    const __m128i lo = half(_mm_unpacklo_epi8(src, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(src, zero));
    return _mm_adds_epu8(dst, _mm_packus_epi16(lo, hi));
}

// The colour (its alpha byte zero in rgb) with alpha Div255(a·k) for four coverage bytes k,
// and which of the four have k = 0.
struct CoveredFour {
    __m128i src;
    __m128i bare;  // all ones in the lanes whose coverage is 0
};

CoveredFour Cover(Uint32 cover, __m128i rgb, __m128i alpha) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i k = _mm_unpacklo_epi16(
        _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(cover)), zero), zero);
    // In 16-bit lanes: the low half of each word is a·k, its high half 0, which Div255 keeps 0.
    const __m128i scaled = Div255Lanes(_mm_mullo_epi16(k, alpha));
    return {_mm_or_si128(rgb, _mm_slli_epi32(scaled, 24)), _mm_cmpeq_epi32(k, zero)};
}

void SpanAlpha(CColor* d, size_t n, CColor color) {
    const Uint32 a = color.a;
    const auto term = [a](Uint32 c) { return static_cast<short>(c * a + 128); };  // < 2^16: wraps
    const __m128i weight = _mm_set1_epi16(static_cast<short>(255 - a));
    const __m128i terms = _mm_set_epi16(term(255), term(color.r), term(color.g), term(color.b),
                                        term(255), term(color.r), term(color.g), term(color.b));
    const __m128i zero = _mm_setzero_si128();
    const auto blend = [&](__m128i d16) {
        const __m128i x = _mm_add_epi16(_mm_mullo_epi16(d16, weight), terms);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
    size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m128i dst = Load(d + k);
        Store(d + k, _mm_packus_epi16(blend(_mm_unpacklo_epi8(dst, zero)),
                                      blend(_mm_unpackhi_epi8(dst, zero))));
    }
    if (k < n) scalar::SpanAlpha(d + k, n - k, color);
}

void SpanAdd(CColor* d, size_t n, CColor color) {
    const __m128i add = _mm_set1_epi32(static_cast<int>(AddendOf(color)));
    size_t k = 0;
    for (; k + 4 <= n; k += 4) Store(d + k, _mm_adds_epu8(Load(d + k), add));
    if (k < n) scalar::SpanAdd(d + k, n - k, color);
}

void RowKey(CColor* d, const CColor* s, size_t n, CColor key) {
    const __m128i keys = _mm_set1_epi32(static_cast<int>(key.Word()));
    size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m128i src = Load(s + k);
        const __m128i skip = _mm_cmpeq_epi32(src, keys);
        Store(d + k, _mm_or_si128(_mm_and_si128(skip, Load(d + k)), _mm_andnot_si128(skip, src)));
    }
    if (k < n) scalar::RowKey(d + k, s + k, n - k, key);
}

void RowKeyTinted(CColor* d, const CColor* s, const CColor* t, size_t n, CColor key) {
    const __m128i keys = _mm_set1_epi32(static_cast<int>(key.Word()));
    size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m128i skip = _mm_cmpeq_epi32(Load(s + k), keys);
        Store(d + k,
              _mm_or_si128(_mm_and_si128(skip, Load(d + k)), _mm_andnot_si128(skip, Load(t + k))));
    }
    if (k < n) scalar::RowKeyTinted(d + k, s + k, t + k, n - k, key);
}

void RowAlpha(CColor* d, const CColor* s, size_t n) {
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m128i src = Load(s + k);
        const __m128i a = _mm_and_si128(src, alpha);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) continue;  // all transparent
        Store(d + k, Over(src, Load(d + k)));
    }
    if (k < n) scalar::RowAlpha(d + k, s + k, n - k);
}

void RowAdd(CColor* d, const CColor* s, size_t n) {
    size_t k = 0;
    for (; k + 4 <= n; k += 4) Store(d + k, Plus(Load(s + k), Load(d + k)));
    if (k < n) scalar::RowAdd(d + k, s + k, n - k);
}

// The colour's channels without alpha, and its alpha in every 16-bit lane.
__m128i RgbOf(CColor color) { return _mm_set1_epi32(static_cast<int>(color.Word() & 0xFFFFFFu)); }
__m128i AlphaOf(CColor color) { return _mm_set1_epi16(static_cast<short>(color.a)); }

void CoverReplace(CColor* d, const Uint8* cover, size_t n, CColor color) {
    const __m128i rgb = RgbOf(color), alpha = AlphaOf(color);
    size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const Uint32 four = FourBytes(cover + k);
        if (four == 0) continue;
        const CoveredFour c = Cover(four, rgb, alpha);
        Store(d + k,
              _mm_or_si128(_mm_and_si128(c.bare, Load(d + k)), _mm_andnot_si128(c.bare, c.src)));
    }
    if (k < n) scalar::CoverReplace(d + k, cover + k, n - k, color);
}

void CoverAlpha(CColor* d, const Uint8* cover, size_t n, CColor color) {
    const __m128i rgb = RgbOf(color), alpha = AlphaOf(color);
    size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const Uint32 four = FourBytes(cover + k);
        if (four == 0) continue;
        Store(d + k, Over(Cover(four, rgb, alpha).src, Load(d + k)));
    }
    if (k < n) scalar::CoverAlpha(d + k, cover + k, n - k, color);
}

void CoverAdd(CColor* d, const Uint8* cover, size_t n, CColor color) {
    const __m128i rgb = RgbOf(color), alpha = AlphaOf(color);
    size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const Uint32 four = FourBytes(cover + k);
        if (four == 0) continue;
        Store(d + k, Plus(Cover(four, rgb, alpha).src, Load(d + k)));
    }
    if (k < n) scalar::CoverAdd(d + k, cover + k, n - k, color);
}

// A pshufd pattern that puts the pixels p0 … p3 of four loaded in order (kForward) or loaded
// backwards (the vector's last lane the first pixel) into lanes 0 … 3.
template <bool kForward>
constexpr int Lanes(int p0, int p1, int p2, int p3) {
    const auto lane = [](int p) { return kForward ? p : 3 - p; };
    return lane(p0) | lane(p1) << 2 | lane(p2) << 4 | lane(p3) << 6;
}

// Whole runs of scale 1, 2 or 3 from d[k] and source pixel at on, four source pixels (4·kScale
// destination pixels) at a time while they fit in n; returns where they stopped.
template <int kScale, bool kForward>
size_t RepeatFours(CColor* d, const CColor* s, size_t n, size_t k, ptrdiff_t& at) {
    constexpr ptrdiff_t kStep = kForward ? 1 : -1;
    for (; k + 4 * kScale <= n; k += 4 * kScale, at += 4 * kStep) {
        const __m128i v = Load(kForward ? s + at : s + at - 3);
        if (kScale == 1) {
            Store(d + k, _mm_shuffle_epi32(v, (Lanes<kForward>(0, 1, 2, 3))));
        } else if (kScale == 2) {
            Store(d + k, _mm_shuffle_epi32(v, (Lanes<kForward>(0, 0, 1, 1))));
            Store(d + k + 4, _mm_shuffle_epi32(v, (Lanes<kForward>(2, 2, 3, 3))));
        } else {
            Store(d + k, _mm_shuffle_epi32(v, (Lanes<kForward>(0, 0, 0, 1))));
            Store(d + k + 4, _mm_shuffle_epi32(v, (Lanes<kForward>(1, 1, 2, 2))));
            Store(d + k + 8, _mm_shuffle_epi32(v, (Lanes<kForward>(2, 3, 3, 3))));
        }
    }
    return k;
}

// count ≥ 4 copies of one pixel: whole vectors, the last one overlapping the one before it.
inline void FillRun(CColor* d, size_t count, __m128i pixel) {
    size_t j = 0;
    for (; j + 4 <= count; j += 4) Store(d + j, pixel);
    if (j < count) Store(d + count - 4, pixel);
}

void RowRepeat(CColor* d, const CColor* s, size_t n, size_t scale, size_t skip, int step) {
    if (scale == 1 && step == 1) {
        std::memcpy(static_cast<void*>(d), s, n * sizeof(CColor));
        return;
    }
    size_t k = 0;
    ptrdiff_t at = 0;
    if (scale >= 4) {  // each run as vectors of its pixel
        for (size_t run = scale - skip; k < n; at += step, run = scale) {
            const size_t count = std::min(run, n - k);
            if (count >= 4)
                FillRun(d + k, count, _mm_set1_epi32(static_cast<int>(s[at].Word())));
            else
                for (size_t j = 0; j < count; ++j) d[k + j] = s[at];
            k += count;
        }
        return;
    }
    if (skip != 0) {  // the first pixel's part of its run
        k = std::min(scale - skip, n);
        for (size_t j = 0; j < k; ++j) d[j] = s[0];
        at = step;
    }
    const bool forward = step == 1;
    switch (scale) {
        case 1: k = RepeatFours<1, false>(d, s, n, k, at); break;
        case 2:
            k = forward ? RepeatFours<2, true>(d, s, n, k, at)
                        : RepeatFours<2, false>(d, s, n, k, at);
            break;
        default:
            k = forward ? RepeatFours<3, true>(d, s, n, k, at)
                        : RepeatFours<3, false>(d, s, n, k, at);
            break;
    }
    if (k < n) scalar::RowRepeat(d + k, s + at, n - k, scale, 0, step);
}

// The tint's channels in the 16-bit lanes of two pixels, in memory order.
__m128i TintLanes(CColor tint) {
    const short b = tint.b, g = tint.g, r = tint.r, a = tint.a;
    return _mm_set_epi16(a, r, g, b, a, r, g, b);
}

void RowTint(CColor* d, const CColor* s, size_t n, CColor tint) {
    const __m128i t = TintLanes(tint);
    const __m128i zero = _mm_setzero_si128();
    size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m128i src = Load(s + k);
        const __m128i lo = Div255Lanes(_mm_mullo_epi16(_mm_unpacklo_epi8(src, zero), t));
        const __m128i hi = Div255Lanes(_mm_mullo_epi16(_mm_unpackhi_epi8(src, zero), t));
        Store(d + k, _mm_packus_epi16(lo, hi));
    }
    if (k < n) scalar::RowTint(d + k, s + k, n - k, tint);
}

// The samples walked in pieces on the stack, each piece blended by the row kernel.
void RowBilinearWalkOver(CColor* d, const CSampleWalk& walk, size_t n) {
    constexpr size_t kPiece = 64;
    alignas(CColor) unsigned char storage[sizeof(CColor) * kPiece];  // left uninitialised
    CColor* const piece = reinterpret_cast<CColor*>(storage);
    CSampleWalk at = walk;
    for (size_t k = 0; k < n; k += kPiece) {
        const size_t m = std::min(kPiece, n - k);
        scalar::RowBilinearWalk(piece, at, m);
        RowAlpha(d + k, piece, m);
        at.u += m * walk.du, at.v += m * walk.dv;
    }
}

constexpr CBlendKernels kKernels{SpanAlpha,
                                 SpanAdd,
                                 RowKey,
                                 RowKeyTinted,
                                 RowAlpha,
                                 RowAdd,
                                 CoverReplace,
                                 CoverAlpha,
                                 CoverAdd,
                                 RowRepeat,
                                 RowTint,
                                 scalar::RowBilinear,
                                 scalar::RowMixDown,
                                 scalar::RowMixAcross,
                                 scalar::RowBilinearWalk,
                                 RowBilinearWalkOver};

}  // namespace sse2

#endif

#if defined(KESTROVA_AVX2)

// ---- Eight pixels at a time, the last seven or fewer through the SSE2 kernels ------------------

namespace avx2 {

#define KESTROVA_TARGET __attribute__((target("avx2")))

KESTROVA_TARGET inline __m256i Load(const CColor* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
KESTROVA_TARGET inline void Store(CColor* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// Each pixel's alpha lane copied into its four 16-bit lanes (within each 128-bit half): one
// byte shuffle, where SSE2 needs two word shuffles.
KESTROVA_TARGET inline __m256i SpreadAlpha(__m256i lanes) {
    const __m256i spread =
        _mm256_setr_epi8(6, -1, 6, -1, 6, -1, 6, -1, 14, -1, 14, -1, 14, -1, 14, -1, 6, -1, 6, -1,
                         6, -1, 6, -1, 14, -1, 14, -1, 14, -1, 14, -1);
    return _mm256_shuffle_epi8(lanes, spread);
}

KESTROVA_TARGET inline __m256i Div255Lanes(__m256i x) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

KESTROVA_TARGET inline __m256i OverHalf(__m256i c16, __m256i s16, __m256i d16) {
    const __m256i a = SpreadAlpha(s16);
    return Div255Lanes(
        _mm256_add_epi16(_mm256_mullo_epi16(c16, a),
                         _mm256_mullo_epi16(d16, _mm256_sub_epi16(_mm256_set1_epi16(255), a))));
}

KESTROVA_TARGET inline __m256i Over(__m256i src, __m256i dst) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c = _mm256_or_si256(src, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
    const __m256i lo = OverHalf(_mm256_unpacklo_epi8(c, zero), _mm256_unpacklo_epi8(src, zero),
                                _mm256_unpacklo_epi8(dst, zero));
    const __m256i hi = OverHalf(_mm256_unpackhi_epi8(c, zero), _mm256_unpackhi_epi8(src, zero),
                                _mm256_unpackhi_epi8(dst, zero));
    return _mm256_packus_epi16(lo, hi);
}

KESTROVA_TARGET inline __m256i PlusHalf(__m256i s16) {
    const __m256i colours =
        _mm256_set_epi16(0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1);
    return _mm256_and_si256(Div255Lanes(_mm256_mullo_epi16(s16, SpreadAlpha(s16))), colours);
}

KESTROVA_TARGET inline __m256i Plus(__m256i src, __m256i dst) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = PlusHalf(_mm256_unpacklo_epi8(src, zero));
    const __m256i hi = PlusHalf(_mm256_unpackhi_epi8(src, zero));
    return _mm256_adds_epu8(dst, _mm256_packus_epi16(lo, hi));
}

// Eight coverage bytes as 32-bit lanes.
KESTROVA_TARGET inline __m256i CoverLanes(uint64_t eight) {
    return _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(eight)));
}

// The colour with alpha Div255(a·k) in each lane of coverage k.
KESTROVA_TARGET inline __m256i Covered8(__m256i k, __m256i rgb, __m256i alpha) {
    return _mm256_or_si256(rgb, _mm256_slli_epi32(Div255Lanes(_mm256_mullo_epi16(k, alpha)), 24));
}

uint64_t EightBytes(const Uint8* cover) {
    uint64_t w;
    std::memcpy(&w, cover, sizeof w);
    return w;
}

KESTROVA_TARGET void SpanAlpha(CColor* d, size_t n, CColor color) {
    const Uint32 a = color.a;
    const auto term = [a](Uint32 c) { return static_cast<short>(c * a + 128); };  // < 2^16: wraps
    const __m256i weight = _mm256_set1_epi16(static_cast<short>(255 - a));
    const short tb = term(color.b), tg = term(color.g), tr = term(color.r), ta = term(255);
    const __m256i terms =
        _mm256_set_epi16(ta, tr, tg, tb, ta, tr, tg, tb, ta, tr, tg, tb, ta, tr, tg, tb);
    const __m256i zero = _mm256_setzero_si256();
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256i dst = Load(d + k);
        __m256i x =
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(dst, zero), weight), terms);
        const __m256i lo = _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
        x = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(dst, zero), weight), terms);
        const __m256i hi = _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
        Store(d + k, _mm256_packus_epi16(lo, hi));
    }
    if (k < n) sse2::SpanAlpha(d + k, n - k, color);
}

KESTROVA_TARGET void SpanAdd(CColor* d, size_t n, CColor color) {
    const __m256i add = _mm256_set1_epi32(static_cast<int>(sse2::AddendOf(color)));
    size_t k = 0;
    for (; k + 8 <= n; k += 8) Store(d + k, _mm256_adds_epu8(Load(d + k), add));
    if (k < n) sse2::SpanAdd(d + k, n - k, color);
}

KESTROVA_TARGET void RowKey(CColor* d, const CColor* s, size_t n, CColor key) {
    const __m256i keys = _mm256_set1_epi32(static_cast<int>(key.Word()));
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256i src = Load(s + k);
        Store(d + k, _mm256_blendv_epi8(src, Load(d + k), _mm256_cmpeq_epi32(src, keys)));
    }
    if (k < n) sse2::RowKey(d + k, s + k, n - k, key);
}

KESTROVA_TARGET void RowKeyTinted(CColor* d, const CColor* s, const CColor* t, size_t n,
                                  CColor key) {
    const __m256i keys = _mm256_set1_epi32(static_cast<int>(key.Word()));
    size_t k = 0;
    for (; k + 8 <= n; k += 8)
        Store(d + k,
              _mm256_blendv_epi8(Load(t + k), Load(d + k), _mm256_cmpeq_epi32(Load(s + k), keys)));
    if (k < n) sse2::RowKeyTinted(d + k, s + k, t + k, n - k, key);
}

KESTROVA_TARGET void RowAlpha(CColor* d, const CColor* s, size_t n) {
    if (n < 8) {
        sse2::RowAlpha(d, s, n);
        return;
    }
    // The last eight blended first, from d as it was, and stored last: the same words where
    // they overlap the blocks before them.
    const __m256i last = Over(Load(s + n - 8), Load(d + n - 8));
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    for (size_t k = 0; k + 8 < n; k += 8) {
        const __m256i src = Load(s + k);
        if (_mm256_testz_si256(src, alpha)) continue;  // all transparent
        Store(d + k, Over(src, Load(d + k)));
    }
    Store(d + n - 8, last);
}

KESTROVA_TARGET void RowAdd(CColor* d, const CColor* s, size_t n) {
    size_t k = 0;
    for (; k + 8 <= n; k += 8) Store(d + k, Plus(Load(s + k), Load(d + k)));
    if (k < n) sse2::RowAdd(d + k, s + k, n - k);
}

KESTROVA_TARGET void CoverReplace(CColor* d, const Uint8* cover, size_t n, CColor color) {
    const __m256i rgb = _mm256_set1_epi32(static_cast<int>(color.Word() & 0xFFFFFFu));
    const __m256i alpha = _mm256_set1_epi16(static_cast<short>(color.a));
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const uint64_t eight = EightBytes(cover + k);
        if (eight == 0) continue;
        const __m256i lanes = CoverLanes(eight);
        const __m256i bare = _mm256_cmpeq_epi32(lanes, _mm256_setzero_si256());
        Store(d + k, _mm256_blendv_epi8(Covered8(lanes, rgb, alpha), Load(d + k), bare));
    }
    if (k < n) sse2::CoverReplace(d + k, cover + k, n - k, color);
}

KESTROVA_TARGET void CoverAlpha(CColor* d, const Uint8* cover, size_t n, CColor color) {
    const __m256i rgb = _mm256_set1_epi32(static_cast<int>(color.Word() & 0xFFFFFFu));
    const __m256i alpha = _mm256_set1_epi16(static_cast<short>(color.a));
    size_t k = 0;
    if (color.a == 255) {  // MulDiv255(255, k) = k: the coverage is the alpha
        for (; k + 8 <= n; k += 8) {
            const uint64_t eight = EightBytes(cover + k);
            if (eight == 0) continue;
            const __m256i src = _mm256_or_si256(rgb, _mm256_slli_epi32(CoverLanes(eight), 24));
            Store(d + k, Over(src, Load(d + k)));
        }
    }
    for (; k + 8 <= n; k += 8) {
        const uint64_t eight = EightBytes(cover + k);
        if (eight == 0) continue;
        Store(d + k, Over(Covered8(CoverLanes(eight), rgb, alpha), Load(d + k)));
    }
    if (k < n) sse2::CoverAlpha(d + k, cover + k, n - k, color);
}

KESTROVA_TARGET void CoverAdd(CColor* d, const Uint8* cover, size_t n, CColor color) {
    const __m256i rgb = _mm256_set1_epi32(static_cast<int>(color.Word() & 0xFFFFFFu));
    const __m256i alpha = _mm256_set1_epi16(static_cast<short>(color.a));
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const uint64_t eight = EightBytes(cover + k);
        if (eight == 0) continue;
        Store(d + k, Plus(Covered8(CoverLanes(eight), rgb, alpha), Load(d + k)));
    }
    if (k < n) sse2::CoverAdd(d + k, cover + k, n - k, color);
}

// For eight source pixels repeated scale ≤ 8 times, the source lane of each lane of the scale
// destination vectors they make: lane[forward][scale][j] for vector j, the pixels loaded in
// order when forward, else backwards (the vector's last lane the first pixel).
struct RepeatLanes {
    int lane[2][9][8][8];
};

constexpr RepeatLanes RepeatLanesTable() {
    RepeatLanes table{};
    for (int scale = 1; scale <= 8; ++scale)
        for (int j = 0; j < scale; ++j)
            for (int l = 0; l < 8; ++l) {
                const int pixel = (8 * j + l) / scale;
                table.lane[1][scale][j][l] = pixel;
                table.lane[0][scale][j][l] = 7 - pixel;
            }
    return table;
}

constexpr RepeatLanes kRepeatLanes = RepeatLanesTable();

// Whole runs of scale ≤ 8 from d[k] and source pixel at on, eight source pixels (8·kScale
// destination pixels) at a time while they fit in n; returns where they stopped.
template <int kScale, bool kForward>
KESTROVA_TARGET size_t RepeatEights(CColor* d, const CColor* s, size_t n, size_t k, ptrdiff_t& at) {
    constexpr ptrdiff_t kStep = kForward ? 1 : -1;
    __m256i lanes[kScale];
    for (int j = 0; j < kScale; ++j)
        lanes[j] = _mm256_loadu_si256(
            reinterpret_cast<const __m256i*>(kRepeatLanes.lane[kForward][kScale][j]));
    for (; k + 8 * kScale <= n; k += 8 * kScale, at += 8 * kStep) {
        const __m256i v = Load(kForward ? s + at : s + at - 7);
        for (int j = 0; j < kScale; ++j)
            Store(d + k + 8 * j, _mm256_permutevar8x32_epi32(v, lanes[j]));
    }
    return k;
}

template <bool kForward>
KESTROVA_TARGET size_t RepeatEightsAt(size_t scale, CColor* d, const CColor* s, size_t n, size_t k,
                                      ptrdiff_t& at) {
    switch (scale) {
        case 1: return RepeatEights<1, kForward>(d, s, n, k, at);
        case 2: return RepeatEights<2, kForward>(d, s, n, k, at);
        case 3: return RepeatEights<3, kForward>(d, s, n, k, at);
        case 4: return RepeatEights<4, kForward>(d, s, n, k, at);
        case 5: return RepeatEights<5, kForward>(d, s, n, k, at);
        case 6: return RepeatEights<6, kForward>(d, s, n, k, at);
        case 7: return RepeatEights<7, kForward>(d, s, n, k, at);
        default: return RepeatEights<8, kForward>(d, s, n, k, at);
    }
}

KESTROVA_TARGET void RowRepeat(CColor* d, const CColor* s, size_t n, size_t scale, size_t skip,
                               int step) {
    if (scale == 1 && step == 1) {
        std::memcpy(static_cast<void*>(d), s, n * sizeof(CColor));
        return;
    }
    size_t k = 0;
    ptrdiff_t at = 0;
    if (scale > 8) {  // each run as vectors of its pixel, the last overlapping the one before
        for (size_t run = scale - skip; k < n; at += step, run = scale) {
            const size_t count = std::min(run, n - k);
            if (count >= 8) {
                const __m256i pixel = _mm256_set1_epi32(static_cast<int>(s[at].Word()));
                size_t j = 0;
                for (; j + 8 <= count; j += 8) Store(d + k + j, pixel);
                if (j < count) Store(d + k + count - 8, pixel);
            } else {
                for (size_t j = 0; j < count; ++j) d[k + j] = s[at];
            }
            k += count;
        }
        return;
    }
    if (skip != 0) {  // the first pixel's part of its run
        k = std::min(scale - skip, n);
        for (size_t j = 0; j < k; ++j) d[j] = s[0];
        at = step;
    }
    k = step == 1 ? RepeatEightsAt<true>(scale, d, s, n, k, at)
                  : RepeatEightsAt<false>(scale, d, s, n, k, at);
    if (k < n) sse2::RowRepeat(d + k, s + at, n - k, scale, 0, step);
}

KESTROVA_TARGET void RowTint(CColor* d, const CColor* s, size_t n, CColor tint) {
    const __m256i t = _mm256_broadcastsi128_si256(sse2::TintLanes(tint));
    const __m256i zero = _mm256_setzero_si256();
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256i src = Load(s + k);
        const __m256i lo = Div255Lanes(_mm256_mullo_epi16(_mm256_unpacklo_epi8(src, zero), t));
        const __m256i hi = Div255Lanes(_mm256_mullo_epi16(_mm256_unpackhi_epi8(src, zero), t));
        Store(d + k, _mm256_packus_epi16(lo, hi));
    }
    if (k < n) sse2::RowTint(d + k, s + k, n - k, tint);
}

// Eight bilinear samples: the weights and the premultiplied sums in 32-bit lanes (every sum
// below 2^32). Each channel's quotient q = ⌊(2C + W) / 2W⌋ (below 256) is first estimated in
// float as ⌊(C / 2)·twice + ¼⌋ with twice ≈ 2 / W: where the alpha is not 0, W ≥ 32768, so the
// halved C's rounding (below 129 in C) moves it by less than 0.004 and the reciprocal's error
// (below 1.5·2^-12 of it) by less than 0.094; it is then q or q − 1, and q when the remainder
// C − W·q (exact in 32 bits: above −W / 2 and below 3W / 2) is at least ⌈W / 2⌉, which is
// above lower = ⌊(W − 1) / 2⌋. Where the alpha is 0 the lanes hold anything (the caller writes
// the zero word there).
KESTROVA_TARGET inline __m256i Quotient(__m256i c, __m256i w, __m256 twice, __m256i lower) {
    const __m256 half = _mm256_cvtepi32_ps(_mm256_srli_epi32(c, 1));
    const __m256i q =
        _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(half, twice), _mm256_set1_ps(0.25f)));
    const __m256i rest = _mm256_sub_epi32(c, _mm256_mullo_epi32(w, q));
    return _mm256_sub_epi32(q, _mm256_cmpgt_epi32(rest, lower));  // rest ≥ ⌈W / 2⌉: one more
}

// Two pixels of each 128-bit half (those unpack takes: kHigh the upper two) of the corners
// mixed across, p·(256 − fx) + q·fx per channel in 16-bit lanes (below 2^16), fx from the
// 32-bit lanes x1.
template <bool kHigh>
KESTROVA_TARGET inline __m256i AcrossLanes(__m256i p, __m256i q, __m256i x1) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i spread =
        kHigh ? _mm256_setr_epi8(8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1, 8, -1,
                                 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1)
              : _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1, 0, -1, 0,
                                 -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1);
    const __m256i f1 = _mm256_shuffle_epi8(x1, spread);
    const __m256i f0 = _mm256_sub_epi16(_mm256_set1_epi16(256), f1);
    const __m256i a = kHigh ? _mm256_unpackhi_epi8(p, zero) : _mm256_unpacklo_epi8(p, zero);
    const __m256i b = kHigh ? _mm256_unpackhi_epi8(q, zero) : _mm256_unpacklo_epi8(q, zero);
    return _mm256_add_epi16(_mm256_mullo_epi16(a, f0), _mm256_mullo_epi16(b, f1));
}

// One pixel's (of each half) rows mixed down: t·(256 − fy) + b·fy + 32768 >> 16 per channel in
// 32-bit lanes, by one signed multiply-add of t − 2^15 and b − 2^15 (which takes 2^15 · 256
// off the sum, put back with the rounding). weights holds (256 − fy) | fy << 16 per pixel.
KESTROVA_TARGET inline __m256i DownLanes(__m256i pairs, __m256i weights) {
    return _mm256_srli_epi32(
        _mm256_add_epi32(_mm256_madd_epi16(pairs, weights), _mm256_set1_epi32((1 << 23) + 32768)),
        16);
}

// The one-alpha sums of eight samples (no centre or alpha 0 rule): 16-bit multiplies across,
// one multiply-add down.
KESTROVA_TARGET inline __m256i OneAlphaLanes(__m256i p0, __m256i p1, __m256i p2, __m256i p3,
                                             __m256i x1, __m256i y1) {
    const __m256i flip = _mm256_set1_epi16(static_cast<short>(0x8000));
    // Pixels 0 1 | 4 5 and 2 3 | 6 7 of the top and bottom rows, less 2^15.
    const __m256i topLo = _mm256_xor_si256(AcrossLanes<false>(p0, p1, x1), flip);
    const __m256i topHi = _mm256_xor_si256(AcrossLanes<true>(p0, p1, x1), flip);
    const __m256i bottomLo = _mm256_xor_si256(AcrossLanes<false>(p2, p3, x1), flip);
    const __m256i bottomHi = _mm256_xor_si256(AcrossLanes<true>(p2, p3, x1), flip);
    const __m256i weights =
        _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(256), y1), _mm256_slli_epi32(y1, 16));
    // Pixel 0 | 4, 1 | 5, 2 | 6, 3 | 7, each channel a 32-bit lane.
    const __m256i s0 =
        DownLanes(_mm256_unpacklo_epi16(topLo, bottomLo), _mm256_shuffle_epi32(weights, 0x00));
    const __m256i s1 =
        DownLanes(_mm256_unpackhi_epi16(topLo, bottomLo), _mm256_shuffle_epi32(weights, 0x55));
    const __m256i s2 =
        DownLanes(_mm256_unpacklo_epi16(topHi, bottomHi), _mm256_shuffle_epi32(weights, 0xAA));
    const __m256i s3 =
        DownLanes(_mm256_unpackhi_epi16(topHi, bottomHi), _mm256_shuffle_epi32(weights, 0xFF));
    // Pixels 0 1 | 4 5 and 2 3 | 6 7 as words, then 0 1 2 3 | 4 5 6 7 as bytes.
    return _mm256_packus_epi16(_mm256_packus_epi32(s0, s1), _mm256_packus_epi32(s2, s3));
}

// Eight samples of the corners first (top left), p1, p2 and p3 at the fractions x1 and y1
// (32-bit lanes).
KESTROVA_TARGET inline __m256i BilinearLanes(__m256i first, __m256i p1, __m256i p2, __m256i p3,
                                             __m256i x1, __m256i y1) {
    const __m256i byte = _mm256_set1_epi32(0xFF), full = _mm256_set1_epi32(256);
    const __m256i x0 = _mm256_sub_epi32(full, x1), y0 = _mm256_sub_epi32(full, y1);
    const __m256i weight[4] = {_mm256_mullo_epi32(x0, y0), _mm256_mullo_epi32(x1, y0),
                               _mm256_mullo_epi32(x0, y1), _mm256_mullo_epi32(x1, y1)};
    __m256i w = _mm256_setzero_si256(), r = w, g = w, b = w;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i centre = _mm256_cmpeq_epi32(_mm256_or_si256(x1, y1), zero);
    const __m256i a0 = _mm256_srli_epi32(first, 24);
    // The alpha bytes where a corner's differ from the first's.
    const __m256i differ =
        _mm256_or_si256(_mm256_xor_si256(first, p1),
                        _mm256_or_si256(_mm256_xor_si256(first, p2), _mm256_xor_si256(first, p3)));
    if (_mm256_testz_si256(differ, _mm256_set1_epi32(static_cast<int>(0xFF000000u)))) {
        // One alpha in each: the premultiplied mean is the plain one, Σ w·c + 32768 >> 16, which
        // is t·(256 − fy) + b·fy + 32768 >> 16 with the rows mixed across, t = p0·(256 − fx) +
        // p1·fx and b likewise (each below 2^16, in 16-bit lanes; alpha comes out as a0).
        const __m256i out = OneAlphaLanes(first, p1, p2, p3, x1, y1);
        return _mm256_blendv_epi8(_mm256_andnot_si256(_mm256_cmpeq_epi32(a0, zero), out), first,
                                  centre);  // alpha 0: the zero word; on a centre: its word
    }
    // Each pixel's red and green bytes as 32-bit lanes.
    const __m256i red =
        _mm256_setr_epi8(2, -1, -1, -1, 6, -1, -1, -1, 10, -1, -1, -1, 14, -1, -1, -1, 2, -1, -1,
                         -1, 6, -1, -1, -1, 10, -1, -1, -1, 14, -1, -1, -1);
    const __m256i green =
        _mm256_setr_epi8(1, -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1, -1, -1, 1, -1, -1, -1,
                         5, -1, -1, -1, 9, -1, -1, -1, 13, -1, -1, -1);
    for (int corner = 0; corner < 4; ++corner) {
        const __m256i p = corner == 0 ? first : corner == 1 ? p1 : corner == 2 ? p2 : p3;
        const __m256i wa = _mm256_mullo_epi32(weight[corner], _mm256_srli_epi32(p, 24));
        w = _mm256_add_epi32(w, wa);
        r = _mm256_add_epi32(r, _mm256_mullo_epi32(wa, _mm256_shuffle_epi8(p, red)));
        g = _mm256_add_epi32(g, _mm256_mullo_epi32(wa, _mm256_shuffle_epi8(p, green)));
        b = _mm256_add_epi32(b, _mm256_mullo_epi32(wa, _mm256_and_si256(p, byte)));
    }
    const __m256i alpha = _mm256_srli_epi32(_mm256_add_epi32(w, _mm256_set1_epi32(32768)), 16);
    const __m256 reciprocal = _mm256_rcp_ps(_mm256_cvtepi32_ps(w));
    const __m256 twice = _mm256_add_ps(reciprocal, reciprocal);
    const __m256i lower = _mm256_srli_epi32(_mm256_sub_epi32(w, _mm256_set1_epi32(1)), 1);
    __m256i out =
        _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(alpha, 24),
                                        _mm256_slli_epi32(Quotient(r, w, twice, lower), 16)),
                        _mm256_or_si256(_mm256_slli_epi32(Quotient(g, w, twice, lower), 8),
                                        Quotient(b, w, twice, lower)));
    out = _mm256_andnot_si256(_mm256_cmpeq_epi32(alpha, zero), out);  // alpha 0: the zero word
    return _mm256_blendv_epi8(out, first, centre);                    // on a centre: its word
}

// Eight samples from c[0 … 3] + k, fx + k and fy + k into d + k.
KESTROVA_TARGET inline void Bilinear8(CColor* d, const CColor* const* c, const Uint8* fx,
                                      const Uint8* fy, size_t k) {
    const __m256i x1 =
        _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(fx + k)));
    const __m256i y1 =
        _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(fy + k)));
    Store(d + k,
          BilinearLanes(Load(c[0] + k), Load(c[1] + k), Load(c[2] + k), Load(c[3] + k), x1, y1));
}

KESTROVA_TARGET void RowBilinear(CColor* d, const CColor* const* c, const Uint8* fx,
                                 const Uint8* fy, size_t n) {
    size_t k = 0;
    for (; k + 8 <= n; k += 8) Bilinear8(d, c, fx, fy, k);
    if (k == n) return;
    // The last one to seven: copied into eight lanes (the rest opaque black), done alike, copied
    // out.
    alignas(32) CColor corners[4][8] = {};
    alignas(32) CColor out[8];
    Uint8 x[8] = {}, y[8] = {};
    const size_t rest = n - k;
    for (int corner = 0; corner < 4; ++corner)
        std::memcpy(static_cast<void*>(corners[corner]), c[corner] + k, rest * sizeof(CColor));
    std::memcpy(x, fx + k, rest);
    std::memcpy(y, fy + k, rest);
    const CColor* const lanes[4] = {corners[0], corners[1], corners[2], corners[3]};
    Bilinear8(out, lanes, x, y, 0);
    std::memcpy(static_cast<void*>(d + k), out, rest * sizeof(CColor));
}

// Two rows mixed down, eight pixels at a time: each byte widened to 16 bits, t·(256 − fy) +
// b·fy below 2^16 (a product's low 16 bits are the product).
KESTROVA_TARGET bool RowMixDown(uint16_t* v, const CColor* top, const CColor* bottom, size_t n,
                                uint32_t fy) {
    const __m256i up = _mm256_set1_epi16(static_cast<short>(256 - fy));
    const __m256i down = _mm256_set1_epi16(static_cast<short>(fy));
    __m256i all = _mm256_set1_epi32(-1), any = _mm256_setzero_si256();
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256i t = Load(top + k), b = Load(bottom + k);
        all = _mm256_and_si256(all, _mm256_and_si256(t, b));
        any = _mm256_or_si256(any, _mm256_or_si256(t, b));
        const __m256i zero = _mm256_setzero_si256();
        // unpack within the 128-bit halves: pixels 0, 1, 4, 5 (low) and 2, 3, 6, 7 (high).
        const __m256i lo =
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(t, zero), up),
                             _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), down));
        const __m256i hi =
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(t, zero), up),
                             _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), down));
        // Pixels 0 1 2 3, then 4 5 6 7.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(v + 4 * k),
                            _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(v + 4 * k + 16),
                            _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    // The eight lanes' alphas folded, then the rest's.
    alignas(32) Uint32 lanesAll[8], lanesAny[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanesAll), all);
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanesAny), any);
    Uint32 wordAll = 0xFFFFFFFFu, wordAny = 0;
    for (int lane = 0; lane < 8; ++lane) wordAll &= lanesAll[lane], wordAny |= lanesAny[lane];
    if (k < n) {
        // The rest's answer alone, then with the lanes' (one alpha, the same one).
        if (!scalar::RowMixDown(v + 4 * k, top + k, bottom + k, n - k, fy)) return false;
        if (k == 0) return true;
        const Uint32 alpha = top[k].a;
        return (wordAll >> 24) == alpha && (wordAny >> 24) == alpha;
    }
    return (wordAll >> 24) == (wordAny >> 24) && (wordAny >> 24) != 0;
}

// Two destination pixels' sums: pixel k's mixed pair (columns i and i + 1, eight 16-bit lanes)
// in one 128-bit half, weighed by (256 − fx, fx) as 32-bit products (low and high halves
// interleaved), the two columns' products added, rounded: four 32-bit channels per half.
KESTROVA_TARGET inline __m256i AcrossTwo(const uint16_t* v, const uint32_t* column, const Uint8* fx,
                                         size_t k) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + 4 * size_t{column[k]}));
    const __m128i b =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + 4 * size_t{column[k + 1]}));
    const __m256i pair = _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1);
    // The two fractions as 16-bit lanes, fx[k] in the low half and fx[k + 1] in the high, then
    // 256 − fx in each half's first four lanes.
    uint16_t two = 0;
    std::memcpy(&two, fx + k, sizeof two);
    const __m256i spread = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1,
                                            1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1);
    const __m256i f = _mm256_shuffle_epi8(_mm256_set1_epi16(static_cast<short>(two)), spread);
    const __m256i weight = _mm256_blend_epi16(_mm256_sub_epi16(_mm256_set1_epi16(256), f), f, 0xF0);
    const __m256i lo = _mm256_mullo_epi16(pair, weight), hi = _mm256_mulhi_epu16(pair, weight);
    const __m256i sum =
        _mm256_add_epi32(_mm256_unpacklo_epi16(lo, hi), _mm256_unpackhi_epi16(lo, hi));
    return _mm256_srli_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(32768)), 16);
}

KESTROVA_TARGET void RowMixAcross(CColor* d, const uint16_t* v, const uint32_t* column,
                                  const Uint8* fx, size_t n) {
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        // Pixels (0 | 1), (2 | 3), (4 | 5), (6 | 7) packed to words: (0 2 | 1 3), (4 6 | 5 7);
        // to bytes: (0 2 4 6 | 1 3 5 7); put in order.
        const __m256i p01 = AcrossTwo(v, column, fx, k), p23 = AcrossTwo(v, column, fx, k + 2);
        const __m256i p45 = AcrossTwo(v, column, fx, k + 4), p67 = AcrossTwo(v, column, fx, k + 6);
        const __m256i bytes =
            _mm256_packus_epi16(_mm256_packus_epi32(p01, p23), _mm256_packus_epi32(p45, p67));
        Store(d + k, _mm256_permutevar8x32_epi32(bytes, order));
    }
    if (k < n) scalar::RowMixAcross(d + k, v, column + k, fx + k, n - k);
}

// The even (lower-addressed) and odd words of a's and b's pairs, a's two then b's two in each
// 128-bit half.
template <int kOdd>
KESTROVA_TARGET inline __m256i PairWords(__m256i a, __m256i b) {
    return _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), kOdd ? 0xDD : 0x88));
}

// The 64-bit words at base + a and base + b (a pair of horizontally adjacent pixels each) side
// by side.
KESTROVA_TARGET inline __m128i TwoPairs(const CColor* base, long long a, long long b) {
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + a)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + b)));
}

// The offsets of four points' pairs (their top-left pixels, less one when the columns run
// leftwards, so the pair's lower address): j · rowStep ± i in 64-bit lanes.
template <bool kLeftwards>
KESTROVA_TARGET inline __m256i PairOffsets(__m256i u, __m256i v, __m256i rowStep) {
    const __m256i i = _mm256_srli_epi64(u, 33);
    return _mm256_add_epi64(_mm256_mul_epi32(_mm256_srli_epi64(v, 33), rowStep),
                            kLeftwards ? _mm256_sub_epi64(_mm256_setzero_si256(), i) : i);
}

// The eight fractions of points 0 … 3 (a) and 4 … 7 (b), 32-bit lanes in order.
KESTROVA_TARGET inline __m256i Fractions(__m256i a, __m256i b) {
    const __m256 low = _mm256_shuffle_ps(_mm256_castsi256_ps(_mm256_srli_epi64(a, 25)),
                                         _mm256_castsi256_ps(_mm256_srli_epi64(b, 25)), 0x88);
    return _mm256_and_si256(_mm256_permute4x64_epi64(_mm256_castps_si256(low), 0xD8),
                            _mm256_set1_epi32(255));
}

// The 64-bit lanes of points 0 … 3 (first) and 4 … 7 (second) from at, stepped by step, and
// eight steps (the next block's): worked out in the lanes (adds wrap as the walk does).
struct CPointLanes {
    __m256i first, second, eight;
};
KESTROVA_TARGET inline CPointLanes PointLanes(uint64_t at, uint64_t step) {
    const __m256i one = _mm256_set1_epi64x(static_cast<long long>(step));
    const __m256i two = _mm256_add_epi64(one, one), four = _mm256_add_epi64(two, two);
    // 0, step, 2·step, 3·step.
    const __m256i ramp = _mm256_add_epi64(_mm256_and_si256(one, _mm256_setr_epi64x(0, -1, 0, -1)),
                                          _mm256_and_si256(two, _mm256_setr_epi64x(0, 0, -1, -1)));
    const __m256i first = _mm256_add_epi64(_mm256_set1_epi64x(static_cast<long long>(at)), ramp);
    return {first, _mm256_add_epi64(first, four), _mm256_add_epi64(four, four)};
}

// The walk eight points at a time, the points in 64-bit lanes (0 … 3 and 4 … 7) stepped by
// 8·du and 8·dv: each point's pair of pixels in its row and the row below gathered as 64-bit
// words, points (0 1 | 4 5) and (2 3 | 6 7) together, split into the lower- and the
// higher-addressed pixels of the pairs (the left and right corners, or right and left when the
// columns run leftwards), then weighed by BilinearLanes. The last block gathers and stores its
// first points only.
// With kOver each block is blended onto d (BlendAlpha) instead of stored, a block of eight
// transparent samples left out.
template <bool kLeftwards, bool kOver>
KESTROVA_TARGET void WalkRow(CColor* d, const CSampleWalk& walk, size_t n) {
    const CPointLanes pointsU = PointLanes(walk.u, walk.du), pointsV = PointLanes(walk.v, walk.dv);
    __m256i u0 = pointsU.first, u1 = pointsU.second, v0 = pointsV.first, v1 = pointsV.second;
    const __m256i eightU = pointsU.eight, eightV = pointsV.eight;
    const __m256i rowStep = _mm256_set1_epi64x(walk.rowStep);
    const CColor* const base = walk.origin + (kLeftwards ? -1 : 0);
    for (size_t k = 0; k < n; k += 8) {
        const __m256i off0 = PairOffsets<kLeftwards>(u0, v0, rowStep);
        const __m256i off1 = PairOffsets<kLeftwards>(u1, v1, rowStep);
        alignas(32) long long at[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(at), off0);
        _mm256_store_si256(reinterpret_cast<__m256i*>(at + 4), off1);
        const size_t m = std::min<size_t>(8, n - k);
        for (size_t l = m; l < 8; ++l) at[l] = at[m - 1];  // past the end: the last point again
        const long long below = walk.rowStep;
        const __m256i topA =
            _mm256_set_m128i(TwoPairs(base, at[4], at[5]), TwoPairs(base, at[0], at[1]));
        const __m256i topB =
            _mm256_set_m128i(TwoPairs(base, at[6], at[7]), TwoPairs(base, at[2], at[3]));
        const __m256i bottomA = _mm256_set_m128i(TwoPairs(base + below, at[4], at[5]),
                                                 TwoPairs(base + below, at[0], at[1]));
        const __m256i bottomB = _mm256_set_m128i(TwoPairs(base + below, at[6], at[7]),
                                                 TwoPairs(base + below, at[2], at[3]));
        const __m256i alphas = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
        if (kOver && _mm256_testz_si256(_mm256_or_si256(_mm256_or_si256(topA, topB),
                                                        _mm256_or_si256(bottomA, bottomB)),
                                        alphas)) {
            // Every corner transparent (the lanes past the end repeat the last point): each
            // sample is the zero word or (on a centre) a word of alpha 0, which leaves d as it is.
            u0 = _mm256_add_epi64(u0, eightU), u1 = _mm256_add_epi64(u1, eightU);
            v0 = _mm256_add_epi64(v0, eightV), v1 = _mm256_add_epi64(v1, eightV);
            continue;
        }
        const __m256i x1 = Fractions(u0, u1), y1 = Fractions(v0, v1);
        const __m256i out = kLeftwards
                                ? BilinearLanes(PairWords<1>(topA, topB), PairWords<0>(topA, topB),
                                                PairWords<1>(bottomA, bottomB),
                                                PairWords<0>(bottomA, bottomB), x1, y1)
                                : BilinearLanes(PairWords<0>(topA, topB), PairWords<1>(topA, topB),
                                                PairWords<0>(bottomA, bottomB),
                                                PairWords<1>(bottomA, bottomB), x1, y1);
        if (kOver) {
            if (m == 8) {
                // Alpha 255 over d gives the sample itself; alpha 0 leaves d.
                if (_mm256_testc_si256(out, alphas))
                    Store(d + k, out);
                else if (!_mm256_testz_si256(out, alphas))
                    Store(d + k, Over(out, Load(d + k)));
            } else {
                // The first m lanes only read and written (masked lanes never fault).
                const __m256i first = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(m)),
                                                         _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
                int* const to = reinterpret_cast<int*>(d + k);
                _mm256_maskstore_epi32(to, first, Over(out, _mm256_maskload_epi32(to, first)));
            }
        } else if (m == 8) {
            Store(d + k, out);
        } else {
            // The first m: four, two and one of them as m's bits say.
            __m128i part = _mm256_castsi256_si128(out);
            CColor* to = d + k;
            if (m & 4) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to), part);
                part = _mm256_extracti128_si256(out, 1), to += 4;
            }
            if (m & 2) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(to), part);
                part = _mm_srli_si128(part, 8), to += 2;
            }
            if (m & 1) *to = CColor(static_cast<Uint32>(_mm_cvtsi128_si32(part)));
        }
        u0 = _mm256_add_epi64(u0, eightU), u1 = _mm256_add_epi64(u1, eightU);
        v0 = _mm256_add_epi64(v0, eightV), v1 = _mm256_add_epi64(v1, eightV);
    }
}

KESTROVA_TARGET void RowBilinearWalk(CColor* d, const CSampleWalk& walk, size_t n) {
    if (walk.colStep < 0)
        WalkRow<true, false>(d, walk, n);
    else
        WalkRow<false, false>(d, walk, n);
}

KESTROVA_TARGET void RowBilinearWalkOver(CColor* d, const CSampleWalk& walk, size_t n) {
    if (walk.colStep < 0)
        WalkRow<true, true>(d, walk, n);
    else
        WalkRow<false, true>(d, walk, n);
}

#undef KESTROVA_TARGET

constexpr CBlendKernels kKernels{SpanAlpha,  SpanAdd,      RowKey,          RowKeyTinted,
                                 RowAlpha,   RowAdd,       CoverReplace,    CoverAlpha,
                                 CoverAdd,   RowRepeat,    RowTint,         RowBilinear,
                                 RowMixDown, RowMixAcross, RowBilinearWalk, RowBilinearWalkOver};

}  // namespace avx2

#endif

}  // namespace

bool BlendLevelRuns(CBlendLevel level) {
    switch (level) {
        case CBlendLevel::kScalar: return true;
        case CBlendLevel::kSse2:
#if defined(__SSE2__)
            return true;
#else
            return false;
#endif
        case CBlendLevel::kAvx2:
#if defined(KESTROVA_AVX2)
            return __builtin_cpu_supports("avx2");
#else
            return false;
#endif
    }
    return false;
}

const CBlendKernels& BlendKernelsOf(CBlendLevel level) {
    if (!BlendLevelRuns(level)) return scalar::kKernels;
    switch (level) {
#if defined(KESTROVA_AVX2)
        case CBlendLevel::kAvx2: return avx2::kKernels;
#endif
#if defined(__SSE2__)
        case CBlendLevel::kSse2: return sse2::kKernels;
#endif
        default: return scalar::kKernels;
    }
}

namespace {

const CBlendKernels& HighestLevelKernels() {
    for (CBlendLevel level : {CBlendLevel::kAvx2, CBlendLevel::kSse2})
        if (BlendLevelRuns(level)) return BlendKernelsOf(level);
    return scalar::kKernels;
}

}  // namespace

// Constant-initialised, so that drawing before the choice (from another file's start-up) is
// exact too, only slower.
const CBlendKernels* gBlendKernels = &scalar::kKernels;

namespace {

const bool gBlendKernelsChosen = (gBlendKernels = &HighestLevelKernels(), true);

}  // namespace
