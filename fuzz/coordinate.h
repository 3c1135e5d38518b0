#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <climits>

// One coordinate for a shape on a surface `extent` pixels across: raw bits, or near the
// surface, or near either end of the int range, or within 2^20 of the origin.
inline int FuzzedCoordinate(FuzzedDataProvider& data, int extent) {
    switch (data.ConsumeIntegralInRange(0, 4)) {
        case 0: return data.ConsumeIntegral<int>();
        case 1: return data.ConsumeIntegralInRange(-2 * extent, 3 * extent);
        case 2: return INT_MIN + data.ConsumeIntegralInRange(0, 1 << 12);
        case 3: return INT_MAX - data.ConsumeIntegralInRange(0, 1 << 12);
        default: return data.ConsumeIntegralInRange(-(1 << 20), 1 << 20);
    }
}
