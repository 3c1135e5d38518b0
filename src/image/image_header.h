#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>

// The image formats CImage decodes: those whose dimensions can be read from their first bytes
// before any decoder allocates memory for them.
enum class CImageFormat { kPNG, kBMP, kJPEG, kQOI };

// What the start of an image file declares.
struct CImageHeader {
    CImageFormat format;
    int64_t width;   // as declared: 0 … 2^32 − 1
    int64_t height;  // as declared, a BMP's top-down sign dropped: 0 … 2^32 − 1
};

// The name of a format, as in the reasons: "PNG", "BMP", "JPEG", "QOI".
const char* FormatName(CImageFormat format);

// Reads the format and the declared size from the stream, which starts at offset 0, and leaves
// the offset anywhere. False with the reason written into reason (always terminated) when the
// bytes are too short, of an unsupported format or not a well-formed header.
bool ReadImageHeader(SDL_RWops* stream, CImageHeader& header, char* reason, size_t reasonSize);

// Walks every chunk of a PNG stream (which starts at offset 0) up to IEND: false with the reason
// when one is cut short or fails its CRC, or no image data comes before IEND, so that the
// decoder then meets none of these (libpng reports them on standard error).
bool CheckPngChunks(SDL_RWops* stream, char* reason, size_t reasonSize);
