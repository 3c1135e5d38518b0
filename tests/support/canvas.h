#pragma once

#include <map>
#include <set>
#include <vector>

#include <kestrova/raster/screen.h>
#include "reference_line.h"

// A CScreen in framebuffer mode over an array owned by the test, with no SDL behind it. The
// array has two guard rows before and after the screen's pixels; every element starts as
// kBlank so that any write stands out, inside or outside the screen.
class Canvas {
public:
    static constexpr CColor kBlank{0x01020304u};
    static constexpr CColor kInk{0xFF00FFFFu};

    Canvas(int width, int height)
        : guard(2 * static_cast<size_t>(width)),
          store(static_cast<size_t>(width) * height + 2 * guard, kBlank) {
        screen.width = width;
        screen.height = height;
        screen.pixels = store.data() + guard;
    }

    // The pixels of the screen that hold kInk.
    std::set<Pixel> Inked() const {
        std::set<Pixel> inked;
        for (int y = 0; y < screen.height; ++y)
            for (int x = 0; x < screen.width; ++x)
                if (screen.pixels[y * screen.width + x] == kInk) inked.insert({x, y});
        return inked;
    }

    // Drawing with kTally under CBlend::kAdd adds one to a pixel's red channel per write, so
    // Tally() tells how often each pixel was written: every pixel written at least once, with
    // its count.
    static constexpr CColor kTally{1, 0, 0, 255};
    std::map<Pixel, int> Tally() const {
        std::map<Pixel, int> counts;
        for (int y = 0; y < screen.height; ++y)
            for (int x = 0; x < screen.width; ++x) {
                const CColor c = screen.pixels[y * screen.width + x];
                if (c != kBlank) counts[{x, y}] = c.r - kBlank.r;
            }
        return counts;
    }

    // True while nothing was written before or after the screen's pixels.
    bool GuardsIntact() const {
        for (size_t i = 0; i < guard; ++i)
            if (store[i] != kBlank || store[store.size() - 1 - i] != kBlank) return false;
        return true;
    }

    // The pixels of `line` that lie inside the screen.
    std::set<Pixel> Inside(const std::vector<Pixel>& line) const {
        std::set<Pixel> inside;
        for (const Pixel& p : line)
            if (p.first >= 0 && p.second >= 0 && p.first < screen.width && p.second < screen.height)
                inside.insert(p);
        return inside;
    }

    size_t guard;
    std::vector<CColor> store;
    CScreen screen;
};
