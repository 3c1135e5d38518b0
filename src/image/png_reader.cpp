/*
 * Walks a PNG's chunks once from front to back, checking each, and hands out the inflated image
 * data on demand. Start checks the chunks before the image data and stops at the first IDAT;
 * Inflate then fills the caller's buffer, drawing input through Refill and output through Pour;
 * Finish takes what is left up to IEND. They must be called in that order, as they share the
 * stream's position, the zlib state and the running counts got and need. One buffer, block, serves
 * both for whole chunks and as the inflater's input, so it is refilled only when that input is
 * used up or the decoding has failed.
 */
#include "image/png_reader.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <kestrova/platform/sdl.h>
#include "image/image_header.h"

namespace {

using Bytes = const unsigned char*;

uint32_t Big16(Bytes p) { return uint32_t{p[0]} << 8 | p[1]; }

// The most bytes of one IDAT chunk beyond what the image needs (libpng's default limit, which
// files are held to as they always were).
constexpr uint64_t kPngChunkMax = 8000000;
// The image data is read in pieces of this many bytes from the start of each chunk.
constexpr uint32_t kPngReadPiece = 8192;

// Adam7: where each pass starts and how far it steps, in x and in y.
constexpr unsigned kStartX[7] = {0, 4, 0, 2, 0, 1, 0}, kStepX[7] = {8, 8, 4, 4, 2, 2, 1};
constexpr unsigned kStartY[7] = {0, 0, 4, 0, 2, 0, 1}, kStepY[7] = {8, 8, 8, 4, 4, 2, 2};

// Advance runs this before anything else looks at the type, so the names printed in later reasons
// are plain letters and a first letter below 'a' can only be a capital.
bool IsLetters(Bytes type) {
    for (int i = 0; i < 4; ++i)
        if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z')))
            return false;
    return true;
}

bool Is(Bytes type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// The chunk types the pixels depend on; every other known one may be passed over.
bool IsPixelChunk(Bytes type) {
    for (const char* name : {"IHDR", "PLTE", "tRNS", "IDAT", "IEND"})
        if (Is(type, name)) return true;
    return false;
}

}  // namespace

// An upper bound on the compressed size, taking samples as at least a byte each. A 4000 x 3000
// image of 4 channels at depth 8 has rows of 16001 bytes, 48003000 in all; the framing adds 6 + 5
// x 3001 = 15011, which gives 48018011. A 100 x 100 image of 3 channels comes to 30611, so
// kPngChunkMax is the answer.
uint64_t CPngLayout::MaxChunk() const {
    uint64_t row = uint64_t{width} * Channels() * (depth > 8 ? 2 : 1) + 1 + (interlace ? 6 : 0);
    uint64_t limit = height > 0xFFFFFFFFu / row ? 0x7FFFFFFFu : height * row;
    if (row > 32566) row = 32566;
    // Room for data that deflate could not shrink: 6 bytes for the zlib header and adler-32, and 5
    // for the header of each stored block.
    limit += 6 + 5 * (limit / row + 1);
    if (limit > 0x7FFFFFFFu) limit = 0x7FFFFFFFu;
    return limit > kPngChunkMax ? limit : kPngChunkMax;
}

CPngReader::CPngReader(SDL_RWops* from) : source(from) {}

// Only a zlib state that was really set up is released; the SDL stream is left open.
CPngReader::~CPngReader() {
    if (ready) inflateEnd(&stream);
}

// Returns false so that a caller can report and fail in one statement. A later reason replaces an
// earlier one, which Drain relies on, and one too long for the buffer is cut.
bool CPngReader::Say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(failure, sizeof failure, format, args);
    va_end(args);
    return false;
}

// A read error and the end of the file look the same here: fewer bytes than asked for. Callers
// report both as a truncated file.
bool CPngReader::ReadBytes(unsigned char* bytes, size_t count) {
    return gSDL.RWread(source, bytes, 1, count) == count;
}

bool CPngReader::Start() {
    if (gSDL.RWseek(source, sizeof kPngSignature, RW_SEEK_SET) !=
        static_cast<Sint64>(sizeof kPngSignature))
        return Say("unreadable stream");
    // Success means standing at the data of the first IDAT chunk. kEnd cannot come back here,
    // since an IEND before any image data is a failure in Advance.
    return Advance() == CStep::kData;
}

