#pragma once

#include <cstddef>
#include <cstdint>

// The 64-bit FNV-1a hash the test programs print for pixels: the interposer's frame log and
// the image check.
namespace fnv1a {

// The hash of no bytes (FNV's offset basis).
constexpr uint64_t kEmpty = 0xCBF29CE484222325ull;

// hash continued over count bytes, in their order.
inline uint64_t Bytes(uint64_t hash, const unsigned char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 0x100000001B3ull;
    return hash;
}

// hash continued over the four bytes of word, least significant first, whatever the machine.
inline uint64_t Word(uint64_t hash, uint32_t word) {
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
        static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 24)};
    return Bytes(hash, bytes, sizeof bytes);
}

}  // namespace fnv1a
