#include "image/qoi_decode.h"

#include <cstddef>
#include <cstring>

#include <kestrova/platform/sdl.h>

namespace {

// The stream is read in blocks of this many bytes.
constexpr size_t kBlock = 16384;
// The most bytes a chunk takes (RGBA: its first byte and four channels).
constexpr size_t kLongest = 5;

// The bytes the chunk starting with op takes, op included.
constexpr size_t SizeOf(unsigned op) {
    if (op == 0xFE) return 4;  // RGB
    if (op == 0xFF) return 5;  // RGBA
    return op >> 6 == 2 ? 2 : 1;
}

// The byte-wise sums of two ARGB words, each byte modulo 256.
constexpr uint32_t AddBytes(uint32_t x, uint32_t y) {
    return ((x & 0x7F7F7F7Fu) + (y & 0x7F7F7F7Fu)) ^ ((x ^ y) & 0x80808080u);
}

// A word of the three colour differences, each modulo 256, alpha 0.
constexpr uint32_t Differences(int red, int green, int blue) {
    return static_cast<uint32_t>(red & 255) << 16 | static_cast<uint32_t>(green & 255) << 8 |
           static_cast<uint32_t>(blue & 255);
}

// Where an ARGB word goes in the index: (3 r + 5 g + 7 b + 11 a) mod 64.
constexpr unsigned Slot(uint32_t argb) {
    return ((argb >> 16 & 255) * 3 + (argb >> 8 & 255) * 5 + (argb & 255) * 7 + (argb >> 24) * 11) &
           63;
}

// The decoder's state between chunks.
struct CQoiWalk {
    uint32_t pixel;      // the last pixel given, ARGB
    uint32_t index[64];  // the pixels seen, by slot
    CColor* out;         // where the next pixel goes
    CColor* end;         // just after the last pixel

    // Whether every pixel has been given.
    bool Done() const { return out == end; }

    // Decodes the chunk at p, held whole: where the next one begins, or null for a run past the
    // last pixel. (Each kind steps on by its own size, so the next chunk's address waits on no
    // load of this one's first byte.)
    const unsigned char* Step(const unsigned char* p) {
        const unsigned op = p[0];
        if (op == 0xFE) {
            Give((pixel & 0xFF000000u) | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3],
                 (p[1] * 3 + p[2] * 5 + p[3] * 7 + (pixel >> 24) * 11) & 63);
            return p + 4;
        }
        if (op == 0xFF) {
            Give(uint32_t{p[4]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3],
                 (p[1] * 3 + p[2] * 5 + p[3] * 7 + p[4] * 11) & 63);
            return p + 5;
        }
        switch (op >> 6) {
            case 0: Give(index[op]); return p + 1;
            case 1:
                Give(AddBytes(pixel, Differences(static_cast<int>(op >> 4 & 3) - 2,
                                                 static_cast<int>(op >> 2 & 3) - 2,
                                                 static_cast<int>(op & 3) - 2)));
                return p + 1;
            case 2: {
                const int green = static_cast<int>(op & 63) - 32;
                Give(AddBytes(
                    pixel, Differences(green + (p[1] >> 4) - 8, green, green + (p[1] & 15) - 8)));
                return p + 2;
            }
            default: {
                const int64_t run = (op & 63) + 1;
                if (run > end - out) return nullptr;
                index[Slot(pixel)] = pixel;
                for (int64_t i = 0; i < run; ++i) out[i] = CColor(pixel);
                out += run;
                return p + 1;
            }
        }
    }

    // The next pixel: given, and put in the index at slot, Slot(argb).
    void Give(uint32_t argb, unsigned slot) {
        pixel = argb;
        index[slot] = argb;
        *out++ = CColor(argb);
    }
    void Give(uint32_t argb) { Give(argb, Slot(argb)); }
};

}  // namespace

CResult DecodeQoi(SDL_RWops* stream, int64_t count, CColor* pixels) {
    if (gSDL.RWseek(stream, kQoiHeaderSize, RW_SEEK_SET) != kQoiHeaderSize)
        return CResult::Failure("cannot read: %s", gSDL.GetError());
    CQoiWalk walk{0xFF000000u, {}, pixels, pixels + count};
    unsigned char buffer[kLongest - 1 + kBlock];
    size_t at = 0;       // where the next chunk begins
    size_t got = 0;      // the bytes in the buffer
    bool ended = false;  // whether the stream has no more bytes
    const auto runPast = [count] {
        return CResult::Failure("corrupt QOI: a run goes past the last of the %lld pixels",
                                static_cast<long long>(count));
    };
    while (!walk.Done()) {
        if (got - at < kLongest && !ended) {
            // The bytes of the chunk begun to the front, the next block after them.
            const size_t rest = got - at;
            std::memmove(buffer, buffer + at, rest);
            const size_t read = gSDL.RWread(stream, buffer + rest, 1, kBlock);
            at = 0;
            got = rest + read;
            ended = read == 0;
        } else if (got - at < kLongest) {
            // The stream's last bytes: each chunk checked to be whole first.
            const long long done = walk.out - pixels;
            if (at == got)
                return CResult::Failure("truncated QOI: the data ends after %lld of %lld pixels",
                                        done, static_cast<long long>(count));
            if (SizeOf(buffer[at]) > got - at)
                return CResult::Failure(
                    "truncated QOI: the data ends inside the chunk of pixel %lld of %lld", done + 1,
                    static_cast<long long>(count));
            const unsigned char* next = walk.Step(buffer + at);
            if (!next) return runPast();
            at = static_cast<size_t>(next - buffer);
        } else {
            // Every chunk that begins at least kLongest bytes before the end of the buffer.
            const unsigned char* p = buffer + at;
            for (const unsigned char* last = buffer + got - kLongest; p <= last && !walk.Done();)
                if (!(p = walk.Step(p))) return runPast();
            at = static_cast<size_t>(p - buffer);
        }
    }
    for (int i = 0; i < 8; ++i, ++at) {
        if (at == got) {
            got = gSDL.RWread(stream, buffer, 1, kBlock);
            at = 0;
            if (got == 0) return CResult::Failure("truncated QOI: the end marker is cut short");
        }
        if (buffer[at] != (i == 7 ? 1 : 0))
            return CResult::Failure("corrupt QOI: no end marker after the %lld pixels",
                                    static_cast<long long>(count));
    }
    return CResult::Ok();
}
