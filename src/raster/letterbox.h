#pragma once

#include <SDL.h>

#include <kestrova/raster/color.h>

// Where a width × height framebuffer lands in an output of outW × outH pixels, as SDL's renderer
// places a logical size at whole scales: the largest whole scale that fits (at least 1), the
// picture centred (its offset rounded towards zero, negative when it is larger than the output).
struct CLetterbox {
    int scale;
    int x, y;  // the picture's top-left corner in the output
};

// SDL 2.26's rule (UpdateLogicalSize with integer scale), its float comparison of the aspects
// included, so that the picture lands on the pixels the renderer would put it on.
CLetterbox LetterboxOf(int outW, int outH, int width, int height);

// The output rectangle the framebuffer rows y0 ≤ y < y1 cover, cut to the output; empty (w or
// h 0) when none of it shows.
SDL_Rect LetterboxRows(const CLetterbox& box, int outW, int outH, int width, int y0, int y1);

// Copies framebuffer rows y0 ≤ y < y1 (pixels, width a row, row-major) into a 32-bit output of
// outW × outH pixels, pitch bytes a row, where box places them: each pixel a scale × scale
// block, the bytes as they are. Only the part inside the output is written. scratch holds outW
// words (used when scale > 1 or the rows are cut).
void CopyLetterboxRows(const CColor* pixels, int width, int y0, int y1, const CLetterbox& box,
                       void* out, int pitch, int outW, int outH, Uint32* scratch);
