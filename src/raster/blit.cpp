#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include <kestrova/raster/surface.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KESTROVA_AVX2 1
#include <immintrin.h>
#endif

namespace {

// Where the source pixels are read: pixel (u, v) is base[(v − oy) · stride + (u − ox)]. Either
// the source surface itself or a copy of the part a blit reads.
struct Source {
    const CColor* base;
    int64_t stride;
    int64_t ox;
    int64_t oy;

    // The index of (0, v) relative to base, so that (u, v) is base[Row(v) + u].
    int64_t Row(int64_t v) const { return (v - oy) * stride - ox; }
};

CColor Tinted(CColor c, CColor t) {
    return CColor(MulDiv255(c.r, t.r), MulDiv255(c.g, t.g), MulDiv255(c.b, t.b),
                  MulDiv255(c.a, t.a));
}

// One destination pixel d from the source pixel c, for each mode; kTint says whether the tint
// is applied (a white tint changes nothing and is left out).
template <CBlitMode kMode, bool kTint>
struct Put {
    CColor key;
    CColor tint;

    CColor operator()(CColor c, CColor d) const {
        if (kMode == CBlitMode::kKey && c == key) return d;
        if (kTint) c = Tinted(c, tint);
        switch (kMode) {
            case CBlitMode::kAlpha: return BlendAlpha(c, d);
            case CBlitMode::kAdd: return BlendAdd(c, d);
            default: return c;
        }
    }
};

Uint32 Load(const CColor* p) {
    Uint32 w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

void Store(CColor* p, Uint32 w) { std::memcpy(static_cast<void*>(p), &w, sizeof w); }

#if defined(KESTROVA_AVX2)
// Whether this processor runs AVX2, asked once.
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// KeyRow's and AlphaRow's first pixels eight at a time; they return how many they did.
__attribute__((target("avx2"))) int64_t KeyRow8(CColor* d, const CColor* s, int64_t n, Uint32 key) {
    const __m256i keys = _mm256_set1_epi32(static_cast<int>(key));
    int64_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + k));
        const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + k));
        const __m256i skip = _mm256_cmpeq_epi32(src, keys);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + k), _mm256_blendv_epi8(src, dst, skip));
    }
    return k;
}

// Sixteen channels c (255 in alpha lanes) over d with weights a, exactly as AlphaRow's SSE2
// form below.
__attribute__((target("avx2"))) inline __m256i Blend16(__m256i c, __m256i a, __m256i d) {
    const __m256i sum = _mm256_add_epi16(
        _mm256_mullo_epi16(c, a), _mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), a)));
    return _mm256_mulhi_epu16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

__attribute__((target("avx2"))) int64_t AlphaRow8(CColor* d, const CColor* s, int64_t n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    // Each pixel's alpha into the four 16-bit lanes of its channels.
    const __m256i spread = _mm256_setr_epi8(6, -1, 6, -1, 6, -1, 6, -1, 14, -1, 14, -1, 14, -1, 14, -1,
                                            6, -1, 6, -1, 6, -1, 6, -1, 14, -1, 14, -1, 14, -1, 14, -1);
    int64_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + k));
        if (_mm256_testz_si256(src, alpha)) continue;  // all transparent
        const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + k));
        const __m256i c = _mm256_or_si256(src, alpha);
        const __m256i lo = Blend16(_mm256_unpacklo_epi8(c, zero),
                                   _mm256_shuffle_epi8(_mm256_unpacklo_epi8(src, zero), spread),
                                   _mm256_unpacklo_epi8(dst, zero));
        const __m256i hi = Blend16(_mm256_unpackhi_epi8(c, zero),
                                   _mm256_shuffle_epi8(_mm256_unpackhi_epi8(src, zero), spread),
                                   _mm256_unpackhi_epi8(dst, zero));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + k), _mm256_packus_epi16(lo, hi));
    }
    return k;
}
#endif

// d[k] = s[k] where s[k] differs from key, for k < n.
void KeyRow(CColor* d, const CColor* s, int64_t n, Uint32 key) {
    int64_t k = 0;
#if defined(KESTROVA_AVX2)
    if (HasAvx2()) k = KeyRow8(d, s, n, key);
#endif
#if defined(__SSE2__)
    const __m128i keys = _mm_set1_epi32(static_cast<int>(key));
    for (; k + 4 <= n; k += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + k));
        const __m128i skip = _mm_cmpeq_epi32(src, keys);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k),
                         _mm_or_si128(_mm_and_si128(skip, dst), _mm_andnot_si128(skip, src)));
    }
#endif
    for (; k < n; ++k) {
        const Uint32 c = Load(s + k);
        if (c != key) Store(d + k, c);
    }
}

