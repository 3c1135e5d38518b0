#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include <kestrova/raster/blend.h>

#include "canvas.h"
#include "clips.h"

// Pixel sets of surfaces of at most 64 pixels as bit masks (bit x + y·width), for exhaustive
// comparisons that draw millions of shapes.
using Mask = uint64_t;

// The pixels of a width × height surface for which lit(x, y) holds.
template <typename Lit>
Mask MaskOf(int width, int height, Lit lit) {
    Mask mask = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (lit(x, y)) mask |= Mask{1} << (x + y * width);
    return mask;
}

// The pixels of a width × height surface inside the clip.
inline Mask ClipMask(const ClipCase& clip, int width, int height) {
    return MaskOf(width, height, [&](int x, int y) { return InClip(clip, x, y, width, height); });
}

// The pixels as a picture, a row per line: '#' in both masks, '+' only in drawn, '-' only in
// expected, '.' in neither.
inline std::string Picture(Mask expected, Mask drawn, int width, int height) {
    std::string picture;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Mask bit = Mask{1} << (x + y * width);
            const bool e = expected & bit, d = drawn & bit;
            picture += e && d ? '#' : d ? '+' : e ? '-' : '.';
        }
        picture += '\n';
    }
    return picture;
}

// A Canvas of at most 64 pixels, made blank again for every shape.
class MaskCanvas : public Canvas {
public:
    MaskCanvas(int width, int height) : Canvas(width, height) {}

    // Every element kBlank again, the clip and the blend mode set.
    void Reset(const ClipCase& clip, CBlend mode) {
        std::fill(store.begin(), store.end(), kBlank);
        if (clip.set)
            screen.SetClip(clip.x, clip.y, clip.w, clip.h);
        else
            screen.ResetClip();
        screen.SetBlend(mode);
    }

    // Whether the pixels in expected hold color put once onto kBlank under the blend mode, every
    // other pixel is untouched, and so is everything around the surface.
    bool Holds(Mask expected, CColor color) const {
        const CColor once = Blend(screen.blend, color, kBlank);
        const int count = screen.width * screen.height;
        for (int i = 0; i < count; ++i)
            if (screen.pixels[i] != ((expected >> i & 1) ? once : kBlank)) return false;
        return GuardsIntact();
    }

    // The pixels that are not kBlank any more.
    Mask Drawn() const {
        Mask drawn = 0;
        for (int i = 0; i < screen.width * screen.height; ++i)
            if (screen.pixels[i] != kBlank) drawn |= Mask{1} << i;
        return drawn;
    }
};
