#pragma once

#include <SDL.h>

#include <cstdint>

#include <kestrova/platform/result.h>
#include <kestrova/raster/color.h>

// What a BMP file's headers say about its pixels, read by ReadBmpLayout.
struct CBmpLayout {
    int64_t width = 0;
    int64_t height = 0;        // the top-down sign dropped
    bool topDown = false;      // rows stored from the top (a negative height)
    int bits = 0;              // per pixel: 1, 2, 4, 8, 16, 24 or 32
    uint32_t compression = 0;  // 0 none, 1 RLE8, 2 RLE4, 3 bit fields, 6 bit fields with alpha
    int64_t offset = 0;        // where the pixels start, from the start of the file
    int64_t stride = 0;        // the bytes of a stored row, padding to four bytes included
    uint32_t masks[4] = {};    // red, green, blue, alpha bit fields of 16- to 32-bit pixels
    CColor palette[256];       // of 1- to 8-bit pixels: past the file's colours opaque black
};

// Reads the headers of the BMP in stream (from offset 0, its first bytes already found to be
// a BMP's): the file header, an information header of 12 (OS/2 1.x), 16 or 64 (OS/2 2.x), 40,
// 52, 56, 108 or 124 bytes, the bit fields after a 40-byte one, the palette, and checks that
// the pixels lie in the file when they are not compressed. A failure with the reason:
// "truncated BMP ...", "unsupported BMP: ..." (embedded JPEG or PNG, CMYK, OS/2 Huffman or
// RLE24, 64 bits per pixel) or "corrupt BMP: ..." (planes not 1, a bit count or compression
// the format does not have, a mask that is not one run of bits, masks that overlap or stand
// past the pixel, a palette that does not fit before the pixels, pixels inside the headers,
// RLE stored top-down).
CResult ReadBmpLayout(SDL_RWops* stream, CBmpLayout& layout);

// Decodes the pixels layout describes from stream into pixels (width × height colours,
// row-major, top row first), reading no byte past the end of the file. RLE pixels the data
// does not set (passed over by a delta, after an end of line or the end of the bitmap) are
// transparent black, the all-zero word. A failure with the reason when the data ends early
// ("truncated BMP ...") or an RLE run, delta or row goes past the image ("corrupt BMP ...");
// the array is then partly written and nothing else is touched.
CResult DecodeBmp(SDL_RWops* stream, const CBmpLayout& layout, CColor* pixels);
