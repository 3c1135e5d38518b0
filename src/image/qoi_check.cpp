#include "image/qoi_check.h"

#include <cstddef>

#include <kestrova/platform/sdl.h>

namespace {

// The bytes a chunk takes, its first byte op included, and the pixels it stands for.
struct CQoiChunk {
    int size;
    int pixels;
};

constexpr CQoiChunk ChunkOf(unsigned op) {
    if (op == 0xFE) return {4, 1};  // RGB
    if (op == 0xFF) return {5, 1};  // RGBA
    switch (op >> 6) {
        case 0: return {1, 1};                               // INDEX
        case 1: return {1, 1};                               // DIFF
        case 2: return {2, 1};                               // LUMA
        default: return {1, static_cast<int>(op & 63) + 1};  // RUN
    }
}

}  // namespace

CResult CheckQoiData(SDL_RWops* stream, int64_t pixels) {
    if (gSDL.RWseek(stream, kQoiHeaderSize, RW_SEEK_SET) != kQoiHeaderSize)
        return CResult::Failure("cannot read: %s", gSDL.GetError());
    unsigned char buffer[8192];
    int64_t count = 0;  // pixels of the chunks begun
    size_t at = 0;      // where the next chunk begins, from the start of the buffer
    size_t got = 0;
    // The chunks: at may run past the buffer by the rest of a chunk, taken off the next block.
    while (count < pixels || at > got) {
        at -= got;
        got = gSDL.RWread(stream, buffer, 1, sizeof buffer);
        if (got == 0)
            return CResult::Failure(
                at == 0 ? "truncated QOI: the data ends after %lld of %lld pixels"
                        : "truncated QOI: the data ends inside the chunk of pixel %lld of %lld",
                static_cast<long long>(count), static_cast<long long>(pixels));
        while (at < got && count < pixels) {
            const CQoiChunk chunk = ChunkOf(buffer[at]);
            at += static_cast<size_t>(chunk.size);
            count += chunk.pixels;
        }
    }
    if (count > pixels)
        return CResult::Failure("corrupt QOI: a run goes past the last of the %lld pixels",
                                static_cast<long long>(pixels));
    for (int i = 0; i < 8; ++i, ++at) {
        if (at == got) {
            got = gSDL.RWread(stream, buffer, 1, sizeof buffer);
            at = 0;
            if (got == 0) return CResult::Failure("truncated QOI: the end marker is cut short");
        }
        if (buffer[at] != (i == 7 ? 1 : 0))
            return CResult::Failure("corrupt QOI: no end marker after the %lld pixels",
                                    static_cast<long long>(pixels));
    }
    return CResult::Ok();
}
