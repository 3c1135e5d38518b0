#pragma once

#include <SDL.h>

#include <kestrova/platform/result.h>
#include <kestrova/raster/color.h>

// Decodes the JPEG in stream (from offset 0; its frame header already read by ReadImageHeader)
// through libjpeg-turbo's TurboJPEG, straight into pixels, an array of the width × height the
// frame header declares, in the toolkit's ARGB8888 layout, opaque. A frame of 4 components
// (CMYK, or YCCK, which libjpeg turns into CMYK) is taken as Adobe writes it, inverted, and each
// pixel's stored C, M, Y, K bytes become R = floor(C × K / 255 + 1/2), G from M and B from Y
// the same way (c × k / 255 is never a half: there are no ties). Every warning of the decoder is
// a failure: "truncated JPEG: cannot decode the image: ..." when the data ends before the image
// does (libjpeg's "Premature end of JPEG file": the end marker missing, a cut anywhere),
// "corrupt JPEG: cannot decode the image: ..." for any other warning or error, with the
// decoder's own words (never printed). On failure the array is partly written and nothing else
// is touched.
CResult DecodeJpeg(SDL_RWops* stream, int components, CColor* pixels, int width, int height);
