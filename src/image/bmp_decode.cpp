#include "image/bmp_decode.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <kestrova/platform/sdl.h>
#include "image/image_header.h"

namespace {

using Bytes = const unsigned char*;

constexpr int64_t kFileHeader = 14;
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kJpeg = 4, kPng = 5,
                   kAlphaBitFields = 6;

// The information header sizes the format has: OS/2 1.x, OS/2 2.x (short and full), Windows
// 3 (BITMAPINFOHEADER), its V2 and V3 additions, V4 and V5.
bool KnownInfoSize(uint32_t size) {
    switch (size) {
        case 12:
        case 16:
        case 40:
        case 52:
        case 56:
        case 64:
        case 108:
        case 124: return true;
        default: return false;
    }
}

// Why a compression this decoder does not decode is refused; null for the ones it decodes.
const char* Unsupported(uint32_t compression, bool os2) {
    if (os2 && compression == 3) return "unsupported BMP: OS/2 Huffman 1D compression (3)";
    if (os2 && compression == 4) return "unsupported BMP: OS/2 RLE24 compression (4)";
    switch (compression) {
        case kJpeg: return "unsupported BMP: an embedded JPEG image (compression 4, BI_JPEG)";
        case kPng: return "unsupported BMP: an embedded PNG image (compression 5, BI_PNG)";
        case 11: return "unsupported BMP: CMYK pixels (compression 11, BI_CMYK)";
        case 12: return "unsupported BMP: CMYK pixels (compression 12, BI_CMYKRLE8)";
        case 13: return "unsupported BMP: CMYK pixels (compression 13, BI_CMYKRLE4)";
        default: return nullptr;
    }
}

const char* const kFieldNames[4] = {"red", "green", "blue", "alpha"};

// One bit field of a pixel: where it sits and, for up to 8 bits, what each value comes to.
// An n-bit value v comes out as floor(v × 255 / (2^n − 1) + 1/2), for every n up to 32.
struct CField {
    uint32_t mask = 0;
    int shift = 0;
    uint64_t top = 0;  // 2^n − 1
    bool table = false;
    uint8_t scaled[256] = {};

    // A mask of 0 is a field that is not there, whose every pixel gives absent.
    void Set(uint32_t fieldMask, int absent) {
        mask = fieldMask;
        table = true;
        if (mask == 0) {
            scaled[0] = static_cast<uint8_t>(absent);
            return;
        }
        shift = __builtin_ctz(mask);
        top = uint64_t{mask >> shift};
        table = top <= 255;
        if (table)
            for (uint64_t v = 0; v <= top; ++v) scaled[v] = static_cast<uint8_t>(Scale(v));
    }
    uint64_t Scale(uint64_t v) const { return (2 * 255 * v + top) / (2 * top); }
    uint32_t Of(uint32_t pixel) const {
        const uint32_t v = (pixel & mask) >> shift;
        return table ? scaled[v] : static_cast<uint32_t>(Scale(v));
    }
};

// The file's bytes from where the pixels start, read a block at a time and never past the end
// of the file.
class CBmpReader {
public:
    CBmpReader(SDL_RWops* stream, int64_t left) : stream(stream), left(left) {}

    // The next count (at most kSize) bytes, valid until the next call; null when the file ends
    // first.
    Bytes Take(size_t count) {
        if (got - at < count) {
            std::memmove(buffer.data(), buffer.data() + at, got - at);
            got -= at;
            at = 0;
            while (got < count && left != 0) {
                size_t want = kSize - got;
                if (left > 0 && static_cast<uint64_t>(left) < want)
                    want = static_cast<size_t>(left);
                const size_t read = gSDL.RWread(stream, buffer.data() + got, 1, want);
                if (read == 0) break;
                got += read;
                if (left > 0) left -= static_cast<int64_t>(read);
            }
            if (got < count) return nullptr;
        }
        const Bytes bytes = buffer.data() + at;
        at += count;
        return bytes;
    }

