#include "image/qoi_check.h"

#include <cstddef>

#include <kestrova/platform/sdl.h>

namespace {

// The stream's bytes one at a time, read in blocks.
class CByteSource {
public:
    explicit CByteSource(SDL_RWops* from) : stream(from) {}
    // The next byte, or false at the end of the bytes.
    bool Next(unsigned char& byte) {
        if (at == end) {
            end = gSDL.RWread(stream, buffer, 1, sizeof buffer);
            at = 0;
            if (end == 0) return false;
        }
        byte = buffer[at++];
        return true;
    }

private:
    SDL_RWops* stream;
    unsigned char buffer[4096];
    size_t at = 0, end = 0;
};

// The bytes that follow a chunk's first byte, op, and the pixels the chunk stands for.
struct CQoiChunk {
    int extra;
    int pixels;
};

CQoiChunk ChunkOf(unsigned char op) {
    if (op == 0xFE) return {3, 1};  // RGB
    if (op == 0xFF) return {4, 1};  // RGBA
    switch (op >> 6) {
        case 0: return {0, 1};               // INDEX
        case 1: return {0, 1};               // DIFF
        case 2: return {1, 1};               // LUMA
        default: return {0, (op & 63) + 1};  // RUN
    }
}

}  // namespace

CResult CheckQoiData(SDL_RWops* stream, int64_t pixels) {
    if (gSDL.RWseek(stream, kQoiHeaderSize, RW_SEEK_SET) != kQoiHeaderSize)
        return CResult::Failure("cannot read: %s", gSDL.GetError());
    CByteSource source(stream);
    int64_t count = 0;
    unsigned char byte = 0;
    while (count < pixels) {
        if (!source.Next(byte))
            return CResult::Failure("truncated QOI: the data ends after %lld of %lld pixels",
                                    static_cast<long long>(count), static_cast<long long>(pixels));
        const CQoiChunk chunk = ChunkOf(byte);
        for (int i = 0; i < chunk.extra; ++i)
            if (!source.Next(byte))
                return CResult::Failure(
                    "truncated QOI: the data ends inside the chunk of pixel %lld of %lld",
                    static_cast<long long>(count + 1), static_cast<long long>(pixels));
        count += chunk.pixels;
    }
    if (count > pixels)
        return CResult::Failure("corrupt QOI: a run goes past the last of the %lld pixels",
                                static_cast<long long>(pixels));
    for (int i = 0; i < 8; ++i) {
        if (!source.Next(byte))
            return CResult::Failure("truncated QOI: the end marker is cut short");
        if (byte != (i == 7 ? 1 : 0))
            return CResult::Failure("corrupt QOI: no end marker after the %lld pixels",
                                    static_cast<long long>(pixels));
    }
    return CResult::Ok();
}