// Must be called at the start of a chunk, with the previous one read through its CRC. Other chunks
// are consumed whole inside the loop; an IDAT is returned with its data still unread.
CPngReader::CStep CPngReader::Advance() {
    for (;;) {
        unsigned char head[8];
        if (!ReadBytes(head, 8)) return Say("truncated PNG: no IEND chunk"), CStep::kFailed;
        const uint32_t length = PngNumber(head);
        Bytes kind = head + 4;
        if (length > 0x7FFFFFFFu)
            return Say("corrupt PNG: a chunk length beyond 2^31 - 1"), CStep::kFailed;
        if (!IsLetters(kind))
            return Say("corrupt PNG: a chunk type that is not four letters"), CStep::kFailed;
        const bool isData = Is(kind, "IDAT");
        // One comparison catches both faults: a first chunk that is not IHDR, and an IHDR that is
        // not first. Past this point the layout is known for any later chunk, so the IDAT checks
        // below can use it.
        if (first != Is(kind, "IHDR"))
            return Say(first ? "corrupt PNG: the first chunk is not IHDR"
                             : "corrupt PNG: a second IHDR chunk"),
                   CStep::kFailed;
        if (isData) {
            if (idat == kAfter)
                return Say("corrupt PNG: IDAT chunks not consecutive"), CStep::kFailed;
            if (layout.colour == 3 && paletteBytes == 0)
                return Say("corrupt PNG: no PLTE chunk before the image data of a palette image"),
                       CStep::kFailed;
            if (length > layout.MaxChunk())
                return Say("corrupt PNG: an IDAT chunk of %u bytes, more than the image can need",
                           length),
                       CStep::kFailed;
            idat = kIn;
        } else if (idat == kIn) {
            // The first chunk after the run of IDATs closes the image data, so this is where
            // missing rows or an unfinished zlib stream show up.
            idat = kAfter;
            if (!Complete()) return CStep::kFailed;
        }
        // A capital first letter marks a chunk as critical in PNG: a decoder that does not know it
        // must not go on. Unknown chunks with a small first letter are read for their CRC and
        // passed over.
        if (!IsPixelChunk(kind) && kind[0] < 'a')
            return Say("unsupported PNG: an unknown critical chunk %.4s", kind), CStep::kFailed;
        if (!isData && idat != kBefore && (Is(kind, "PLTE") || Is(kind, "tRNS")))
            return Say("corrupt PNG: a %.4s chunk after the image data", kind), CStep::kFailed;
        if (isData) {
            // The type is copied because head is gone by the time CloseChunk names the chunk. The
            // CRC covers type and data, so it starts with the type and ReadPiece carries it on.
            // chunkLeft may be 0, as an empty IDAT is allowed.
            std::memcpy(type, kind, 4);
            crc = crc32(crc32(0, nullptr, 0), kind, 4);
            chunkLeft = length;
            return CStep::kData;
        }
        if (!ReadWhole(head, length, first)) return CStep::kFailed;
        first = false;
        if (Is(kind, "IEND")) {
            if (idat == kBefore)
                return Say("corrupt PNG: no image data before IEND"), CStep::kFailed;
            return CStep::kEnd;
        }
    }
}

