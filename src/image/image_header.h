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
};

// The eight bytes every PNG file starts with.
inline constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A four-byte big-endian number, as PNG stores chunk lengths.
inline uint32_t PngNumber(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// True for the chunk types the decoder is shown (IHDR, PLTE, tRNS, IDAT, IEND): the ones
// CheckPngChunks checks as the pixels depend on them; a CPngView passes over every other one.
bool IsPngDecoderChunk(const unsigned char* type);

// The name of a format, as in the reasons: "PNG", "BMP", "JPEG", "QOI".
const char* FormatName(CImageFormat format);

// Reads the format and the declared size from the stream, which starts at offset 0, and leaves
// the offset anywhere. A failure with the reason when the bytes are too short, of an unsupported
// format or not a well-formed header.
CResult ReadImageHeader(SDL_RWops* stream, CImageHeader& header);

// Walks every chunk of a PNG stream (which starts at offset 0) up to IEND, in bounded memory
// (the image data inflated through a fixed buffer, nothing allocated as the file declares), and
// leaves the offset anywhere. A failure with the reason when a chunk is cut short, fails its CRC or
// has a type that is not four letters; when IHDR is not 13 bytes, declares more than 1000000
// pixels on a side or a bit depth, colour type, compression, filter or interlace method the
// format does not define; when a critical chunk is unknown, IHDR comes twice, PLTE is missing
// before the data of a palette image or is empty, not whole entries of 3 bytes, longer than
// 2^depth entries (256 without a palette), in a grey image, twice, after tRNS or after the
// data; when tRNS does not fit the colour type, the bit depth or the palette; when the IDAT
// chunks are not consecutive, one is longer than the decoder takes, or their zlib stream is
// damaged (adler-32 included), does not end, has bytes after its end, gives fewer or more bytes
// than the header's rows need (Adam7: seven passes, an empty pass has no rows) or a row with a
// filter type beyond 4; or when no image data comes before IEND. A stream it accepts, shown
// through a CPngView, is one the decoder (libpng) decodes without a word on standard error.
CResult CheckPngChunks(SDL_RWops* stream);
