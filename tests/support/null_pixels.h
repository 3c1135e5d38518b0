#pragma once

#include <cstdint>
#include <vector>

#include <kestrova/raster/surface.h>

// A surface with a null pixels pointer whose element indices reach real memory: 2^30 pixels
// wide and INT_MAX high, so that were a drawing operation to write through the null pointer
// anyway (pixels + index), the pixels of row y from column x on would land in `buffer`, which
// holds kBlank and can be checked afterwards. Without such a surface, a write through the null
// pointer would only show under AddressSanitizer, or as a crash at an address far from any data.
class NullPixels {
public:
    static constexpr CColor kBlank{0x01020304u};
    static constexpr int kWidth = 1 << 30;
    static constexpr int kRun = 32;  // pixels of row y from x on that lie in the buffer

    NullPixels() : buffer(3 * kRun, kBlank) {
        surface.width = kWidth;
        surface.height = INT_MAX;
        // The element index of buffer's first word, as a pixel of this surface; moved on to the
        // next row's start when the row would end within the run.
        uint64_t index = reinterpret_cast<uintptr_t>(buffer.data()) / sizeof(CColor);
        if (index % kWidth > uint64_t{kWidth} - kRun) index += kWidth - index % kWidth;
        x = static_cast<int>(index % kWidth);
        y = static_cast<int>(index / kWidth);
    }

    // Whether every word of the buffer still holds kBlank.
    bool Untouched() const {
        for (const CColor c : buffer)
            if (c != kBlank) return false;
        return true;
    }

    CSurface surface;
    int x = 0;
    int y = 0;

private:
    std::vector<CColor> buffer;
};
