/*
 * Works out where a picture sits in an output at a whole scale and copies bands of its rows there.
 * The CLetterbox from LetterboxOf goes to the other two functions; CopyLetterboxRows clips through
 * LetterboxRows first, so its loops need no bounds tests of their own.
 */
#include "raster/letterbox.h"

#include <algorithm>
#include <cstring>

CLetterbox LetterboxOf(int outW, int outH, int width, int height) {
    const float wantAspect = static_cast<float>(width) / static_cast<float>(height);
    const float realAspect = static_cast<float>(outW) / static_cast<float>(outH);
    // A 640 × 480 picture in 1920 × 1080 has the smaller aspect, so height decides: 1080 / 480 =
    // 2, with x = (1920 − 1280) / 2 = 320 and y = (1080 − 960) / 2 = 60.
    int scale = wantAspect > realAspect ? outW / width : outH / height;
    if (scale < 1) scale = 1;
    return {scale, (outW - width * scale) / 2, (outH - height * scale) / 2};
}

SDL_Rect LetterboxRows(const CLetterbox& box, int outW, int outH, int width, int y0, int y1) {
    const long long left = std::max<long long>(box.x, 0);
    const long long right =
        std::min<long long>(box.x + static_cast<long long>(width) * box.scale, outW);
    const long long top = std::max<long long>(box.y + static_cast<long long>(y0) * box.scale, 0);
    const long long bottom =
        std::min<long long>(box.y + static_cast<long long>(y1) * box.scale, outH);
    if (left >= right || top >= bottom) return {0, 0, 0, 0};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
}

void CopyLetterboxRows(const CColor* pixels, int width, int y0, int y1, const CLetterbox& box,
                       void* out, int pitch, int outW, int outH, Uint32* scratch) {
    const SDL_Rect r = LetterboxRows(box, outW, outH, width, y0, y1);
    if (r.w == 0) return;
    const int s = box.scale;
    auto* const base = static_cast<unsigned char*>(out);
    const size_t bytes = static_cast<size_t>(r.w) * sizeof(Uint32);
    // A picture cut at its left edge goes through scratch even at scale 1; a cut right edge only
    // shortens bytes.
    if (s == 1 && r.x == box.x) {
        // Whole rows of the picture, as they are; one block when both sides' rows are alike.
        const CColor* from = pixels + static_cast<size_t>(r.y - box.y) * width;
        unsigned char* to = base + static_cast<size_t>(r.y) * pitch + static_cast<size_t>(r.x) * 4;
        // One block needs rows that touch in both buffers; with a wider pitch it would run into
        // the space between rows.
        if (r.x == 0 && r.w == width && pitch == width * 4) {
            std::memcpy(to, from, bytes * r.h);
            return;
        }
        for (int k = 0; k < r.h; ++k, from += width, to += pitch) std::memcpy(to, from, bytes);
        return;
    }
    int built = -1;  // the framebuffer row scratch holds
    for (int oy = r.y; oy < r.y + r.h; ++oy) {
        const int fy = (oy - box.y) / s;
        if (fy != built) {
            // The visible part of row fy, each pixel s times.
            const CColor* row = pixels + static_cast<size_t>(fy) * width;
            // With box.x = −5 and s = 3 the output's first pixel is 5 into the picture: fx = 1, k
            // = 2, so pixel 1 shows once before pixel 2 starts.
            int fx = (r.x - box.x) / s, k = (r.x - box.x) % s;
            for (int i = 0; i < r.w; ++i) {
                scratch[i] = row[fx].Word();
                if (++k == s) k = 0, ++fx;
            }
            built = fy;
        }
        std::memcpy(base + static_cast<size_t>(oy) * pitch + static_cast<size_t>(r.x) * 4, scratch,
                    bytes);
    }
}
