/*
 * Tells PNG, BMP, JPEG and QOI data apart by the first four bytes and reads the declared size
 * without decoding a pixel. PNG, QOI and BMP keep it at fixed places, while a JPEG's marker
 * segments have to be walked until a frame header turns up. Reading goes forward from the stream's
 * position, which is not put back afterwards. Zero and oversized dimensions are passed on as
 * declared, for CImage::Decode to refuse.
 */
#include "image/image_header.h"

#include <cstring>

#include <kestrova/platform/sdl.h>
#include "image/qoi_decode.h"

namespace {

using Bytes = const unsigned char*;

uint32_t Big32(Bytes p) { return PngNumber(p); }
uint32_t Big16(Bytes p) { return uint32_t{p[0]} << 8 | p[1]; }

// A failure whose reason is text, as it stands.
CResult Fail(const char* text) { return CResult::Failure("%s", text); }

// Reads exactly count bytes, or says false.
bool Read(SDL_RWops* stream, unsigned char* bytes, size_t count) {
    return gSDL.RWread(stream, bytes, 1, count) == count;
}

// Within this range C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) do not
// start a frame.
bool IsStartOfFrame(unsigned marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// A JPEG's frame header, found by walking its marker segments from just after the start marker.
CResult ReadJpegSize(SDL_RWops* stream, CImageHeader& header) {
    // Each pass starts at the 0xFF of a marker and consumes at least two bytes, so the end of the
    // data ends the loop.
    for (;;) {
        unsigned char byte = 0;
        if (!Read(stream, &byte, 1)) return Fail("truncated JPEG: no frame header");
        if (byte != 0xFF) return Fail("corrupt JPEG: bytes between marker segments");
        unsigned marker = 0xFF;
        while (marker == 0xFF) {  // fill bytes
            if (!Read(stream, &byte, 1)) return Fail("truncated JPEG: no frame header");
            marker = byte;
        }
        // These markers stand alone; reading a length after one would swallow the start of the
        // next marker.
        if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0xD9 || marker == 0xDA || marker == 0x00)
            return Fail("corrupt JPEG: no frame header before the image data");
        unsigned char segment[8];
        if (!Read(stream, segment, 2)) return Fail("truncated JPEG: no frame header");
        const uint32_t length = Big16(segment);
        // The length counts its own two bytes. A length of 1 would make the unsigned length - 2
        // below wrap to 4294967295.
        if (length < 2) return Fail("corrupt JPEG: a marker segment shorter than its length");
        // The 8 bytes are 2 of length, 1 of precision, 2 of height, 2 of width and 1 component
        // count, which fill segment exactly; the component entries after them stay unread.
        if (IsStartOfFrame(marker)) {
            // Precision, height, width, the number of components.
            if (length < 8 || !Read(stream, segment + 2, 6))
                return Fail("truncated JPEG frame header");
            // 12- and 16-bit samples are valid JPEG the decoder does not read.
            if (segment[2] == 12 || segment[2] == 16)
                return CResult::Failure("unsupported JPEG: %d-bit samples (8-bit ones are read)",
                                        segment[2]);
            if (segment[2] != 8)
                return CResult::Failure("corrupt JPEG: %d-bit samples", segment[2]);
            header.height = Big16(segment + 3);
            header.width = Big16(segment + 5);
            header.components = segment[7];
            return CResult::Ok();
        }
        // A seek past the end may succeed; the next pass's read then reports the truncation.
        if (gSDL.RWseek(stream, length - 2, RW_SEEK_CUR) < 0)
            return Fail("truncated JPEG: no frame header");
    }
}

}  // namespace

const char* FormatName(CImageFormat format) {
    switch (format) {
        case CImageFormat::kPNG: return "PNG";
        case CImageFormat::kBMP: return "BMP";
        case CImageFormat::kJPEG: return "JPEG";
        case CImageFormat::kQOI: return "QOI";
    }
    return "?";
}