// d[k] = BlendAlpha(s[k], d[k]) for k < n, exactly.
void AlphaRow(CColor* d, const CColor* s, int64_t n) {
    int64_t k = 0;
#if defined(KESTROVA_AVX2)
    if (HasAvx2()) k = AlphaRow8(d, s, n);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i full = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(128);
    const __m128i by257 = _mm_set1_epi16(257);
    // Two pixels in 16-bit lanes: (c·a + d·(255 − a) + 128) · 257 >> 16 is Div255's exact
    // quotient. The alpha lane takes 255 for c, which makes it a + Div255(d.a · (255 − a)).
    const auto blend = [&](__m128i c, __m128i a, __m128i dst) {
        const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(c, a),
                                          _mm_mullo_epi16(dst, _mm_sub_epi16(full, a)));
        return _mm_mulhi_epu16(_mm_add_epi16(sum, half), by257);
    };
    const auto spread = [](__m128i pixels) {  // each pixel's alpha into its four lanes
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels, 0xFF), 0xFF);
    };
    for (; k + 4 <= n; k += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
        const __m128i a = _mm_and_si128(src, alpha);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) continue;
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + k));
        const __m128i c = _mm_or_si128(src, alpha);
        const __m128i lo = blend(_mm_unpacklo_epi8(c, zero), spread(_mm_unpacklo_epi8(src, zero)),
                                 _mm_unpacklo_epi8(dst, zero));
        const __m128i hi = blend(_mm_unpackhi_epi8(c, zero), spread(_mm_unpackhi_epi8(src, zero)),
                                 _mm_unpackhi_epi8(dst, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; k < n; ++k) {
        const CColor c = s[k];
        if (c.a == 255)
            d[k] = c;
        else if (c.a != 0)
            d[k] = BlendAlpha(c, d[k]);
    }
}

// The placement of one blit, all in 64-bit arithmetic: the visible destination box, where the
// source rectangle R starts, and how destination steps map to source steps.
struct Plan {
    int64_t rx0, ry0, rx1, ry1;  // R, inside the source
    int64_t x0, y0;              // where R's first column and row start (X0, Y0)
    int64_t dx0, dy0, dx1, dy1;  // the visible destination box, half-open
    int64_t scale;
    bool flipX, flipY;

    // The source column of destination column dx (and row of dy), by the rule.
    int64_t U(int64_t dx) const {
        const int64_t i = (dx - x0) / scale;
        return flipX ? rx1 - 1 - i : rx0 + i;
    }
    int64_t V(int64_t dy) const {
        const int64_t j = (dy - y0) / scale;
        return flipY ? ry1 - 1 - j : ry0 + j;
    }
};

// Every visible row, each pixel put down by put.
template <class PutPixel>
void Rows(CColor* pixels, int64_t width, const Plan& p, const Source& src, PutPixel put) {
    const int64_t n = p.dx1 - p.dx0;
    const int64_t step = p.flipX ? -1 : 1;
    const int64_t first = p.scale - (p.dx0 - p.x0) % p.scale;  // pixels of the first column
    const int64_t rowStep = p.flipY ? -src.stride : src.stride;
    int64_t rows = p.scale - (p.dy0 - p.y0) % p.scale;  // rows left of the first source row
    int64_t row = src.Row(p.V(p.dy0)) + p.U(p.dx0);
    for (int64_t dy = p.dy0; dy < p.dy1; ++dy) {
        CColor* d = pixels + dy * width + p.dx0;
        const CColor* const base = src.base;
        int64_t u = row;
        if (p.scale == 1) {
            for (int64_t k = 0; k < n; ++k, u += step) d[k] = put(base[u], d[k]);
        } else {
            int64_t left = first;
            for (int64_t k = 0; k < n; ++k) {
                d[k] = put(base[u], d[k]);
                if (--left == 0) u += step, left = p.scale;
            }
        }
        if (--rows == 0) row += rowStep, rows = p.scale;
    }
}

template <CBlitMode kMode>
void RowsOfMode(CColor* pixels, int64_t width, const Plan& p, const Source& src, const CBlit& o) {
    if (o.tint == CColor(0xFFFFFFFFu))
        Rows(pixels, width, p, src, Put<kMode, false>{o.key, o.tint});
    else
        Rows(pixels, width, p, src, Put<kMode, true>{o.key, o.tint});
}

