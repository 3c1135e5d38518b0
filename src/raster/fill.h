#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "color.h"

static_assert(std::is_trivially_copyable_v<CColor>, "colours are copied as bytes");

// Stores color into pixels[0 … count − 1], in fixed-size pieces that compilers turn into wide
// stores. Long fills go out in 64-byte blocks copied from a block of colour on the stack;
// the rest, and short fills, as pairs of words from a register, which costs nothing to set up.
inline void FillWords(CColor* pixels, size_t count, CColor color) {
    constexpr size_t kBlock = 16;        // words: one cache line
    constexpr size_t kLongFill = 1024;   // words from which the block is worth building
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