// A chunk other than IDAT, through its CRC; IHDR, PLTE and tRNS whole into block, then checked.
bool CPngReader::ReadWhole(const unsigned char* head, uint32_t length, bool isHeader) {
    Bytes kind = head + 4;
    uLong sum = crc32(crc32(0, nullptr, 0), kind, 4);
    const bool whole = isHeader || Is(kind, "PLTE") || Is(kind, "tRNS");
    // The pieces below are all read to the start of block, which is enough for a chunk that is
    // only summed; one that is kept has to fit.
    if (whole && length > sizeof block)
        return Say("corrupt PNG: a %.4s chunk of %u bytes", kind, length);
    for (uint32_t left = length; left > 0;) {
        const size_t part = left < kPngReadPiece ? left : kPngReadPiece;
        if (!ReadBytes(block, part)) return Say("truncated PNG: a chunk is cut short");
        sum = crc32(sum, block, static_cast<uInt>(part));
        left -= static_cast<uint32_t>(part);
    }
    unsigned char stored[4];
    if (!ReadBytes(stored, 4)) return Say("truncated PNG: a chunk is cut short");
    // The CRC is compared before the contents are looked at, so a damaged chunk is reported as
    // such and not by whatever odd value it happens to hold.
    if (sum != PngNumber(stored)) return Say("corrupt PNG: the %.4s chunk fails its CRC", kind);

    if (isHeader) {
        if (length != 13) return Say("corrupt PNG: an IHDR chunk of %u bytes, not 13", length);
        std::memcpy(header, block, 13);
        layout = {PngNumber(block), PngNumber(block + 4), block[8], block[9], block[12]};
        // Checked before the sizes are multiplied into need below.
        if (layout.width > kPngMaxSide || layout.height > kPngMaxSide)
            return Say("too large: the PNG header declares %u x %u, more than %u on a side",
                       layout.width, layout.height, kPngMaxSide);
        const unsigned depth = layout.depth, colour = layout.colour;
        const bool known = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        // Depths under 8 go only with grey (0) and palette (3), and a palette index has at most 8
        // bits: colour type 2 at depth 4 and colour type 3 at depth 16 are both refused.
        if (!known || colour > 6 || colour == 1 || colour == 5 || (colour == 3 && depth > 8) ||
            (colour != 0 && colour != 3 && depth < 8))
            return Say("corrupt PNG: bit depth %u with colour type %u", depth, colour);
        if (block[10] != 0) return Say("corrupt PNG: compression method %u", block[10]);
        if (block[11] != 0) return Say("corrupt PNG: filter method %u", block[11]);
        if (layout.interlace > 1) return Say("corrupt PNG: interlace method %u", layout.interlace);
        // A failure is not reported here: ready stays false, and Inflate gives the reason when
        // data is first asked for.
        ready = inflateInit2(&stream, 0) == Z_OK;  // 0: the window the stream declares
        // The inflated size of the whole image, with one filter byte per row. A 10 x 4 image of 3
        // channels at depth 8, not interlaced, needs 4 x (30 + 1) = 124 bytes. The member pass is
        // the loop variable because PassRows and PassColumns read it, hence the reset afterwards.
        for (pass = 0; pass < 7; ++pass) need += PassRows() * (layout.RowBytes(PassColumns()) + 1);
        pass = 0;
        NextNonEmptyPass();
    } else if (Is(kind, "PLTE")) {
        if (paletteBytes > 0) return Say("corrupt PNG: a second PLTE chunk");
        if (sawTransparency) return Say("corrupt PNG: a PLTE chunk after tRNS");
        if (layout.colour == 0 || layout.colour == 4)
            return Say("corrupt PNG: a PLTE chunk in a grey image");
        // A palette image can have no more entries than its indices can reach: at depth 4, 16
        // entries or 48 bytes.
        const uint32_t most = layout.colour == 3 ? 1u << layout.depth : 256;
        if (length == 0 || length % 3 != 0 || length / 3 > most)
            return Say("corrupt PNG: a PLTE chunk of %u bytes, not 1 to %u entries of 3", length,
                       most);
        std::memcpy(palette, block, length);
        paletteBytes = length;
    } else if (Is(kind, "tRNS")) {
        if (sawTransparency) return Say("corrupt PNG: a second tRNS chunk");
        sawTransparency = true;
        // The largest sample value at this depth, 15 at depth 4; a transparent colour above it
        // could match no pixel.
        const uint32_t most = layout.depth < 16 ? (1u << layout.depth) - 1 : 0xFFFF;
        bool fits = false;
        switch (layout.colour) {
            case 0: fits = length == 2 && Big16(block) <= most; break;
            case 2:
                fits = length == 6 && Big16(block) <= most && Big16(block + 2) <= most &&
                       Big16(block + 4) <= most;
                break;
            case 3:
                if (paletteBytes == 0) return Say("corrupt PNG: a tRNS chunk before PLTE");
                // One alpha byte per palette entry, and fewer are allowed. This is why PLTE has to
                // come first.
                fits = length >= 1 && length <= paletteBytes / 3;
                break;
            default: return Say("corrupt PNG: a tRNS chunk in an image with alpha");
        }
        if (!fits)
            return Say("corrupt PNG: a tRNS chunk of %u bytes that does not fit the image", length);
        std::memcpy(transparency, block, length);
        transparencyBytes = length;
    }
    return true;
}

