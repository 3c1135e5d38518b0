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
