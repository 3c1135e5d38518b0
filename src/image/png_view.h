#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>

// A PNG stream as the decoder is shown it: the signature, then only the chunks its pixels
// depend on (IHDR, PLTE, tRNS, the IDAT chunks, IEND), each whole with its CRC; every other
// chunk is passed over, so nothing the decoder would complain about in one reaches it. Made
// over a source stream that CheckPngChunks accepted (the view trusts its chunk structure);
// reads it from offset 8 on and keeps no copy. The view can be read, told its offset and
// rewound to 0; it is never written, and closing it leaves the source open.
class CPngView {
public:
    explicit CPngView(SDL_RWops* source);
    CPngView(const CPngView&) = delete;
    CPngView& operator=(const CPngView&) = delete;

    // The view as an SDL stream, valid while the view exists.
    SDL_RWops* Stream() { return &ops; }

private:
    static Sint64 Size(SDL_RWops* ops);
    static Sint64 Seek(SDL_RWops* ops, Sint64 offset, int whence);
    static size_t Read(SDL_RWops* ops, void* memory, size_t size, size_t count);
    static size_t Write(SDL_RWops* ops, const void* memory, size_t size, size_t count);
    static int Close(SDL_RWops* ops);
    bool Rewind();
    size_t Fill(unsigned char* bytes, size_t count);

    SDL_RWops ops{};
    SDL_RWops* source;
    Sint64 offset = 0;           // of the view
    unsigned char head[8] = {};  // of the chunk being shown
    size_t headShown = 8;        // bytes of head already shown
    uint64_t bodyLeft = 0;       // bytes of the chunk's data and CRC still to show
    bool ended = false;          // nothing after what is being shown: IEND, or the source ran out
};
