#pragma once

#include <cstddef>
#include <cstring>

#include "color.h"

// Stores color into pixels[0 … count − 1]. The words go out in fixed-size blocks, which
// every compiler turns into vector stores: whole 64-byte blocks first, then 16-byte ones,
// then single words.
inline void FillWords(CColor* pixels, size_t count, CColor color) {
    constexpr size_t kLarge = 16;
    constexpr size_t kSmall = 4;
    CColor block[kLarge];
    for (CColor& word : block) word = color;
    size_t i = 0;
    for (; i + kLarge <= count; i += kLarge) std::memcpy(pixels + i, block, sizeof block);
    for (; i + kSmall <= count; i += kSmall) std::memcpy(pixels + i, block, kSmall * sizeof(CColor));
    for (; i < count; ++i) pixels[i] = color;
}