CResult ReadImageHeader(SDL_RWops* stream, CImageHeader& header) {
    // The most needed is 26 bytes: a BMP's first 18, then the 8 that complete its 32-bit width and
    // height.
    unsigned char bytes[26] = {};
    const size_t count = gSDL.RWread(stream, bytes, 1, 4);
    if (count < 4) {
        return CResult::Failure("truncated: %zu bytes, too short for any image header", count);
    }
    size_t need = 0;
    // Only half the signature is compared here; the full check below lets a damaged second half be
    // reported as a corrupt PNG, not as an unknown format.
    if (std::memcmp(bytes, kPngSignature, 4) == 0) {
        header.format = CImageFormat::kPNG, need = 24;
    } else if (bytes[0] == 'B' && bytes[1] == 'M') {
        header.format = CImageFormat::kBMP, need = 18;
    } else if (bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        header.format = CImageFormat::kJPEG;
        // The fourth byte read is already the one after the next marker's 0xFF, so stepping back
        // two puts the stream on that 0xFF, where ReadJpegSize starts.
        return gSDL.RWseek(stream, -2, RW_SEEK_CUR) >= 0 ? ReadJpegSize(stream, header)
                                                         : Fail("unreadable stream");
    } else if (std::memcmp(bytes, "qoif", 4) == 0) {
        header.format = CImageFormat::kQOI, need = kQoiHeaderSize;
    } else if (std::memcmp(bytes, "GIF8", 4) == 0) {
        // A GIF's frames may be larger than the size its header declares.
        return Fail("unsupported format: GIF (PNG, BMP, JPEG and QOI are read)");
    } else {
        return Fail("unsupported format: not PNG, BMP, JPEG or QOI");
    }
    const char* name = FormatName(header.format);
    if (!Read(stream, bytes + 4, need - 4)) {
        return CResult::Failure("truncated %s header", name);
    }
    switch (header.format) {
        case CImageFormat::kPNG:
            if (std::memcmp(bytes, kPngSignature, 8) != 0) return Fail("corrupt PNG signature");
            if (std::memcmp(bytes + 12, "IHDR", 4) != 0)
                return Fail("corrupt PNG: the first chunk is not IHDR");
            header.width = Big32(bytes + 16);
            header.height = Big32(bytes + 20);
            return CResult::Ok();
        case CImageFormat::kQOI:
            header.width = Big32(bytes + 4);
            header.height = Big32(bytes + 8);
            if (bytes[12] != 3 && bytes[12] != 4)
                return CResult::Failure("corrupt QOI header: %d channels (3 or 4)", bytes[12]);
            if (bytes[13] > 1)
                return CResult::Failure("corrupt QOI header: colour space %d (0 or 1)", bytes[13]);
            return CResult::Ok();
        default: break;
    }
    // BMP: the size of the information header tells the size fields' width.
    const uint32_t info = Little32(bytes + 14);
    // The 12-byte header holds unsigned 16-bit sizes; the longer ones hold signed 32-bit sizes
    // from the same offset.
    if (info == 12) {
        if (!Read(stream, bytes + 18, 4)) return Fail("truncated BMP header");
        header.width = Little16(bytes + 18);
        header.height = Little16(bytes + 20);
        return CResult::Ok();
    }
    if (info < 16) return Fail("corrupt BMP: unknown information header");
    if (!Read(stream, bytes + 18, 8)) return Fail("truncated BMP header");
    const int64_t width = static_cast<int32_t>(Little32(bytes + 18));
    // The cast brings back the sign: 0xFFFFFF9C is -100, a top-down image 100 rows high. Widening
    // to int64_t lets even -2147483648 be negated below.
    const int64_t height = static_cast<int32_t>(Little32(bytes + 22));
    if (width < 0) return Fail("corrupt BMP: negative width");
    header.width = width;
    header.height = height < 0 ? -height : height;
    return CResult::Ok();
}
