#pragma once

#include "../raster/color.h"

// The file formats pixels can be saved in.
enum class CImageFile { kBMP, kPNG };

// Writes width × height colours (row-major, ARGB8888) to path as format: into a new file
// beside it first ("<path>.saving"), which replaces path only once it is complete and closed.
// True on success. On failure false with the reason in SDL_GetError(): path is then left as it
// was (never a partial file) and the file beside it removed. A BMP keeps the alpha channel
// (32 bits per pixel); a PNG is 8-bit RGBA. Needs 1 ≤ width, 1 ≤ height and pixels not null.
bool SaveImageFile(const CColor* pixels, int width, int height, const char* path, CImageFile format);
