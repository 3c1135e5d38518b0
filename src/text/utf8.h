#pragma once

#include <SDL_stdinc.h>

// The toolkit's one UTF-8 decoder. A well-formed sequence (Unicode's table of well-formed
// byte sequences: no overlong form, no surrogate, nothing above U+10FFFF) gives its code point;
// anything else is malformed and gives U+FFFD for its maximal subpart: the longest run of bytes
// from there that begins some well-formed sequence, or the one byte when none does (a stray
// continuation byte, 0xC0, 0xC1, 0xF5 … 0xFF). So "\xE2\x82" is one malformed piece, "\xE0\x80"
// two (0xE0 cannot go on with 0x80) and "\xED\xA0\x80", a surrogate, three.

// The replacement of every malformed piece.
constexpr Uint32 kReplacementCharacter = 0xFFFD;

// What starts at a byte of a text: the code point (U+FFFD when malformed), its bytes (1 … 4)
// and whether they are a well-formed sequence.
struct CUtf8Piece {
    Uint32 codePoint;
    int length;
    bool wellFormed;
};

// The piece that starts at p; p points into a NUL-terminated text and not at its NUL, which
// ends any sequence it cuts short (it is never part of a piece).
inline CUtf8Piece DecodeUtf8(const unsigned char* p) {
    const Uint32 lead = p[0];
    if (lead < 0x80) return {lead, 1, true};
    // The continuation bytes the lead byte asks for, and the range its first one must lie in.
    int tail = 0;
    Uint32 low = 0x80, high = 0xBF, c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        tail = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        tail = 2;
        c = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // no overlong form
        if (lead == 0xED) high = 0x9F;  // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        tail = 3;
        c = lead & 0x07;
        if (lead == 0xF0) low = 0x90;   // no overlong form
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return {kReplacementCharacter, 1, false};
    }
    for (int k = 1; k <= tail; ++k, low = 0x80, high = 0xBF) {
        const Uint32 b = p[k];
        if (b < low || b > high) return {kReplacementCharacter, k, false};  // the NUL too
        c = c << 6 | (b & 0x3F);
    }
    return {c, tail + 1, true};
}

// UTF-8 as SDL_ttf's HarfBuzz line layout reads it: the code point that starts at p, in *cp,
// and the byte after it, a malformed piece giving U+FFFD for its first byte alone (so
// "\xE2\x82" is two U+FFFD there).
inline const unsigned char* NextCodePoint(const unsigned char* p, Uint32* cp) {
    const CUtf8Piece piece = DecodeUtf8(p);
    *cp = piece.codePoint;
    return p + (piece.wellFormed ? piece.length : 1);
}
