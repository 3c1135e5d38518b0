#pragma once

#include <kestrova/platform/result.h>
#include <kestrova/raster/color.h>

// Image files written from an array of colours: width × height CColor values, row-major (the
// pixel at (x, y) is element x + y × width, as in CScreen's framebuffer), every channel kept as
// it stands, alpha included.
//
// Either function writes the whole file beside path first (a new file named path plus a
// numbered suffix, in the same folder) and then renames it to path, replacing a file that was
// there. They succeed when path holds the new file. Otherwise the result is a failure whose
// Error() says why, SDL's text copied into it where SDL failed (no pixels, a size that cannot
// be saved, a folder that is missing or is a file, a path that is a folder, a file that cannot
// be written, a full disk, not enough memory for the encoded file, ...): the file that was at
// path, if any, is left as it was, and no new file is left behind. They print nothing and never end
// the process. Both are deterministic: the same pixels give the same bytes.

// A 32-bit BMP file with an alpha channel (SDL's BITMAPV4 form), bottom row first.
CResult SaveBMP(const CColor* pixels, int width, int height, const char* path);
// A PNG file, 8 bits per channel, RGBA, not interlaced, written by SDL_image.
CResult SavePNG(const CColor* pixels, int width, int height, const char* path);
