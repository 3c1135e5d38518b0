#pragma once

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <string>

#include "canvas.h"
#include "clips.h"
#include "reference_line.h"
#include "text/font8x8.h"

// DrawText's pixels worked out from the glyph art alone (the '#' of kGlyphArt, not the bits
// made from it): the ink pixels of text at (x, y) and scale that lie inside clip on a
// width × height surface, each with the number of times the rule covers it.
inline std::map<Pixel, int> ReferenceText(long long x, long long y, const std::string& text,
                                          long long scale, const ClipCase& clip, long long width,
                                          long long height) {
    std::map<Pixel, int> covered;
    if (scale < 1) return covered;
    long long line = 0, column = 0;
    for (unsigned char byte : text) {
        if (byte == '\n') {
            ++line;
            column = 0;
            continue;
        }
        const int glyph = byte >= 32 && byte <= 126 ? byte - 32 : 95;
        const long long cellX = x + 8 * scale * column++;
        const long long cellY = y + 8 * scale * line;
        for (long long r = 0; r < 8; ++r)
            for (long long c = 0; c < 8; ++c) {
                if (kGlyphArt[glyph][r][c] != '#') continue;
                // The block of this font pixel, cut to the surface before walking it.
                const long long x0 = std::max(cellX + c * scale, 0LL);
                const long long x1 = std::min(cellX + (c + 1) * scale, width);
                const long long y0 = std::max(cellY + r * scale, 0LL);
                const long long y1 = std::min(cellY + (r + 1) * scale, height);
                for (long long py = y0; py < y1; ++py)
                    for (long long px = x0; px < x1; ++px)
                        if (InClip(clip, px, py, width, height)) ++covered[{px, py}];
            }
    }
    return covered;
}

// The same on a whole surface without a clip.
inline std::map<Pixel, int> ReferenceText(long long x, long long y, const std::string& text,
                                          long long scale, long long width, long long height) {
    return ReferenceText(x, y, text, scale, kClips[0], width, height);
}

// The colours the blend tests draw with: kReplace stores kInk, kAlpha blends kHalf over the
// blank, kAdd adds the tally's one.
inline constexpr CColor kHalf{200, 40, 90, 128};

inline CColor TestColor(CBlend mode) {
    if (mode == CBlend::kReplace) return Canvas::kInk;
    return mode == CBlend::kAlpha ? kHalf : Canvas::kTally;
}

// What drawing with TestColor(mode) did to a canvas that was blank: the pixels written, each
// with how often (kAdd counts the writes; the other modes give 1 for each pixel holding what
// one write makes). A pixel holding anything else is recorded with −1.
inline std::map<Pixel, int> Written(const Canvas& canvas, CBlend mode) {
    if (mode == CBlend::kAdd) return canvas.Tally();
    const CColor once = mode == CBlend::kReplace ? Canvas::kInk : BlendAlpha(kHalf, Canvas::kBlank);
    std::map<Pixel, int> written;
    for (int y = 0; y < canvas.screen.height; ++y)
        for (int x = 0; x < canvas.screen.width; ++x) {
            const CColor c = canvas.screen.pixels[y * canvas.screen.width + x];
            if (c == once)
                written[{x, y}] = 1;
            else if (c != Canvas::kBlank)
                written[{x, y}] = -1;
        }
    return written;
}
