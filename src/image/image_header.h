#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include <kestrova/platform/result.h>

// The image formats CImage decodes: those whose dimensions can be read from their first bytes
// before any decoder allocates memory for them.
enum class CImageFormat { kPNG, kBMP, kJPEG, kQOI };

// What the start of an image file declares.
struct CImageHeader {
    CImageFormat format;
    int64_t width;   // as declared: 0 … 2^32 − 1
    int64_t height;  // as declared, a BMP's top-down sign dropped: 0 … 2^32 − 1
    int components;  // a JPEG's, as its frame header declares (4: CMYK or YCCK); else 0
};

// The eight bytes every PNG file starts with.
inline constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A four-byte big-endian number, as PNG stores chunk lengths.
inline uint32_t PngNumber(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Two- and four-byte little-endian numbers, as BMP stores them.
inline uint32_t Little16(const unsigned char* p) { return uint32_t{p[1]} << 8 | p[0]; }
inline uint32_t Little32(const unsigned char* p) { return Little16(p + 2) << 16 | Little16(p); }

// The name of a format, as in the reasons: "PNG", "BMP", "JPEG", "QOI".
const char* FormatName(CImageFormat format);

// Reads the format and the declared size from the stream, which starts at offset 0, and leaves
// the offset anywhere. A failure with the reason when the bytes are too short, of an unsupported
// format or not a well-formed header (a QOI's channels not 3 or 4, its colour space not 0 or 1).
CResult ReadImageHeader(SDL_RWops* stream, CImageHeader& header);