uint64_t CPngReader::PassColumns() const {
    if (!layout.interlace) return layout.width;
    // Rounded up. For a width of 5, pass 1 starts at column 4 and has (5 + 8 - 1 - 4) / 8 = 1
    // column, while a width of 4 gives 7 / 8 = 0. The start is less than the step in each pass, so
    // the unsigned sum cannot wrap.
    return (uint64_t{layout.width} + kStepX[pass] - 1 - kStartX[pass]) / kStepX[pass];
}

uint64_t CPngReader::PassRows() const {
    // An image that is not interlaced is treated as pass 0 holding everything and six empty
    // passes, so the counting code needs no second path.
    if (!layout.interlace) return pass == 0 ? layout.height : 0;
    // A pass without columns has no rows in the data either, not even their filter bytes.
    if (PassColumns() == 0) return 0;
    return (uint64_t{layout.height} + kStepY[pass] - 1 - kStartY[pass]) / kStepY[pass];
}

// Sets the row counters for the current pass or the next one that has rows. After the last pass
// both are 0. The test of pass comes first because the Adam7 tables end at 6.
void CPngReader::NextNonEmptyPass() {
    while (pass < 7 && PassRows() == 0) ++pass;
    rowsLeft = pass < 7 ? PassRows() : 0;
    rowLeft = pass < 7 ? layout.RowBytes(PassColumns()) + 1 : 0;
}

// Reads the stored CRC of the IDAT chunk whose data has all been read.
bool CPngReader::CloseChunk() {
    unsigned char stored[4];
    if (!ReadBytes(stored, 4)) return Say("truncated PNG: a chunk is cut short");
    if (crc != PngNumber(stored)) return Say("corrupt PNG: the %.4s chunk fails its CRC", type);
    return true;
}

// The next piece of image data into block, from the next IDAT chunk when this one is read.
bool CPngReader::Refill() {
    // A loop, as IDAT chunks may be empty. Each chunk's CRC is checked before the next header is
    // read. Call this only with no input left, since block is overwritten.
    while (chunkLeft == 0) {
        if (!CloseChunk() || Advance() != CStep::kData) return false;
    }
    return ReadPiece();
}

// The next piece of the current chunk (chunkLeft > 0) into block, counted into its CRC, as the
// inflater's input.
bool CPngReader::ReadPiece() {
    const uint32_t part = chunkLeft < kPngReadPiece ? chunkLeft : kPngReadPiece;
    if (!ReadBytes(block, part)) return Say("truncated PNG: a chunk is cut short");
    crc = crc32(crc, block, part);
    chunkLeft -= part;
    stream.next_in = block;
    stream.avail_in = part;
    return true;
}

// After a fault in the image data of the current chunk: the rest of the chunk is read, as being
// cut short or failing the CRC is told first. Always false.
bool CPngReader::Drain() {
    // This overwrites input that zlib may not have used, which does no harm: a reason is already
    // set, and Inflate refuses to go on after one.
    while (chunkLeft > 0) {
        const uint32_t part = chunkLeft < kPngReadPiece ? chunkLeft : kPngReadPiece;
        if (!ReadBytes(block, part)) return Say("truncated PNG: a chunk is cut short");
        crc = crc32(crc, block, part);
        chunkLeft -= part;
    }
    // The result is not needed: a bad CRC has replaced the reason by now, and otherwise the
    // earlier one stands.
    CloseChunk();
    return false;
}

