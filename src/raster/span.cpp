#include "raster/span.h"

void BlendSpan(CColor* pixels, size_t count, CColor color, CInk ink) {
    if (ink == CInk::kAlpha) {
        for (size_t i = 0; i < count; ++i) pixels[i] = BlendAlpha(color, pixels[i]);
    } else if (ink == CInk::kAdd) {
        for (size_t i = 0; i < count; ++i) pixels[i] = BlendAdd(color, pixels[i]);
    }
}