    static constexpr size_t kSize = 16384;

private:
    SDL_RWops* stream;
    int64_t left;  // bytes of the file not yet read; negative when the size is not known
    std::array<unsigned char, kSize> buffer;  // on the stack, no allocation per file
    size_t at = 0, got = 0;
};

CResult Truncated(const char* what, int64_t row, int64_t height) {
    return CResult::Failure("truncated BMP: the %s ends in row %lld of %lld", what,
                            static_cast<long long>(row), static_cast<long long>(height));
}

// The masks a file stores, checked: each one run of bits inside the pixel, none overlapping.
CResult CheckMasks(const CBmpLayout& layout) {
    uint32_t taken = 0;
    const uint32_t inside = layout.bits == 32 ? ~uint32_t{0} : (uint32_t{1} << layout.bits) - 1;
    for (int i = 0; i < 4; ++i) {
        const uint32_t mask = layout.masks[i];
        if (mask == 0) continue;
        const uint32_t run = mask >> __builtin_ctz(mask);
        if ((run & (run + 1)) != 0)
            return CResult::Failure("corrupt BMP: the %s mask 0x%08X is not one run of bits",
                                    kFieldNames[i], mask);
        if (mask & ~inside)
            return CResult::Failure("corrupt BMP: the %s mask 0x%08X has bits past the pixel's %d",
                                    kFieldNames[i], mask, layout.bits);
        if (mask & taken)
            return CResult::Failure("corrupt BMP: the %s mask 0x%08X overlaps another",
                                    kFieldNames[i], mask);
        taken |= mask;
    }
    return CResult::Ok();
}

// Rows of 1-, 2-, 4- or 8-bit palette indices.
void IndexRow(Bytes bytes, int64_t count, int bits, const CColor* palette, CColor* out) {
    if (bits == 8) {
        for (int64_t i = 0; i < count; ++i) out[i] = palette[bytes[i]];
        return;
    }
    const int perByte = 8 / bits;
    const unsigned top = (1u << bits) - 1;
    for (int64_t i = 0; i < count; ++i) {
        const int slot = static_cast<int>(i % perByte);
        out[i] = palette[(bytes[i / perByte] >> (8 - bits - slot * bits)) & top];
    }
}

// Rows of three bytes blue, green, red (24 bits, or 32 with the fourth byte passed over).
template <int kBytes>
void BgrRow(Bytes bytes, int64_t count, CColor* out) {
    for (int64_t i = 0; i < count; ++i, bytes += kBytes)
        out[i] = CColor(bytes[2], bytes[1], bytes[0]);
}

// Rows of 16-, 24- or 32-bit little-endian pixels of bit fields; kNarrow: each field has a
// table (at most 8 bits, or not there).
template <int kBytes, bool kNarrow>
void FieldRow(Bytes bytes, int64_t count, const CField (&fields)[4], CColor* out) {
    // Held here, as the stores to out may alias the tables' bytes.
    const uint32_t masks[4] = {fields[0].mask, fields[1].mask, fields[2].mask, fields[3].mask};
    const int shifts[4] = {fields[0].shift, fields[1].shift, fields[2].shift, fields[3].shift};
    for (int64_t i = 0; i < count; ++i, bytes += kBytes) {
        uint32_t p = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8;
        if constexpr (kBytes >= 3) p |= uint32_t{bytes[2]} << 16;
        if constexpr (kBytes == 4) p |= uint32_t{bytes[3]} << 24;
        uint32_t c[4];
        for (int f = 0; f < 4; ++f) {
            if constexpr (kNarrow)
                c[f] = fields[f].scaled[(p & masks[f]) >> shifts[f]];
            else
                c[f] = fields[f].Of(p);
        }
        out[i] = CColor(c[3] << 24 | c[0] << 16 | c[1] << 8 | c[2]);
    }
}

template <bool kNarrow>
void Fields(Bytes bytes, int64_t count, int bits, const CField (&fields)[4], CColor* out) {
    if (bits == 16) FieldRow<2, kNarrow>(bytes, count, fields, out);
    if (bits == 24) FieldRow<3, kNarrow>(bytes, count, fields, out);
    if (bits == 32) FieldRow<4, kNarrow>(bytes, count, fields, out);
}

CResult DecodeRows(CBmpReader& reader, const CBmpLayout& layout, CColor* pixels) {
    // Pieces of a row, a multiple of 8 pixels so that each starts on a byte.
    constexpr int64_t kPiece = 2048;
    static_assert(kPiece * 4 <= static_cast<int64_t>(CBmpReader::kSize));
    const int64_t w = layout.width, h = layout.height;
    const int bits = layout.bits;
    const int64_t padding = layout.stride - (w * bits + 7) / 8;
    CField fields[4];
    for (int i = 0; i < 4; ++i) fields[i].Set(layout.masks[i], i == 3 ? 255 : 0);
    const bool plain = layout.masks[0] == 0xFF0000 && layout.masks[1] == 0xFF00 &&
                       layout.masks[2] == 0xFF && layout.masks[3] == 0;
    bool narrow = true;
    for (const CField& field : fields) narrow = narrow && field.table;
    for (int64_t row = 0; row < h; ++row) {
        CColor* out = pixels + (layout.topDown ? row : h - 1 - row) * w;
        for (int64_t x = 0; x < w; x += kPiece) {
            const int64_t count = std::min(kPiece, w - x);
            const Bytes bytes = reader.Take(static_cast<size_t>((count * bits + 7) / 8));
            if (!bytes) return Truncated("pixel data", row, h);
            if (bits <= 8)
                IndexRow(bytes, count, bits, layout.palette, out + x);
            else if (bits == 24 && plain)
                BgrRow<3>(bytes, count, out + x);
            else if (bits == 32 && plain)
                BgrRow<4>(bytes, count, out + x);
            else if (narrow)
                Fields<true>(bytes, count, bits, fields, out + x);
            else
                Fields<false>(bytes, count, bits, fields, out + x);
        }
        // The last row's padding too: a file cut there is cut short.
        if (padding > 0 && !reader.Take(static_cast<size_t>(padding)))
            return Truncated("pixel data", row, h);
    }
    return CResult::Ok();
}

// RLE8 and RLE4: runs of one index (two alternating ones in RLE4), stretches of indices as they
// are, ends of line, a delta and the end of the bitmap, from the bottom row up.
CResult DecodeRle(CBmpReader& reader, const CBmpLayout& layout, CColor* pixels) {
    const int64_t w = layout.width, h = layout.height;
    const bool four = layout.compression == kRle4;
    const CColor* palette = layout.palette;
    std::memset(static_cast<void*>(pixels), 0, static_cast<size_t>(w * h) * sizeof(CColor));
    const auto corrupt = [](const char* what, int count, int64_t x, int64_t y) {
        return CResult::Failure(
            "corrupt BMP: %s of %d pixels at (%lld, %lld) goes past the end of the row", what,
            count, static_cast<long long>(x), static_cast<long long>(y));
    };
    int64_t x = 0, y = 0;  // y counts stored rows, from the bottom
    for (;;) {
        Bytes pair = reader.Take(2);
        if (!pair)
            return CResult::Failure(
                "truncated BMP: the RLE data ends before its end-of-bitmap mark, in row %lld of "
                "%lld",
                static_cast<long long>(y), static_cast<long long>(h));
        const int count = pair[0], value = pair[1];
        if (count > 0 || value >= 3) {
            const bool run = count > 0;
            const int n = run ? count : value;
            if (y >= h)
                return CResult::Failure("corrupt BMP: RLE pixels after the last of the %lld rows",
                                        static_cast<long long>(h));
            if (x + n > w) return corrupt(run ? "an RLE run" : "an RLE stretch", n, x, y);
            CColor* out = pixels + (h - 1 - y) * w + x;
            x += n;
            if (run) {
                if (!four) {
                    std::fill(out, out + n, palette[value]);
                } else {
                    const CColor pair4[2] = {palette[value >> 4], palette[value & 15]};
                    for (int i = 0; i < n; ++i) out[i] = pair4[i & 1];
                }
                continue;
            }
            const int bytes = four ? (n + 1) / 2 : n;
            const Bytes indices = reader.Take(static_cast<size_t>(bytes + (bytes & 1)));
            if (!indices) return Truncated("RLE data", y, h);
            IndexRow(indices, n, four ? 4 : 8, palette, out);
        } else if (value == 0) {  // end of line
            if (y >= h)
                return CResult::Failure(
                    "corrupt BMP: an RLE end of line after the last of the %lld rows",
                    static_cast<long long>(h));
            x = 0, ++y;
        } else if (value == 1) {  // end of bitmap
            return CResult::Ok();
        } else {  // delta: right and up
            const Bytes move = reader.Take(2);
            if (!move) return Truncated("RLE data", y, h);
            if (x + move[0] > w || y + move[1] >= h)
                return CResult::Failure(
                    "corrupt BMP: an RLE delta of (%d, %d) from (%lld, %lld) goes past the image",
                    move[0], move[1], static_cast<long long>(x), static_cast<long long>(y));
            x += move[0], y += move[1];
        }
    }
}

}  // namespace

