#pragma once

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include <kestrova/raster/surface.h>

// What the blit tests draw on and read from: a surface over a vector with guard words before
// and after its pixels, colours of every kind, and the first pixel two frames differ in.

// Colours with every kind of alpha (0, 255, and in between) and of channel, salted.
inline CColor Pattern(int i, int salt) {
    static constexpr int kAlphas[] = {255, 0, 128, 1, 254, 77, 200, 13};
    return CColor(i * 37 + salt, i * 59 + 3 * salt, i * 83 + 7, kAlphas[(i + salt) % 8]);
}

// A width × height surface over a vector with guard words before and after its pixels, which
// start as Pattern(i, salt).
struct Board {
    static constexpr size_t kGuard = 16;
    static constexpr CColor kGuardWord{0x5A5A5A5Au};

    Board(int width, int height, int salt)
        : store(static_cast<size_t>(width) * height + 2 * kGuard, kGuardWord) {
        for (int i = 0; i < width * height; ++i) store[kGuard + i] = Pattern(i, salt);
        surface.width = width;
        surface.height = height;
        surface.pixels = store.data() + kGuard;
    }
    std::vector<CColor> Pixels() const { return {store.begin() + kGuard, store.end() - kGuard}; }
    bool GuardsIntact() const {
        for (size_t i = 0; i < kGuard; ++i)
            if (store[i] != kGuardWord || store[store.size() - 1 - i] != kGuardWord) return false;
        return true;
    }

    std::vector<CColor> store;
    CSurface surface;
};

// "" when the rows of width pixels agree, else where the first difference lies:
// "pixel (x, y) is <actual>, the rule gives <expected>" (words in hex).
inline std::string FirstDifference(const std::vector<CColor>& actual,
                                   const std::vector<CColor>& expected, int width) {
    for (size_t i = 0; i < actual.size(); ++i)
        if (actual[i] != expected[i]) {
            std::ostringstream text;
            text << "pixel (" << i % width << ", " << i / width << ") is " << std::hex
                 << actual[i].Word() << ", the rule gives " << expected[i].Word();
            return text.str();
        }
    return "";
}
