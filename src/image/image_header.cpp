#include "image/image_header.h"

#include <cstdio>
#include <cstring>

#include "platform/sdl.h"

namespace {

using Bytes = const unsigned char*;

uint32_t Big32(Bytes p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }
uint32_t Big16(Bytes p) { return uint32_t{p[0]} << 8 | p[1]; }
uint32_t Little16(Bytes p) { return uint32_t{p[1]} << 8 | p[0]; }
uint32_t Little32(Bytes p) { return Little16(p + 2) << 16 | Little16(p); }

bool Fail(char* reason, size_t size, const char* text) {
    std::snprintf(reason, size, "%s", text);
    return false;
}

// Reads exactly count bytes, or says false.
bool Read(SDL_RWops* stream, unsigned char* bytes, size_t count) {
    return gSDL.RWread(stream, bytes, 1, count) == count;
}

// The CRC-32 of PNG chunks (ISO 3309), continued from crc over count bytes.
uint32_t Crc32(uint32_t crc, const unsigned char* bytes, size_t count) {
    static const auto table = [] {
        struct Table {
            uint32_t entries[256];
        } t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t.entries[n] = c;
        }
        return t;
    }();
    for (size_t i = 0; i < count; ++i) crc = table.entries[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

bool IsStartOfFrame(unsigned marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// A JPEG's frame header, found by walking its marker segments from just after the start marker.
bool ReadJpegSize(SDL_RWops* stream, CImageHeader& header, char* reason, size_t size) {
    for (;;) {
        unsigned char byte = 0;
        if (!Read(stream, &byte, 1)) return Fail(reason, size, "truncated JPEG: no frame header");
        if (byte != 0xFF) return Fail(reason, size, "corrupt JPEG: bytes between marker segments");
        unsigned marker = 0xFF;
        while (marker == 0xFF) {  // fill bytes
            if (!Read(stream, &byte, 1)) return Fail(reason, size, "truncated JPEG: no frame header");
            marker = byte;
        }
        if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0xD9 || marker == 0xDA || marker == 0x00)
            return Fail(reason, size, "corrupt JPEG: no frame header before the image data");
        unsigned char segment[7];
        if (!Read(stream, segment, 2)) return Fail(reason, size, "truncated JPEG: no frame header");
        const uint32_t length = Big16(segment);
        if (length < 2) return Fail(reason, size, "corrupt JPEG: a marker segment shorter than its length");
        if (IsStartOfFrame(marker)) {
            if (length < 8 || !Read(stream, segment + 2, 5))
                return Fail(reason, size, "truncated JPEG frame header");
            header.height = Big16(segment + 3);
            header.width = Big16(segment + 5);
            return true;
        }
        if (gSDL.RWseek(stream, length - 2, RW_SEEK_CUR) < 0)
            return Fail(reason, size, "truncated JPEG: no frame header");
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

bool ReadImageHeader(SDL_RWops* stream, CImageHeader& header, char* reason, size_t size) {
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    unsigned char bytes[26] = {};
    const size_t count = gSDL.RWread(stream, bytes, 1, 4);
    if (count < 4) {
        std::snprintf(reason, size, "truncated: %zu bytes, too short for any image header", count);
        return false;
    }
    size_t need = 0;
    if (std::memcmp(bytes, kPng, 4) == 0) {
        header.format = CImageFormat::kPNG, need = 24;
    } else if (bytes[0] == 'B' && bytes[1] == 'M') {
        header.format = CImageFormat::kBMP, need = 18;
    } else if (bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        header.format = CImageFormat::kJPEG;
        return gSDL.RWseek(stream, -2, RW_SEEK_CUR) >= 0 ? ReadJpegSize(stream, header, reason, size)
                                                         : Fail(reason, size, "unreadable stream");
    } else if (std::memcmp(bytes, "qoif", 4) == 0) {
        header.format = CImageFormat::kQOI, need = 12;
    } else if (std::memcmp(bytes, "GIF8", 4) == 0) {
        // A GIF's frames may be larger than the size its header declares.
        return Fail(reason, size, "unsupported format: GIF (PNG, BMP, JPEG and QOI are read)");
    } else {
        return Fail(reason, size, "unsupported format: not PNG, BMP, JPEG or QOI");
    }
    const char* name = FormatName(header.format);
    if (!Read(stream, bytes + 4, need - 4)) {
        std::snprintf(reason, size, "truncated %s header", name);
        return false;
    }
    switch (header.format) {
        case CImageFormat::kPNG:
            if (std::memcmp(bytes, kPng, 8) != 0) return Fail(reason, size, "corrupt PNG signature");
            if (std::memcmp(bytes + 12, "IHDR", 4) != 0)
                return Fail(reason, size, "corrupt PNG: the first chunk is not IHDR");
            header.width = Big32(bytes + 16);
            header.height = Big32(bytes + 20);
            return true;
        case CImageFormat::kQOI:
            header.width = Big32(bytes + 4);
            header.height = Big32(bytes + 8);
            return true;
        default: break;
    }
    // BMP: the size of the information header tells the size fields' width.
    const uint32_t info = Little32(bytes + 14);
    if (info == 12) {
        if (!Read(stream, bytes + 18, 4)) return Fail(reason, size, "truncated BMP header");
        header.width = Little16(bytes + 18);
        header.height = Little16(bytes + 20);
        return true;
    }
    if (info < 16) return Fail(reason, size, "corrupt BMP: unknown information header");
    if (!Read(stream, bytes + 18, 8)) return Fail(reason, size, "truncated BMP header");
    const int64_t width = static_cast<int32_t>(Little32(bytes + 18));
    const int64_t height = static_cast<int32_t>(Little32(bytes + 22));
    if (width < 0) return Fail(reason, size, "corrupt BMP: negative width");
    header.width = width;
    header.height = height < 0 ? -height : height;
    return true;
}

bool CheckPngChunks(SDL_RWops* stream, char* reason, size_t size) {
    if (gSDL.RWseek(stream, 8, RW_SEEK_SET) != 8) return Fail(reason, size, "unreadable stream");
    bool data = false;
    for (;;) {
        unsigned char head[8];
        if (!Read(stream, head, 8)) return Fail(reason, size, "truncated PNG: no IEND chunk");
        const uint32_t length = Big32(head);
        if (length > 0x7FFFFFFFu) return Fail(reason, size, "corrupt PNG: a chunk length beyond 2^31 - 1");
        uint32_t crc = Crc32(0xFFFFFFFFu, head + 4, 4);
        unsigned char block[4096];
        for (uint32_t left = length; left > 0;) {
            const size_t part = left < sizeof block ? left : sizeof block;
            if (!Read(stream, block, part)) return Fail(reason, size, "truncated PNG: a chunk is cut short");
            crc = Crc32(crc, block, part);
            left -= static_cast<uint32_t>(part);
        }
        unsigned char stored[4];
        if (!Read(stream, stored, 4)) return Fail(reason, size, "truncated PNG: a chunk is cut short");
        if ((crc ^ 0xFFFFFFFFu) != Big32(stored)) {
            std::snprintf(reason, size, "corrupt PNG: the %.4s chunk fails its CRC", head + 4);
            return false;
        }
        if (std::memcmp(head + 4, "IDAT", 4) == 0) data = true;
        if (std::memcmp(head + 4, "IEND", 4) == 0)
            return data || Fail(reason, size, "corrupt PNG: no image data before IEND");
    }
}
