#pragma once

#include <cstdint>
#include <vector>

#include <kestrova/raster/color.h>

// A QOI encoder written from the format's description: runs, index hits, small and luma
// differences, RGB and RGBA chunks, then the end marker. The tests' and the image fuzzer's
// source of QOI files whose pixels are known.
namespace qoi_encoder {

// The 14 bytes of a file's header.
inline std::vector<unsigned char> Header(int width, int height, int channels = 4,
                                         int colourSpace = 0) {
    std::vector<unsigned char> out = {'q', 'o', 'i', 'f'};
    for (const int v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back((v >> shift) & 255);
    out.push_back(static_cast<unsigned char>(channels));
    out.push_back(static_cast<unsigned char>(colourSpace));
    return out;
}

// The end marker after the last chunk.
inline constexpr unsigned char kEnd[8] = {0, 0, 0, 0, 0, 0, 0, 1};

// The file of width × height pixels, pixel(i) the i-th in row-major order, with the given
// channels and colour space bytes in its header (which change no chunk).
template <typename Pixel>
std::vector<unsigned char> Encode(int width, int height, Pixel pixel, int channels = 4,
                                  int colourSpace = 0) {
    std::vector<unsigned char> out = Header(width, height, channels, colourSpace);
    CColor index[64] = {};
    for (CColor& c : index) c = CColor(0, 0, 0, 0);
    CColor prev(0, 0, 0, 255);
    int run = 0;
    const int64_t count = int64_t{width} * height;
    for (int64_t i = 0; i < count; ++i) {
        const CColor c = pixel(i);
        if (c == prev) {
            if (++run == 62 || i + 1 == count) out.push_back(0xC0 | (run - 1)), run = 0;
            continue;
        }
        if (run > 0) out.push_back(0xC0 | (run - 1)), run = 0;
        const int hash = (c.r * 3 + c.g * 5 + c.b * 7 + c.a * 11) % 64;
        if (index[hash] == c) {
            out.push_back(hash);
        } else {
            index[hash] = c;
            const int dr = static_cast<int8_t>(c.r - prev.r),
                      dg = static_cast<int8_t>(c.g - prev.g),
                      db = static_cast<int8_t>(c.b - prev.b);
            if (c.a != prev.a) {
                out.insert(out.end(), {0xFF, c.r, c.g, c.b, c.a});
            } else if (dr >= -2 && dr <= 1 && dg >= -2 && dg <= 1 && db >= -2 && db <= 1) {
                out.push_back(0x40 | (dr + 2) << 4 | (dg + 2) << 2 | (db + 2));
            } else if (dg >= -32 && dg <= 31 && dr - dg >= -8 && dr - dg <= 7 && db - dg >= -8 &&
                       db - dg <= 7) {
                out.push_back(0x80 | (dg + 32));
                out.push_back((dr - dg + 8) << 4 | (db - dg + 8));
            } else {
                out.insert(out.end(), {0xFE, c.r, c.g, c.b});
            }
        }
        prev = c;
    }
    out.insert(out.end(), kEnd, kEnd + sizeof kEnd);
    return out;
}

// The file of pixels, width × height of them.
inline std::vector<unsigned char> Encode(const std::vector<CColor>& pixels, int width, int height) {
    return Encode(width, height, [&pixels](int64_t i) { return pixels[static_cast<size_t>(i)]; });
}

// 10 × 10 pixels whose encoding has every kind of chunk: 30 changing in steps of each kind,
// then 70 the same (a run of 62 and one of 8).
inline std::vector<CColor> EveryChunk() {
    std::vector<CColor> pixels;
    CColor c(0, 0, 0, 255);
    for (int i = 0; i < 30; ++i) {
        switch (i % 6) {
            case 0: break;                                                  // run
            case 1: c.r = c.r + 1, c.b = c.b - 2; break;                    // difference
            case 2: c.g = c.g + 20, c.r = c.r + 25, c.b = c.b + 13; break;  // luma
            case 3: c.r = c.r + 100, c.g = c.g - 77; break;                 // RGB
            case 4: c.a = c.a - 50; break;                                  // RGBA
            default: c = pixels[pixels.size() - 3]; break;                  // index
        }
        pixels.push_back(c);
    }
    pixels.insert(pixels.end(), 70, c);
    return pixels;
}

// 96 × 96 pixels of noise in runs of 1 … 8 and alphas of 4 kinds: a file of some 11 KiB, read
// in more than one block, with chunks across the blocks' ends.
inline std::vector<CColor> Noise() {
    std::vector<CColor> pixels;
    uint32_t seed = 5;
    while (pixels.size() < 96 * 96) {
        seed = seed * 1103515245u + 12345u;
        const CColor c(seed >> 24, seed >> 16, seed >> 8, 85 * (seed >> 30));
        const size_t run = 1 + (seed >> 5) % 8, room = 96 * 96 - pixels.size();
        pixels.insert(pixels.end(), run < room ? run : room, c);
    }
    return pixels;
}

}  // namespace qoi_encoder
