#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <kestrova/platform/result.h>
#include <kestrova/raster/surface.h>

struct SDL_RWops;

// An image: a surface with a pixel array of its own, so every drawing operation, the clip, the
// blend modes and Blit work on it as on the screen. Its array is width × height colours in the
// toolkit's ARGB8888 layout, row-major, starting on a 64-byte boundary.
//
// Made blank with Create or filled from a file with Load / LoadFromMemory, released with
// Destroy or by the destructor. An image is moved, never copied (it may live in a std::vector):
// the moved-to image takes the pixels, the clip, the blend mode and the reason, and the
// moved-from one is left 0 × 0 with no pixels, ready for Create, Load or Destroy. Every operation
// that can fail returns false and leaves the reason in Error(); the image then holds exactly
// what it held before, nothing is printed and the process goes on.
class CImage : public CSurface {
public:
    // The most pixels an image may have: 2^26 (8192 × 8192, 256 MiB of colours). Every size
    // 1 ≤ width, 1 ≤ height with width × height ≤ kMaxPixels is allowed, from Create or a file
    // (from a PNG file with at most 1000000 on a side).
    static constexpr int64_t kMaxPixels = int64_t{1} << 26;
    // The pixel array starts on a boundary of this many bytes, a cache line.
    static constexpr size_t kPixelAlignment = 64;

    CImage() = default;
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;
    // Takes other's pixels and state; other is left empty.
    CImage(CImage&& other) noexcept;
    // Releases this image's pixels, then takes other's as the move constructor does; moving an
    // image onto itself changes nothing.
    CImage& operator=(CImage&& other) noexcept;
    // Releases the pixels (Destroy).
    ~CImage();

    // A width × height image, every pixel the all-zero word (transparent black), the clip reset
    // and the blend mode kept. False ("size", "out of memory") when the size is outside the
    // limits or the memory is not there.
    bool Create(int width, int height);
    // Releases the pixels: the image is then 0 × 0 with no pixels. Safe to call again.
    void Destroy();

    // Reads a PNG, BMP, JPEG or QOI file and converts it to ARGB8888 (a format without alpha comes
    // out opaque, a PNG's transparent colour with alpha 0, 16-bit samples as their high byte, no
    // gamma applied); the clip is reset. The format is told by the file's first bytes, whose
    // declared size is checked against the limits before any decoder runs. A PNG is read once,
    // through libspng, every chunk checked as it passes: against its CRC, the header's fields, the
    // PLTE and tRNS chunks, and the image data, inflated once, against the rows the header needs;
    // the chunks the pixels do not depend on (text, colour profiles, gamma ...) are kept from the
    // decoder. A PNG may have at most 1000000 pixels on a side. A QOI is decoded here, in one walk
    // that checks its chunks: exactly width × height pixels, then the end marker at once (bytes
    // after it passed over); every chunk's pixel by the format's rule, the header's channels and
    // colour space changing none. A JPEG is decoded by libjpeg-turbo's TurboJPEG, every warning of
    // the decoder a failure; one of four components (CMYK, YCCK) is taken as Adobe stores it,
    // inverted: from the stored C, M, Y, K bytes, R = floor(C × K / 255 + 1/2), G and B the same of
    // M and Y, opaque (never a tie). A BMP is decoded here, straight into the image: OS/2 1.x
    // and 2.x, Windows and its V2 to V5 headers; 1 to 8 bits with a palette (an index past it
    // opaque black), 16, 24 and 32 bits without bit fields (5-5-5, or blue, green, red with a
    // 32-bit pixel's fourth byte passed over: opaque) or with any masks of 1 to 32 contiguous bits
    // (an alpha mask makes alpha, else opaque), RLE8 and RLE4 (the pixels a delta, an end of line
    // or the end of the bitmap leaves undefined transparent black, the all-zero word), top-down
    // rows but for RLE. Pixels of bit fields come out exactly scaled: an n-bit v (1 ≤ n ≤ 32) as
    // floor(v × 255 / (2^n − 1) + 1/2). Only a regular file (or a link to one) is read. False when
    // the file is missing ("cannot open"), the path names a folder, a named pipe, a socket or a
    // device ("not a file: PATH is a folder" ..., told before opening, so a pipe is never waited
    // on), the file is empty ("empty"), too short for its header or cut short ("truncated";
    // "truncated JPEG" for a JPEG whose data ends before its image does, its end marker missing
    // among them), of another format
    // ("unsupported format"; "unsupported PNG" for an unknown critical chunk, "unsupported BMP" for
    // embedded JPEG or PNG, CMYK, OS/2 Huffman or RLE24 and 64-bit pixels, "unsupported JPEG" for
    // 12- or 16-bit samples), declares no pixels ("no pixels") or too many ("too large"), breaks
    // its format's rules ("corrupt PNG", "corrupt BMP", "corrupt JPEG", "corrupt QOI", with what is
    // wrong: a PNG chunk failing its CRC, a QOI run past the last pixel or without its end marker,
    // a BMP's unknown header size, planes not 1, a mask not one run of bits, a palette larger than
    // its room, an RLE run or delta past the row or the image, RLE stored top-down, a JPEG whose
    // decoder sees any fault or feature it cannot read among them) or fails to decode ("cannot
    // decode", with the decoder's reason; a JPEG's "truncated JPEG" and "corrupt JPEG" from its
    // decoder say it too) or finds no memory for the pixels or the decoder ("out of memory ...").
    // Every format costs one copy of its pixels: it is decoded straight into the new array, which
    // replaces the old one only when the whole file is good.
    bool Load(const char* path);
    // The same from size bytes in memory (which the image does not keep).
    bool LoadFromMemory(const void* bytes, size_t size);

    // Writes the image to path, 32-bit BMP with alpha, or 8-bit RGBA PNG: beside it first, then
    // renamed over it, so path is either the complete new file or left as it was. False with
    // the reason on any failure, or when the image has no pixels.
    bool SaveBMP(const char* path);
    bool SavePNG(const char* path);

    // Why the last operation that could fail failed; "" after a success.
    const char* Error() const { return reason.c_str(); }

private:
    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool Answer(const CResult& result);
    bool Decode(SDL_RWops* stream);
    void Adopt(CColor* array, int width, int height);
    void Take(CImage& other);

    std::string reason;
};
