#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <climits>

#include "clips.h"

// One coordinate or size for a surface of the given extent: raw bits, or near the surface, or
// near either end of the int range, or within a million or so of the surface.
inline int Coordinate(FuzzedDataProvider& data, int extent) {
    switch (data.ConsumeIntegralInRange(0, 4)) {
        case 0: return data.ConsumeIntegral<int>();
        case 1: return data.ConsumeIntegralInRange(-2 * extent, 3 * extent);
        case 2: return INT_MIN + data.ConsumeIntegralInRange(0, 1 << 12);
        case 3: return INT_MAX - data.ConsumeIntegralInRange(0, 1 << 12);
        default: return data.ConsumeIntegralInRange(-(1 << 20), 1 << 20);
    }
}

// A clip for a width × height surface: none (the whole surface), or a rectangle of fuzzed
// coordinates and sizes.
inline ClipCase FuzzedClip(FuzzedDataProvider& data, int width, int height) {
    ClipCase clip{"fuzzed", data.ConsumeBool(), 0, 0, 0, 0};
    if (clip.set) {
        clip.x = Coordinate(data, width);
        clip.y = Coordinate(data, height);
        clip.w = Coordinate(data, width);
        clip.h = Coordinate(data, height);
    }
    return clip;
}