CResult ReadBmpLayout(SDL_RWops* stream, CBmpLayout& layout) {
    const Sint64 fileSize = gSDL.RWsize(stream);
    if (gSDL.RWseek(stream, 0, RW_SEEK_SET) != 0)
        return CResult::Failure("cannot read: %s", gSDL.GetError());
    unsigned char head[kFileHeader + 124 + 16] = {};
    if (gSDL.RWread(stream, head, 1, kFileHeader + 4) != kFileHeader + 4)
        return CResult::Failure("truncated BMP header");
    const uint32_t infoSize = Little32(head + kFileHeader);
    if (!KnownInfoSize(infoSize))
        return CResult::Failure(
            "corrupt BMP: an information header of %u bytes (12, 16, 40, 52, 56, 64, 108 or 124)",
            infoSize);
    if (gSDL.RWread(stream, head + kFileHeader + 4, 1, infoSize - 4) != infoSize - 4)
        return CResult::Failure("truncated BMP header");
    Bytes info = head + kFileHeader;
    const bool core = infoSize == 12, os2 = infoSize == 16 || infoSize == 64;
    layout.offset = Little32(head + 10);
    uint32_t planes, colours = 0;
    if (core) {
        layout.width = Little16(info + 4);
        layout.height = Little16(info + 6);
        planes = Little16(info + 8);
        layout.bits = static_cast<int>(Little16(info + 10));
        layout.compression = kRgb;
    } else {
        layout.width = static_cast<int32_t>(Little32(info + 4));
        const int64_t height = static_cast<int32_t>(Little32(info + 8));
        layout.topDown = height < 0;
        layout.height = height < 0 ? -height : height;
        planes = Little16(info + 12);
        layout.bits = static_cast<int>(Little16(info + 14));
        layout.compression = infoSize >= 20 ? Little32(info + 16) : kRgb;
        colours = infoSize >= 36 ? Little32(info + 32) : 0;
    }
    if (planes != 1)
        return CResult::Failure("corrupt BMP: %u planes (1 is the only value)", planes);
    if (const char* reason = Unsupported(layout.compression, os2))
        return CResult::Failure("%s", reason);
    const int bits = layout.bits;
    const uint32_t compression = layout.compression;
    if (bits == 64) return CResult::Failure("unsupported BMP: 64 bits per pixel");
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return CResult::Failure("corrupt BMP: %d bits per pixel (1, 2, 4, 8, 16, 24 or 32)", bits);
    const bool fields = compression == kBitFields || compression == kAlphaBitFields;
    const bool fits = compression == kRgb || (compression == kRle8 && bits == 8) ||
                      (compression == kRle4 && bits == 4) || (fields && bits >= 16);
    if (!fits)
        return CResult::Failure("corrupt BMP: compression %u with %d bits per pixel", compression,
                                bits);
    if (layout.topDown && (compression == kRle8 || compression == kRle4))
        return CResult::Failure("corrupt BMP: RLE pixels stored top-down (a negative height)");

    // The bit fields: in the header from V2 on (alpha from V3 on), else after it.
    int64_t end = kFileHeader + infoSize;
    if (fields) {
        if (infoSize < 52) {
            const size_t count = compression == kAlphaBitFields ? 16 : 12;
            if (gSDL.RWread(stream, head + end, 1, count) != count)
                return CResult::Failure("truncated BMP: the bit fields are cut short");
            end += static_cast<int64_t>(count);
        }
        const bool alpha = compression == kAlphaBitFields || infoSize >= 56;
        for (int i = 0; i < (alpha ? 4 : 3); ++i)
            layout.masks[i] = Little32(head + kFileHeader + 40 + 4 * i);
        if (const CResult checked = CheckMasks(layout); !checked) return checked;
    } else if (bits == 16) {
        layout.masks[0] = 0x7C00, layout.masks[1] = 0x03E0, layout.masks[2] = 0x001F;
    } else if (bits > 16) {
        layout.masks[0] = 0xFF0000, layout.masks[1] = 0xFF00, layout.masks[2] = 0xFF;
    }
    if (layout.offset < end)
        return CResult::Failure(
            "corrupt BMP: the pixels start at byte %lld, inside the %lld bytes of the headers",
            static_cast<long long>(layout.offset), static_cast<long long>(end));

    // The palette: as many colours as the header says, else as many of 2^bits as fit before
    // the pixels. A palette beside more than 8 bits per pixel is passed over.
    std::fill(layout.palette, layout.palette + 256, CColor());
    if (bits <= 8) {
        const int64_t entry = core ? 3 : 4, room = (layout.offset - end) / entry;
        if (colours > 0 && colours > room)
            return CResult::Failure(
                "corrupt BMP: a palette of %u colours does not fit before the pixels at byte %lld",
                colours, static_cast<long long>(layout.offset));
        const int64_t count = std::min<int64_t>({colours > 0 ? colours : 256, room, 1 << bits});
        unsigned char bytes[256 * 4];
        const size_t size = static_cast<size_t>(count * entry);
        if (gSDL.RWread(stream, bytes, 1, size) != size)
            return CResult::Failure("truncated BMP: the palette is cut short");
        for (int64_t i = 0; i < count; ++i) {
            Bytes p = bytes + i * entry;
            layout.palette[i] = CColor(p[2], p[1], p[0]);
        }
    }
    if (layout.width < 1 || layout.height < 1)
        return CResult::Failure("no pixels: the BMP header declares %lld x %lld",
                                static_cast<long long>(layout.width),
                                static_cast<long long>(layout.height));
    layout.stride = (layout.width * bits + 31) / 32 * 4;  // at most 2^31 × 32 / 8
    if (compression != kRle8 && compression != kRle4 && fileSize >= 0 &&
        (layout.offset > fileSize || layout.height > (fileSize - layout.offset) / layout.stride))
        return CResult::Failure(
            "truncated BMP: the pixels need %lld bytes from byte %lld, the file has %lld",
            static_cast<long long>(layout.stride * layout.height),
            static_cast<long long>(layout.offset), static_cast<long long>(fileSize));
    return CResult::Ok();
}

CResult DecodeBmp(SDL_RWops* stream, const CBmpLayout& layout, CColor* pixels) {
    const Sint64 fileSize = gSDL.RWsize(stream);
    if (fileSize >= 0 && layout.offset >= fileSize)
        return CResult::Failure("truncated BMP: the pixels start at byte %lld, the file has %lld",
                                static_cast<long long>(layout.offset),
                                static_cast<long long>(fileSize));
    if (gSDL.RWseek(stream, layout.offset, RW_SEEK_SET) != layout.offset)
        return CResult::Failure("truncated BMP: the pixels start at byte %lld, past the end",
                                static_cast<long long>(layout.offset));
    CBmpReader reader(stream, fileSize >= 0 ? fileSize - layout.offset : -1);
    if (layout.compression == kRle8 || layout.compression == kRle4)
        return DecodeRle(reader, layout, pixels);
    return DecodeRows(reader, layout, pixels);
}
