#pragma once

#include <SDL.h>

#include <kestrova/platform/result.h>
#include <kestrova/raster/color.h>

// Decodes the PNG in stream (from offset 0, its signature already checked) into pixels, an
// array of the width × height its header declares, in the toolkit's ARGB8888 layout: grey,
// palette, 16-bit and interlaced images converted, a tRNS colour given alpha 0, no gamma
// applied. The file is read once: every chunk checked as CPngReader does as it passes (its
// reasons are the failures'), the image data inflated once and its rows decoded by libspng as
// they come. On failure the array is partly written and nothing else is touched.
CResult DecodePng(SDL_RWops* stream, CColor* pixels);
