/*
 * Finds out an image's format and declared size from its first bytes, and checks a PNG chunk by
 * chunk before it is decoded. ReadImageHeader recognises the format by its opening bytes and reads
 * the size fields, walking the marker segments for a JPEG. CheckPngChunks reads each chunk through
 * its CRC and passes the contents on: IHDR becomes a CPngLayout, PLTE and tRNS are judged by
 * CPngChunks, and IDAT bytes go to CPngData, which inflates them and counts rows against the
 * layout. IHDR has to come first, as the other checks depend on the layout it gives.
 */
#include "image/image_header.h"

#include <zlib.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>

#include <kestrova/platform/sdl.h>

namespace {

using Bytes = const unsigned char*;

uint32_t Big32(Bytes p) { return PngNumber(p); }
uint32_t Big16(Bytes p) { return uint32_t{p[0]} << 8 | p[1]; }
uint32_t Little16(Bytes p) { return uint32_t{p[1]} << 8 | p[0]; }
// The bytes 01 02 03 04 give 0x0403 << 16 | 0x0201 = 0x04030201.
uint32_t Little32(Bytes p) { return Little16(p + 2) << 16 | Little16(p); }

// A failure whose reason is text, as it stands.
CResult Fail(const char* text) { return CResult::Failure("%s", text); }

// Reads exactly count bytes, or says false.
bool Read(SDL_RWops* stream, unsigned char* bytes, size_t count) {
    // With an item size of 1 the result counts bytes, so a short read shows as a smaller number.
    return gSDL.RWread(stream, bytes, 1, count) == count;
}

bool IsStartOfFrame(unsigned marker) {
    // The three codes left out lie in the same range but mark Huffman tables, a reserved segment
    // and arithmetic coding conditions, which hold no image size.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// A JPEG's frame header, found by walking its marker segments from just after the start marker.
CResult ReadJpegSize(SDL_RWops* stream, CImageHeader& header) {
    // Each round reads one marker and either skips its segment, returns the size or fails. Every
    // round consumes input, so the loop ends at the latest with the stream.
    for (;;) {
        unsigned char byte = 0;
        if (!Read(stream, &byte, 1)) return Fail("truncated JPEG: no frame header");
        if (byte != 0xFF) return Fail("corrupt JPEG: bytes between marker segments");
        unsigned marker = 0xFF;
        // A marker may be preceded by any number of 0xFF bytes: FF FF C0 is read as marker C0.
        while (marker == 0xFF) {  // fill bytes
            if (!Read(stream, &byte, 1)) return Fail("truncated JPEG: no frame header");
            marker = byte;
        }
        // These markers stand alone, without a length field, so the next marker follows directly.
        if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        // The end of the image, the start of a scan or a stuffed zero: the frame header had to
        // come before these.
        if (marker == 0xD9 || marker == 0xDA || marker == 0x00)
            return Fail("corrupt JPEG: no frame header before the image data");
        unsigned char segment[7];
        if (!Read(stream, segment, 2)) return Fail("truncated JPEG: no frame header");
        // The length counts its own two bytes, hence the minimum of 2 and the skip by length - 2
        // below: a length of 16 leaves 14 bytes to pass over.
        const uint32_t length = Big16(segment);
        if (length < 2) return Fail("corrupt JPEG: a marker segment shorter than its length");
        if (IsStartOfFrame(marker)) {
            // After the length come one byte of precision, two of height and two of width, so
            // height is at segment + 3 and width at segment + 5. The 8 also counts the number of
            // components, which is not read.
            if (length < 8 || !Read(stream, segment + 2, 5))
                return Fail("truncated JPEG frame header");
            header.height = Big16(segment + 3);
            header.width = Big16(segment + 5);
            return CResult::Ok();
        }
        // Seeking beyond the end of a file can succeed; the next read of a marker then reports the
        // truncation.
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
    unsigned char bytes[26] = {};
    // Read directly, not through Read, because the message needs the number of bytes found.
    const size_t count = gSDL.RWread(stream, bytes, 1, 4);
    if (count < 4) {
        return CResult::Failure("truncated: %zu bytes, too short for any image header", count);
    }
    // Bytes needed from the start of the file to the end of the size fields, the four already read
    // included. The largest use of the buffer is a BMP's 26.
    size_t need = 0;
    if (std::memcmp(bytes, kPngSignature, 4) == 0) {
        header.format = CImageFormat::kPNG, need = 24;
    } else if (bytes[0] == 'B' && bytes[1] == 'M') {
        header.format = CImageFormat::kBMP, need = 18;
    } else if (bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        header.format = CImageFormat::kJPEG;
        // Two of the four bytes read belong to the start marker. Going back by the other two lets
        // the walk begin at the 0xFF of the first segment.
        return gSDL.RWseek(stream, -2, RW_SEEK_CUR) >= 0 ? ReadJpegSize(stream, header)
                                                         : Fail("unreadable stream");
    } else if (std::memcmp(bytes, "qoif", 4) == 0) {
        header.format = CImageFormat::kQOI, need = 12;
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
            // Only four bytes of the signature were compared so far; the rest shows damage such as
            // converted line ends.
            if (std::memcmp(bytes, kPngSignature, 8) != 0) return Fail("corrupt PNG signature");
            if (std::memcmp(bytes + 12, "IHDR", 4) != 0)
                return Fail("corrupt PNG: the first chunk is not IHDR");
            // The signature takes 8 bytes, the chunk's length and type 4 each, so IHDR's width
            // starts at 16 and its height at 20.
            header.width = Big32(bytes + 16);
            header.height = Big32(bytes + 20);
            return CResult::Ok();
        case CImageFormat::kQOI:
            header.width = Big32(bytes + 4);
            header.height = Big32(bytes + 8);
            return CResult::Ok();
        // Only a BMP gets here, as a JPEG has returned above.
        default: break;
    }
    // BMP: the size of the information header tells the size fields' width.
    const uint32_t info = Little32(bytes + 14);
    // The 12-byte information header stores 16-bit sizes, which end at offset 22; the longer ones
    // store 32-bit sizes, which end at 26.
    if (info == 12) {
        if (!Read(stream, bytes + 18, 4)) return Fail("truncated BMP header");
        header.width = Little16(bytes + 18);
        header.height = Little16(bytes + 20);
        return CResult::Ok();
    }
    if (info < 16) return Fail("corrupt BMP: unknown information header");
    if (!Read(stream, bytes + 18, 8)) return Fail("truncated BMP header");
    // The cast to int32_t brings back the sign of the stored field before it is widened.
    const int64_t width = static_cast<int32_t>(Little32(bytes + 18));
    const int64_t height = static_cast<int32_t>(Little32(bytes + 22));
    if (width < 0) return Fail("corrupt BMP: negative width");
    header.width = width;
    // A negative height means rows stored from the top down: 0xFFFFFF9C is -100 and is reported as
    // 100. In 64 bits even -2^31 can be negated.
    header.height = height < 0 ? -height : height;
    return CResult::Ok();
}

namespace {

// The decoder's limits (libpng's defaults): the most pixels on either side, and the most bytes
// of one IDAT chunk beyond what the image needs.
constexpr uint32_t kPngMaxSide = 1000000;
constexpr uint64_t kPngChunkMax = 8000000;
// The decoder reads IDAT data in pieces of this many bytes from the start of each chunk.
constexpr uint32_t kPngReadPiece = 8192;

// What IHDR declares, checked against the combinations the format defines.
struct CPngLayout {
    uint32_t width, height;
    unsigned depth, colour, interlace;

    unsigned Channels() const {
        // Indexed by colour type: grey, palette, and so on up to RGBA. The zeros at 1 and 5 are
        // types ReadLayout refuses, and it must have accepted the layout before this is called, as
        // a type above 6 would read past the table.
        static constexpr unsigned kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
        return kChannels[colour];
    }
    // Bytes of one row of the given number of pixels, its filter byte not counted.
    uint64_t RowBytes(uint64_t pixels) const { return (pixels * Channels() * depth + 7) / 8; }
    // The most bytes the decoder takes in one IDAT chunk.
    uint64_t MaxChunk() const {
        // Counts generously: depths under 8 as a full byte per sample, one filter byte, and 6 more
        // when interlaced. For 2000 x 2000 8-bit RGBA, row is 8001 and limit 16002000.
        uint64_t row = uint64_t{width} * Channels() * (depth > 8 ? 2 : 1) + 1 + (interlace ? 6 : 0);
        uint64_t limit = height > 0xFFFFFFFFu / row ? 0x7FFFFFFFu : height * row;
        if (row > 32566) row = 32566;
        // Adds zlib's 6 bytes of header and checksum, and 5 for each block. In the example that is
        // 6 + 5 * 2001 = 10011, so a chunk may have 16012011 bytes; a small image gets
        // kPngChunkMax instead.
        limit += 6 + 5 * (limit / row + 1);
        if (limit > 0x7FFFFFFFu) limit = 0x7FFFFFFFu;
        return limit > kPngChunkMax ? limit : kPngChunkMax;
    }
};

CResult ReadLayout(Bytes data, uint32_t length, CPngLayout& layout) {
    // Comes before any use of data, which is read up to data[12].
    if (length != 13)
        return CResult::Failure("corrupt PNG: an IHDR chunk of %u bytes, not 13", length);
    layout = {Big32(data), Big32(data + 4), data[8], data[9], data[12]};
    if (layout.width > kPngMaxSide || layout.height > kPngMaxSide)
        return CResult::Failure(
            "too large: the PNG header declares %u x %u, more than %u on a side", layout.width,
            layout.height, kPngMaxSide);
    const unsigned depth = layout.depth, colour = layout.colour;
    const bool known = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    if (!known || colour > 6 || colour == 1 || colour == 5)
        return CResult::Failure("corrupt PNG: bit depth %u with colour type %u", depth, colour);
    // Palette indices have at most 8 bits, and types with several channels only 8 or 16. So depth
    // 4 passes for grey and palette images but not for RGB.
    if ((colour == 3 && depth > 8) || (colour != 0 && colour != 3 && depth < 8))
        return CResult::Failure("corrupt PNG: bit depth %u with colour type %u", depth, colour);
    // Compression and filter method have one defined value each, so they are tested and not kept
    // in the layout.
    if (data[10] != 0) return CResult::Failure("corrupt PNG: compression method %u", data[10]);
    if (data[11] != 0) return CResult::Failure("corrupt PNG: filter method %u", data[11]);
    if (layout.interlace > 1)
        return CResult::Failure("corrupt PNG: interlace method %u", layout.interlace);
    return CResult::Ok();
}

// The image data: the IDAT chunks' bytes inflated through a fixed buffer and checked row by row
// against the layout (Adam7: seven passes, an empty pass has no rows). The output is cut at
// every row's end and the input at the decoder's pieces, so every call the decoder makes to
// inflate ends where one of these does: a distance the decoder finds too far back is too far
// here as well.
class CPngData {
public:
    explicit CPngData(const CPngLayout& layout) : layout(layout) {
        // A failure here is kept in ready: Take reports it, and the destructor then leaves the
        // stream alone.
        ready = inflateInit2(&stream, 0) == Z_OK;  // 0: the window the stream declares
        // Sums the output of all passes, one filter byte per row included, by running pass through
        // the helpers that depend on it. A plain image has rows only in pass 0: 10 x 3 pixels of
        // 1-bit grey need 3 * (2 + 1) = 9 bytes.
        for (pass = 0; pass < 7; ++pass) need += PassRows() * (PassRowBytes() + 1);
        pass = 0;
        NextNonEmptyPass();
    }
    ~CPngData() {
        if (ready) inflateEnd(&stream);
    }
    // A copy would end the same zlib state a second time.
    CPngData(const CPngData&) = delete;
    CPngData& operator=(const CPngData&) = delete;

    // Takes the next piece of IDAT data; false once the data is known to be bad (Failure says why).
    bool Take(Bytes bytes, size_t count) {
        if (!ready) return Broken("no memory to inflate");
        // zlib declares its input pointer without const but does not write through it.
        stream.next_in = const_cast<unsigned char*>(bytes);
        stream.avail_in = static_cast<uInt>(count);
        while (stream.avail_in > 0 && failure[0] == '\0') {
            // Input left over, or a further piece arriving, once the stream has ended. Empty
            // pieces never enter the loop.
            if (ended) return Say("corrupt PNG: bytes after the end of the compressed image data");
            // While rows are missing, the output stops at the end of the current row, so a new row
            // always begins at out[0], where its filter byte is. A row longer than the buffer
            // takes several rounds. Once all rows are there the whole buffer is offered, and any
            // byte that appears is one too many.
            uint64_t room = sizeof out;
            if (got < need && rowLeft < room) room = rowLeft;
            stream.next_out = out;
            stream.avail_out = static_cast<uInt>(room);
            const int status = inflate(&stream, Z_NO_FLUSH);
            const uint64_t made = room - stream.avail_out;
            // Counted before the status is looked at, since inflate can deliver the last bytes
            // together with Z_STREAM_END.
            if (made > 0 && !Rows(made)) return false;
            if (status == Z_STREAM_END) {
                ended = true;
                if (got < need) return Short();
            } else if (status != Z_OK) {
                return Broken(stream.msg              ? stream.msg
                              : status == Z_NEED_DICT ? "a preset dictionary"
                                                      : "zlib failed");
            }
        }
        return failure[0] == '\0';
    }
    // After the last IDAT chunk: whether the stream ended with exactly the bytes the layout needs.
    bool Complete() {
        // The first failure stands; a later check would only replace its message.
        if (failure[0] != '\0') return false;
        if (got < need) return Short();
        if (!ended) return Say("corrupt PNG: the compressed image data does not end");
        return true;
    }
    const char* Failure() const { return failure; }

private:
    static constexpr unsigned kStartX[7] = {0, 4, 0, 2, 0, 1, 0}, kStepX[7] = {8, 8, 4, 4, 2, 2, 1};
    static constexpr unsigned kStartY[7] = {0, 0, 4, 0, 2, 0, 1}, kStepY[7] = {8, 8, 8, 4, 4, 2, 2};

    uint64_t PassColumns() const {
        if (!layout.interlace) return layout.width;
        // Rounds up the columns from the pass's first one on. For pass 1, which starts at column 4
        // in steps of 8, a width of 4 gives (4 + 7 - 4) / 8 = 0 and a width of 5 gives 1.
        return (uint64_t{layout.width} + kStepX[pass] - 1 - kStartX[pass]) / kStepX[pass];
    }
    uint64_t PassRows() const {
        // An image without interlace is treated as pass 0 alone, with the other six empty.
        if (!layout.interlace) return pass == 0 ? layout.height : 0;
        const uint64_t columns = PassColumns();
        // Without columns there are no rows either, so no filter bytes are expected for such a
        // pass.
        return columns == 0
                   ? 0
                   : (uint64_t{layout.height} + kStepY[pass] - 1 - kStartY[pass]) / kStepY[pass];
    }
    uint64_t PassRowBytes() const { return layout.RowBytes(PassColumns()); }
    void NextNonEmptyPass() {
        while (pass < 7 && PassRows() == 0) ++pass;
        // After the last pass both counts become 0; got has then reached need.
        rowsLeft = pass < 7 ? PassRows() : 0;
        rowLeft = pass < 7 ? PassRowBytes() + 1 : 0;
    }

    // Counts made bytes of output (all within the current row while rows are left).
    bool Rows(uint64_t made) {
        // Tested first, because after the last row out[0] is not a filter byte and rowLeft must
        // not go below zero.
        if (got >= need)
            return Say(
                "corrupt PNG: too much image data, more than the %llu bytes the header needs",
                static_cast<unsigned long long>(need));
        // Only when the whole row was still missing does out[0] start it; later parts of a long
        // row hold pixel data there.
        if (out[0] > 4 && rowLeft == PassRowBytes() + 1)
            return Say(
                "corrupt PNG: row %llu of the image data has filter type %u (0 to 4 are defined)",
                static_cast<unsigned long long>(row), out[0]);
        got += made;
        // Cannot wrap around, as Take never offers more room than rowLeft while rows are missing.
        rowLeft -= made;
        if (rowLeft == 0) {
            // Runs on through all passes, so in an interlaced image it is no row of the picture.
            ++row;
            if (--rowsLeft > 0) {
                rowLeft = PassRowBytes() + 1;
            } else {
                ++pass;
                NextNonEmptyPass();
            }
        }
        return true;
    }
    bool Short() {
        return Say("corrupt PNG: not enough image data, %llu of the %llu bytes the header needs",
                   static_cast<unsigned long long>(got), static_cast<unsigned long long>(need));
    }
    bool Broken(const char* what) {
        return Say("corrupt PNG: damaged compressed image data (%s)", what);
    }
    bool Say(SDL_PRINTF_FORMAT_STRING const char* format, ...) SDL_PRINTF_VARARG_FUNC(2) {
        va_list args;
        va_start(args, format);
        // Longer text is cut to fit. A text that is not empty also marks the data as bad for Take
        // and Complete.
        std::vsnprintf(failure, sizeof failure, format, args);
        va_end(args);
        return false;
    }

    const CPngLayout layout;
    z_stream stream{};
    bool ready = false, ended = false;
    // Here need and got count inflated bytes of the whole image, row the finished rows, rowsLeft
    // the rows left in the pass and rowLeft the bytes left in the current row.
    uint64_t need = 0, got = 0, row = 0, rowsLeft = 0, rowLeft = 0;
    unsigned pass = 0;
    char failure[160] = "";
    unsigned char out[16384];
};

bool IsLetters(Bytes type) {
    // Compares with the ASCII ranges, so the result does not depend on the locale.
    for (int i = 0; i < 4; ++i)
        if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z')))
            return false;
    return true;
}

// The type lies in the chunk's head without a terminating zero, so exactly four bytes are
// compared.
bool Is(Bytes type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// The rules of the chunks before the image data that the decoder takes: PLTE and tRNS.
class CPngChunks {
public:
    // Whether a PLTE chunk of length bytes may come now.
    CResult Palette(const CPngLayout& layout, uint32_t length) {
        if (entries > 0) return Fail("corrupt PNG: a second PLTE chunk");
        if (transparency) return Fail("corrupt PNG: a PLTE chunk after tRNS");
        if (layout.colour == 0 || layout.colour == 4)
            return Fail("corrupt PNG: a PLTE chunk in a grey image");
        // An index of depth bits reaches 2^depth entries, so a 4-bit palette image may have 16. In
        // RGB and RGBA images the palette is only a suggestion, with up to 256.
        const uint32_t most = layout.colour == 3 ? 1u << layout.depth : 256;
        if (length == 0 || length % 3 != 0 || length / 3 > most)
            return CResult::Failure(
                "corrupt PNG: a PLTE chunk of %u bytes, not 1 to %u entries of 3", length, most);
        entries = length / 3;
        return CResult::Ok();
    }
    // Whether the tRNS chunk in data may come now.
    CResult Transparency(const CPngLayout& layout, Bytes data, uint32_t length) {
        if (transparency) return Fail("corrupt PNG: a second tRNS chunk");
        transparency = true;
        // The largest sample of the bit depth, 15 for 4 bits. A transparent colour beyond it could
        // match no pixel.
        const uint32_t most = layout.depth < 16 ? (1u << layout.depth) - 1 : 0xFFFF;
        switch (layout.colour) {
            case 0:
                if (length == 2 && Big16(data) <= most) return CResult::Ok();
                break;
            case 2:
                if (length == 6 && Big16(data) <= most && Big16(data + 2) <= most &&
                    Big16(data + 4) <= most)
                    return CResult::Ok();
                break;
            case 3:
                if (entries == 0) return Fail("corrupt PNG: a tRNS chunk before PLTE");
                // One alpha byte per palette entry, starting with the first; there may be fewer
                // than entries, but not more.
                if (length >= 1 && length <= entries) return CResult::Ok();
                break;
            default: return Fail("corrupt PNG: a tRNS chunk in an image with alpha");
        }
        return CResult::Failure("corrupt PNG: a tRNS chunk of %u bytes that does not fit the image",
                                length);
    }
    uint32_t entries = 0;  // of PLTE, 0 before it
    bool transparency = false;
};

}  // namespace

bool IsPngDecoderChunk(const unsigned char* type) {
    // CheckPngChunks and CPngView share this list, so a type added here reaches the decoder and
    // needs its own checks in the walk.
    for (const char* name : {"IHDR", "PLTE", "tRNS", "IDAT", "IEND"})
        if (Is(type, name)) return true;
    return false;
}

CResult CheckPngChunks(SDL_RWops* stream) {
    // Starts behind the signature, which is not compared here; ReadImageHeader does that.
    if (gSDL.RWseek(stream, 8, RW_SEEK_SET) != 8) return Fail("unreadable stream");
    CPngLayout layout{};
    CPngChunks chunks;
    std::optional<CPngData> data;  // from IHDR on
    // Moves only forward: kIn with the first IDAT chunk, kAfter with the next chunk of another
    // type. An IDAT chunk after that is refused.
    enum { kBefore, kIn, kAfter } idat = kBefore;
    for (bool first = true;; first = false) {
        unsigned char head[8];
        if (!Read(stream, head, 8)) return Fail("truncated PNG: no IEND chunk");
        const uint32_t length = Big32(head);
        Bytes type = head + 4;
        if (length > 0x7FFFFFFFu) return Fail("corrupt PNG: a chunk length beyond 2^31 - 1");
        if (!IsLetters(type)) return Fail("corrupt PNG: a chunk type that is not four letters");
        const bool isData = Is(type, "IDAT");
        // One comparison for two errors: a first chunk that is not IHDR, and an IHDR that is not
        // first. Below this, first means IHDR.
        if (first != Is(type, "IHDR"))
            return Fail(first ? "corrupt PNG: the first chunk is not IHDR"
                              : "corrupt PNG: a second IHDR chunk");
        if (isData) {
            if (idat == kAfter) return Fail("corrupt PNG: IDAT chunks not consecutive");
            if (layout.colour == 3 && chunks.entries == 0)
                return Fail("corrupt PNG: no PLTE chunk before the image data of a palette image");
            // Refused by its declared length, before any of its contents are read.
            if (length > layout.MaxChunk())
                return CResult::Failure(
                    "corrupt PNG: an IDAT chunk of %u bytes, more than the image can need", length);
            idat = kIn;
        } else if (idat == kIn) {
            // The first chunk after the image data closes it, so Complete runs once. IEND is such
            // a chunk too, so no file is accepted with its data unfinished.
            idat = kAfter;
            if (!data->Complete()) return Fail(data->Failure());
        }
        const bool known = IsPngDecoderChunk(type);
        // A capital first letter marks a chunk as critical to the image, and capitals sort before
        // 'a' in ASCII. Unknown chunks with a small letter are read for their CRC only.
        if (!known && type[0] < 'a')
            return CResult::Failure("unsupported PNG: an unknown critical chunk %.4s", type);
        if (!isData && idat != kBefore && (Is(type, "PLTE") || Is(type, "tRNS")))
            return CResult::Failure("corrupt PNG: a %.4s chunk after the image data", type);

        // The contents, through the CRC; IHDR, PLTE and tRNS whole into block.
        uLong crc = crc32(crc32(0, nullptr, 0), type, 4);
        unsigned char block[kPngReadPiece];
        const bool whole = first || Is(type, "PLTE") || Is(type, "tRNS");
        // Chunks that must be whole have to fit in block: the loop below writes each part at its
        // start, so a second part would overwrite the first.
        if (whole && length > sizeof block)
            return CResult::Failure("corrupt PNG: a %.4s chunk of %u bytes", type, length);
        bool dataGood = true;
        for (uint32_t left = length; left > 0;) {
            const size_t part = left < kPngReadPiece ? left : kPngReadPiece;
            if (!Read(stream, block, part)) return Fail("truncated PNG: a chunk is cut short");
            crc = crc32(crc, block, static_cast<uInt>(part));
            // After bad data the chunk is still read to its end, so that a wrong CRC is reported
            // rather than the inflate error it may have caused.
            if (isData && dataGood) dataGood = data->Take(block, part);
            left -= static_cast<uint32_t>(part);
        }
        unsigned char stored[4];
        if (!Read(stream, stored, 4)) return Fail("truncated PNG: a chunk is cut short");
        if (crc != Big32(stored))
            return CResult::Failure("corrupt PNG: the %.4s chunk fails its CRC", type);

        if (!dataGood) return Fail(data->Failure());
        if (first) {
            if (CResult r = ReadLayout(block, length, layout); !r) return r;
            // Built in place, as CPngData cannot be copied. It precedes any IDAT chunk, so data
            // has a value wherever it is used.
            data.emplace(layout);
        } else if (Is(type, "PLTE")) {
            if (CResult r = chunks.Palette(layout, length); !r) return r;
        } else if (Is(type, "tRNS")) {
            if (CResult r = chunks.Transparency(layout, block, length); !r) return r;
        } else if (Is(type, "IEND")) {
            if (idat == kBefore) return Fail("corrupt PNG: no image data before IEND");
            // Whatever follows IEND is not read.
            return CResult::Ok();
        }
    }
}
