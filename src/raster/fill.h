#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <kestrova/raster/color.h>

static_assert(std::is_trivially_copyable_v<CColor>, "colours are copied as bytes");

// Stores color into pixels[0 … count − 1], in fixed-size pieces that compilers turn into wide
// stores. Long fills go out in 64-byte blocks copied from a block of colour on the stack. With
// SSE2, middle-sized fills on word boundaries go out as 16 bytes unaligned at each end
// (overlapping what lies between) and aligned 16-byte stores from the first 16-byte boundary
// after the start. The rest, and short fills, as pairs of words from a register, which costs
// nothing to set up.
inline void FillWords(CColor* pixels, size_t count, CColor color) {
    constexpr size_t kBlock = 16;       // words: one cache line
    constexpr size_t kLongFill = 1024;  // words from which the block is worth building
#if defined(__SSE2__)
    const auto address = reinterpret_cast<uintptr_t>(pixels);
    if (count >= 16 && count < kLongFill && address % 4 == 0) {
        const __m128i quad = _mm_set1_epi32(static_cast<int>(color.Word()));
        char* const bytes = reinterpret_cast<char*>(pixels);
        const size_t size = 4 * count;
        const auto at = [bytes](size_t offset) {
            return reinterpret_cast<__m128i*>(bytes + offset);
        };
        _mm_storeu_si128(at(0), quad);
        size_t i = 16 - address % 16;  // the first boundary after the start
        for (; i + 64 <= size; i += 64) {
            _mm_store_si128(at(i), quad);
            _mm_store_si128(at(i + 16), quad);
            _mm_store_si128(at(i + 32), quad);
            _mm_store_si128(at(i + 48), quad);
        }
        for (; i + 16 <= size; i += 16) _mm_store_si128(at(i), quad);
        _mm_storeu_si128(at(size - 16), quad);
        return;
    }
#endif
    size_t i = 0;
    if (count >= kLongFill) {
        CColor block[kBlock];
        for (CColor& word : block) word = color;
        for (; i + kBlock <= count; i += kBlock) std::memcpy(pixels + i, block, sizeof block);
    }
    const uint64_t pair = uint64_t{color.Word()} << 32 | color.Word();  // two pixels
    for (; i + kBlock <= count; i += kBlock)
        for (size_t j = 0; j < kBlock; j += 2)
            std::memcpy(static_cast<void*>(pixels + i + j), &pair, sizeof pair);
    for (; i + 2 <= count; i += 2) std::memcpy(static_cast<void*>(pixels + i), &pair, sizeof pair);
    if (i < count) pixels[i] = color;
}

#if defined(__GNUC__)
#define KESTROVA_FILL_INLINE inline __attribute__((always_inline))
#else
#define KESTROVA_FILL_INLINE inline
#endif

// One colour as the blocks the short fills store: a word, a pair and (with SSE2) a quad.
struct CFillWord {
    uint32_t word;
    uint64_t pair;
#if defined(__SSE2__)
    __m128i quad;
#endif

    explicit CFillWord(CColor color)
        : word(color.Word()),
          pair(uint64_t{color.Word()} << 32 | color.Word())
#if defined(__SSE2__)
          ,
          quad(_mm_set1_epi32(static_cast<int>(color.Word())))
#endif
    {
    }
};

// Stores kBlock words of the colour at pixels[0 … kBlock − 1] (kBlock 1, 2, 4 or 8): one or two
// stores, unaligned.
template <size_t kBlock>
KESTROVA_FILL_INLINE void StoreBlock(CColor* pixels, const CFillWord& fill) {
    static_assert(kBlock == 1 || kBlock == 2 || kBlock == 4 || kBlock == 8, "blocks of 2^k ≤ 8");
    if constexpr (kBlock == 1) {
        std::memcpy(static_cast<void*>(pixels), &fill.word, sizeof fill.word);
    } else if constexpr (kBlock == 2) {
        std::memcpy(static_cast<void*>(pixels), &fill.pair, sizeof fill.pair);
    } else {
#if defined(__SSE2__)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), fill.quad);
        if constexpr (kBlock == 8)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + 4), fill.quad);
#else
        for (size_t i = 0; i < kBlock; i += 2)
            std::memcpy(static_cast<void*>(pixels + i), &fill.pair, sizeof fill.pair);
#endif
    }
}

// Stores the colour into pixels[0 … count − 1] for kBlock ≤ count ≤ 2·kBlock, with no branch:
// a block at each end, overlapping in the middle (some words stored twice).
template <size_t kBlock>
KESTROVA_FILL_INLINE void FillBetween(CColor* pixels, size_t count, const CFillWord& fill) {
    StoreBlock<kBlock>(pixels, fill);
    StoreBlock<kBlock>(pixels + count - kBlock, fill);
}

// Stores the colour into pixels[0 … count − 1] for 1 ≤ count ≤ 16: the two blocks of
// FillBetween for the block size that fits, chosen by three tests.
KESTROVA_FILL_INLINE void FillShort(CColor* pixels, size_t count, const CFillWord& fill) {
    if (count >= 4) {
        if (count >= 8)
            FillBetween<8>(pixels, count, fill);
        else
            FillBetween<4>(pixels, count, fill);
    } else if (count >= 2) {
        FillBetween<2>(pixels, count, fill);
    } else {
        StoreBlock<1>(pixels, fill);
    }
}

// Stores the colour into pixels[0 … count − 1] for count ≥ 8: blocks of eight from the start,
// then one ending at the last word.
KESTROVA_FILL_INLINE void FillLong(CColor* pixels, size_t count, const CFillWord& fill) {
    for (size_t i = 0; i + 8 < count; i += 8) StoreBlock<8>(pixels + i, fill);
    StoreBlock<8>(pixels + count - 8, fill);
}