// Counts count bytes just inflated to made (all within the current row while rows are left).
bool CPngReader::Rows(const unsigned char* made, uint64_t count) {
    if (got >= need)
        return Say("corrupt PNG: too much image data, more than the %llu bytes the header needs",
                   static_cast<unsigned long long>(need));
    // A full rowLeft means that made[0] is the first byte of a row, its filter type. Pour stops at
    // row ends, so a filter byte cannot turn up in the middle of a piece and go unchecked.
    if (made[0] > 4 && rowLeft == layout.RowBytes(PassColumns()) + 1)
        return Say(
            "corrupt PNG: row %llu of the image data has filter type %u (0 to 4 are defined)",
            static_cast<unsigned long long>(row), made[0]);
    got += count;
    rowLeft -= count;
    if (rowLeft == 0) {
        // Counted through all passes, so in an interlaced image the number in the reason is not a
        // line of the picture.
        ++row;
        if (--rowsLeft > 0) {
            rowLeft = layout.RowBytes(PassColumns()) + 1;
        } else {
            ++pass;
            NextNonEmptyPass();
        }
    }
    return true;
}

bool CPngReader::Short() {
    return Say("corrupt PNG: not enough image data, %llu of the %llu bytes the header needs",
               static_cast<unsigned long long>(got), static_cast<unsigned long long>(need));
}

bool CPngReader::Broken(const char* what) {
    return Say("corrupt PNG: damaged compressed image data (%s)", what);
}

// Whether the stream ended with exactly the bytes the layout needs, once the IDAT chunks ended.
bool CPngReader::Complete() {
    if (got < need) return Short();
    if (!ended) return Say("corrupt PNG: the compressed image data does not end");
    return true;
}

// One call to inflate, of the input in hand, into out: at most room bytes, cut at the end of
// the row (while rows are left); made says how many came.
bool CPngReader::Pour(unsigned char* out, size_t room, size_t& made) {
    // Callers come here with input in hand, so once the zlib stream has ended that input is
    // surplus.
    if (ended) return Say("corrupt PNG: bytes after the end of the compressed image data"), Drain();
    // Once all rows are in, the room is no longer cut, so that any surplus output appears and Rows
    // can refuse it.
    if (got < need && rowLeft < room) room = static_cast<size_t>(rowLeft);
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(room);
    const int status = inflate(&stream, Z_NO_FLUSH);
    made = room - stream.avail_out;
    // The bytes made are checked before the status, so a bad filter type is reported ahead of a
    // zlib error from the same call.
    if (made > 0 && !Rows(out, made)) return Drain();
    if (status == Z_STREAM_END) {
        ended = true;
        if (got < need) return Short(), Drain();
    } else if (status == Z_MEM_ERROR) {
        return Say("out of memory to inflate the PNG image data"), Drain();
    } else if (status != Z_OK) {
        Broken(stream.msg              ? stream.msg
               : status == Z_NEED_DICT ? "a preset dictionary"
                                       : "zlib failed");
        return Drain();
    }
    return true;
}

// Fills all count bytes or fails. A failure is final: later calls return false at once and the
// first call's reason stays.
bool CPngReader::Inflate(unsigned char* out, size_t count) {
    if (failure[0] != '\0') return false;
    if (!ready) return Say("out of memory to inflate the PNG image data"), Drain();
    while (count > 0) {
        // A call to inflate may use up its input and make nothing, so the loop goes by input and
        // not by output.
        if (stream.avail_in == 0) {
            if (!Refill()) return false;
            continue;
        }
        size_t made = 0;
        if (!Pour(out, count, made)) return false;
        out += made;
        count -= made;
    }
    return true;
}

bool CPngReader::Finish() {
    // Rows the caller did not take are still inflated, into spare, so that their faults are found.
    // With 100 of 124 bytes got, 24 more are asked for.
    while (got < need) {
        const uint64_t left = need - got;
        if (!Inflate(spare, left < sizeof spare ? static_cast<size_t>(left) : sizeof spare))
            return false;
    }
    if (failure[0] != '\0') return false;
    for (;;) {
        // With the rows complete, what remains should yield no output, just the end of the zlib
        // stream. Pour fails on extra image data and on bytes after the end.
        while (stream.avail_in > 0) {
            size_t made = 0;
            if (!Pour(spare, sizeof spare, made)) return false;
        }
        if (chunkLeft > 0) {
            if (!ReadPiece()) return false;
            continue;
        }
        if (!CloseChunk()) return false;
        switch (Advance()) {
            case CStep::kData: break;
            // Reached once IEND has been read, its CRC included. Finish must not be called again
            // after this, as it would read on past that chunk.
            case CStep::kEnd: return true;
            case CStep::kFailed: return false;
        }
    }
}
