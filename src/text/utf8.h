#pragma once

#include <SDL_stdinc.h>

// UTF-8 as SDL_ttf's HarfBuzz line layout reads it. A well-formed sequence gives its code point;
// anything else gives U+FFFD for its first byte alone and goes on at the next byte: a stray
// continuation byte, a byte that starts no sequence (0xC0, 0xC1, 0xF5 … 0xFF), a sequence cut
// short by a byte that does not continue it (or by the text's end), an overlong three- or
// four-byte form, a surrogate or a code point above U+10FFFF. So "\xE2\x82" is two U+FFFD.

// The replacement of every malformed byte.
constexpr Uint32 kReplacementCharacter = 0xFFFD;

// The code point that starts at p, in *cp, and the byte after it; p points into a
// NUL-terminated text and not at its NUL, which ends any sequence it cuts short.
inline const unsigned char* NextCodePoint(const unsigned char* p, Uint32* cp) {
    const Uint32 lead = *p++;
    const auto tail = [](const unsigned char* q, int count, Uint32* bits) {
        for (int k = 0; k < count; ++k) {
            if ((q[k] & 0xC0) != 0x80) return false;  // the NUL too
            *bits = *bits << 6 | (q[k] & 0x3Fu);
        }
        return true;
    };
    Uint32 c = lead;
    if (lead < 0x80) {
        *cp = c;
        return p;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        c &= 0x1F;
        if (tail(p, 1, &c)) {
            *cp = c;
            return p + 1;
        }
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        c &= 0x0F;
        if (tail(p, 2, &c) && c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) {
            *cp = c;
            return p + 2;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        c &= 0x07;
        if (tail(p, 3, &c) && c >= 0x10000 && c <= 0x10FFFF) {
            *cp = c;
            return p + 3;
        }
    }
    *cp = kReplacementCharacter;
    return p;
}
