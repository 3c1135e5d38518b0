#pragma once

#include <SDL.h>

#include <kestrova/raster/color.h>

// Copies a decoded surface whose pixels are 2, 3 or 4 bytes of bit fields, each field 1 … 8
// contiguous bits, into array (surface->w × surface->h colours, row-major), each n-bit field
// value v scaled exactly to v8 = floor(v × 255 / (2^n − 1) + 1/2); without an alpha field alpha
// is 255. False, with nothing written, for any other surface (a palette, a field wider than 8
// bits or not contiguous) and for one whose fields are all 8 bits (which SDL's conversion copies
// as they are): SDL's conversion then takes it.
bool CopyExactChannels(const SDL_Surface* surface, CColor* array);
