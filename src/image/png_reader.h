#pragma once

#include <SDL.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>

// The most pixels a PNG may have on either side.
inline constexpr uint32_t kPngMaxSide = 1000000;

// What IHDR declares, checked against the combinations the format defines.
struct CPngLayout {
    uint32_t width, height;
    unsigned depth, colour, interlace;

    unsigned Channels() const {
        static constexpr unsigned kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
        return kChannels[colour];
    }
    // Bytes of one row of the given number of pixels, its filter byte not counted.
    uint64_t RowBytes(uint64_t pixels) const { return (pixels * Channels() * depth + 7) / 8; }
    // The most bytes one IDAT chunk may hold.
    uint64_t MaxChunk() const;
};

// A PNG stream read chunk by chunk, every chunk checked as it passes, and its image data inflated
// on request, once, as the rows are wanted.
//
// Start reads from the signature up to the image data; Inflate then gives the inflated rows
// (filter bytes included) in as many calls as the caller likes; Finish reads the rest of the
// data and the chunks after it up to IEND. Each answers false once something is wrong, with the
// reason in Failure(); a reader that failed stays failed.
//
// What it refuses: a chunk cut short, failing its CRC or whose type is not four letters; an IHDR
// that is not 13 bytes, declares more than kPngMaxSide pixels on a side or a bit depth, colour
// type, compression, filter or interlace method the format does not define; an unknown critical
// chunk, IHDR twice, PLTE missing before the data of a palette image or empty, not whole entries
// of 3 bytes, longer than 2^depth entries (256 without a palette), in a grey image, twice, after
// tRNS or after the data; tRNS that does not fit the colour type, the bit depth or the palette;
// IDAT chunks that are not consecutive or one longer than MaxChunk; a zlib stream that is
// damaged (adler-32 included), does not end, has bytes after its end, gives fewer or more bytes
// than the header's rows need (Adam7: seven passes, an empty pass has no rows) or a row with a
// filter type beyond 4; and no image data before IEND. Of two faults, the one earlier in the
// file is told; within one chunk, being cut short before a CRC failure before the rest. Memory
// stays bounded whatever the file declares: the data is inflated through the caller's buffer;
// zlib without the memory for its state or window is "out of memory to inflate ...".
class CPngReader {
public:
    // Reads source, which holds a PNG from offset 0 (its signature already checked).
    explicit CPngReader(SDL_RWops* source);
    ~CPngReader();
    CPngReader(const CPngReader&) = delete;
    CPngReader& operator=(const CPngReader&) = delete;

    // Reads from offset 8 and checks every chunk before the image data; false with the reason.
    bool Start();
    // After Start: the next count bytes of the inflated image data into out; count is at most
    // what is left of DataSize(). False with the reason, out then partly written.
    bool Inflate(unsigned char* out, size_t count);
    // Inflates whatever Inflate has not given, checks the end of the zlib stream and the chunks
    // after it up to IEND; true when the whole file is good.
    bool Finish();

    // After Start: the header, the contents of PLTE and tRNS (0 bytes when absent).
    const CPngLayout& Layout() const { return layout; }
    const unsigned char* Header() const { return header; }
    const unsigned char* Palette() const { return palette; }
    uint32_t PaletteBytes() const { return paletteBytes; }
    const unsigned char* Transparency() const { return transparency; }
    uint32_t TransparencyBytes() const { return transparencyBytes; }
    // The bytes of inflated image data the header's rows need.
    uint64_t DataSize() const { return need; }

    const char* Failure() const { return failure; }

private:
    enum class CStep { kData, kEnd, kFailed };
    CStep Advance();
    bool ReadWhole(const unsigned char* head, uint32_t length, bool first);
    bool Refill();
    bool ReadPiece();
    bool CloseChunk();
    bool Drain();
    bool Rows(const unsigned char* made, uint64_t count);
    bool Pour(unsigned char* out, size_t room, size_t& made);
    bool Complete();
    bool Short();
    bool Broken(const char* what);
    bool Say(SDL_PRINTF_FORMAT_STRING const char* format, ...) SDL_PRINTF_VARARG_FUNC(2);
    bool ReadBytes(unsigned char* bytes, size_t count);
    uint64_t PassColumns() const;
    uint64_t PassRows() const;
    void NextNonEmptyPass();

    SDL_RWops* source;
    CPngLayout layout{};
    unsigned char header[13] = {};
    unsigned char palette[768] = {};
    unsigned char transparency[256] = {};
    uint32_t paletteBytes = 0, transparencyBytes = 0;
    bool sawTransparency = false;
    enum { kBefore, kIn, kAfter } idat = kBefore;
    bool first = true;

    // The IDAT chunk being read: its CRC so far and the bytes of its data still to read.
    uLong crc = 0;
    uint32_t chunkLeft = 0;
    unsigned char type[4] = {};

    // The zlib stream of the image data and where its rows stand.
    z_stream stream{};
    bool ready = false, ended = false;
    uint64_t need = 0, got = 0, row = 0, rowsLeft = 0, rowLeft = 0;
    unsigned pass = 0;

    char failure[160] = "";
    unsigned char block[8192];   // of the file, as read
    unsigned char spare[16384];  // inflated data nobody asked for
};