// The untinted, unscaled blits without a left-right flip: whole runs of source pixels per row.
bool FastRows(CColor* pixels, int64_t width, const Plan& p, const Source& src, const CBlit& o) {
    const bool runs = o.mode == CBlitMode::kOpaque || o.mode == CBlitMode::kKey ||
                      o.mode == CBlitMode::kAlpha;
    if (!runs || p.scale != 1 || p.flipX || o.tint != CColor(0xFFFFFFFFu)) return false;
    const int64_t n = p.dx1 - p.dx0;
    const int64_t rowStep = p.flipY ? -src.stride : src.stride;
    const int64_t rows = p.dy1 - p.dy0;
    int64_t from = src.Row(p.V(p.dy0)) + p.U(p.dx0);
    int64_t to = p.dy0 * width + p.dx0;
    if (o.mode == CBlitMode::kOpaque && n == width && n == src.stride && !p.flipY) {
        // Whole rows on both sides: one block.
        std::memcpy(static_cast<void*>(pixels + to), src.base + from,
                    static_cast<size_t>(n * rows) * sizeof(CColor));
        return true;
    }
    for (int64_t r = 0; r < rows; ++r, from += rowStep, to += width) {
        CColor* d = pixels + to;
        const CColor* s = src.base + from;
        switch (o.mode) {
            case CBlitMode::kOpaque:
                std::memcpy(static_cast<void*>(d), s, static_cast<size_t>(n) * sizeof(CColor));
                break;
            case CBlitMode::kKey: KeyRow(d, s, n, o.key.Word()); break;
            default: AlphaRow(d, s, n); break;
        }
    }
    return true;
}

// Whether two pixel arrays share any memory.
bool Overlap(const CColor* a, int64_t aCount, const CColor* b, int64_t bCount) {
    const std::less<const CColor*> before;
    return before(a, b + bCount) && before(b, a + aCount);
}

}  // namespace

void CSurface::Blit(const CSurface& source, int x, int y, CBlit o) {
    const int64_t w = source.width, h = source.height;
    if (!pixels || !source.pixels || w <= 0 || h <= 0 || o.sw <= 0 || o.sh <= 0 || o.scale < 1)
        return;
    Plan p{};
    p.rx0 = std::max<int64_t>(o.sx, 0);
    p.ry0 = std::max<int64_t>(o.sy, 0);
    p.rx1 = std::min<int64_t>(int64_t{o.sx} + o.sw, w);
    p.ry1 = std::min<int64_t>(int64_t{o.sy} + o.sh, h);
    if (p.rx0 >= p.rx1 || p.ry0 >= p.ry1) return;
    p.scale = o.scale;
    p.flipX = o.flipX;
    p.flipY = o.flipY;
    // |R.x0 − sx| + R.w ≤ sw < 2^31, so every product and sum here stays below 2^63.
    p.x0 = x + (p.rx0 - o.sx) * p.scale;
    p.y0 = y + (p.ry0 - o.sy) * p.scale;
    const CBox clipBox = ClipBox();
    p.dx0 = std::max<int64_t>(p.x0, clipBox.x0);
    p.dy0 = std::max<int64_t>(p.y0, clipBox.y0);
    p.dx1 = std::min<int64_t>(p.x0 + (p.rx1 - p.rx0) * p.scale, clipBox.x1);
    p.dy1 = std::min<int64_t>(p.y0 + (p.ry1 - p.ry0) * p.scale, clipBox.y1);
    if (p.dx0 >= p.dx1 || p.dy0 >= p.dy1) return;

    Source src{source.pixels, w, 0, 0};
    std::vector<CColor> copy;
    if (Overlap(source.pixels, w * h, pixels, int64_t{width} * height)) {
        // The source part this blit reads, copied first.
        const int64_t ua = p.U(p.dx0), ub = p.U(p.dx1 - 1);
        const int64_t va = p.V(p.dy0), vb = p.V(p.dy1 - 1);
        const int64_t u0 = std::min(ua, ub), cw = std::max(ua, ub) - u0 + 1;
        const int64_t v0 = std::min(va, vb), ch = std::max(va, vb) - v0 + 1;
        copy.resize(static_cast<size_t>(cw * ch));
        for (int64_t v = 0; v < ch; ++v)
            std::memcpy(static_cast<void*>(copy.data() + v * cw), source.pixels + (v0 + v) * w + u0,
                        static_cast<size_t>(cw) * sizeof(CColor));
        src = {copy.data(), cw, u0, v0};
    }

    if (FastRows(pixels, width, p, src, o)) return;
    switch (o.mode) {
        case CBlitMode::kOpaque: RowsOfMode<CBlitMode::kOpaque>(pixels, width, p, src, o); break;
        case CBlitMode::kKey: RowsOfMode<CBlitMode::kKey>(pixels, width, p, src, o); break;
        case CBlitMode::kAlpha: RowsOfMode<CBlitMode::kAlpha>(pixels, width, p, src, o); break;
        case CBlitMode::kAdd: RowsOfMode<CBlitMode::kAdd>(pixels, width, p, src, o); break;
    }
}
