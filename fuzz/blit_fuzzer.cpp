// Differential fuzz target: CSurface::Blit against the plain reference of its rule, for random
// and extreme positions, source rectangles and scales, every mode, flips and tints, under a
// random clip, from a small source onto a small destination (and onto itself). Any difference,
// a write outside the destination or a change to the source aborts, as does any sanitizer
// report in the build this is made for.
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <kestrova/raster/surface.h>

#include "clips.h"
#include "reference_blit.h"

namespace {

// One int: raw bits, or near the surfaces, or near either end of the int range.
int Value(FuzzedDataProvider& data, int extent) {
    switch (data.ConsumeIntegralInRange(0, 4)) {
        case 0: return data.ConsumeIntegral<int>();
        case 1: return data.ConsumeIntegralInRange(-3 * extent, 3 * extent);
        case 2: return INT_MIN + data.ConsumeIntegralInRange(0, 1 << 12);
        case 3: return INT_MAX - data.ConsumeIntegralInRange(0, 1 << 12);
        default: return data.ConsumeIntegralInRange(-(1 << 20), 1 << 20);
    }
}

CColor AnyColor(FuzzedDataProvider& data) { return CColor(data.ConsumeIntegral<uint32_t>()); }

[[noreturn]] void Fault(const char* what, int x, int y, const CBlit& o) {
    std::fprintf(
        stderr,
        "Blit at (%d, %d) rect (%d, %d, %d, %d) blend %d keyed %d scale %d flips %d%d: %s\n", x, y,
        o.sx, o.sy, o.sw, o.sh, static_cast<int>(o.blend), o.keyed, o.scale, o.flipX, o.flipY,
        what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const int sw = data.ConsumeIntegralInRange(1, 12), sh = data.ConsumeIntegralInRange(1, 12);
    const int dw = data.ConsumeIntegralInRange(1, 40), dh = data.ConsumeIntegralInRange(1, 40);
    const bool self = data.ConsumeBool();
    CBlit o;
    // A copy, a keyed copy, per-pixel alpha or add.
    const int mode = data.ConsumeIntegralInRange(0, 3);
    o.blend = mode == 2 ? CBlend::kAlpha : mode == 3 ? CBlend::kAdd : CBlend::kReplace;
    o.keyed = mode == 1;
    o.key = AnyColor(data);
    o.tint = data.ConsumeBool() ? CColor(0xFFFFFFFFu) : AnyColor(data);
    o.sx = Value(data, sw), o.sy = Value(data, sh), o.sw = Value(data, sw), o.sh = Value(data, sh);
    o.scale = data.ConsumeBool() ? data.ConsumeIntegralInRange(1, 4) : Value(data, 4);
    o.flipX = data.ConsumeBool(), o.flipY = data.ConsumeBool();
    const int x = Value(data, dw), y = Value(data, dh);
    const int cx = Value(data, dw), cy = Value(data, dh), cw = Value(data, dw),
              ch = Value(data, dh);

    // Guards around both arrays; the source's colours partly equal the key.
    constexpr size_t kGuard = 8;
    constexpr CColor kGuardWord{0xA5A5A5A5u};
    const size_t dn = static_cast<size_t>(dw) * dh, sn = static_cast<size_t>(sw) * sh;
    std::vector<CColor> dstore(dn + 2 * kGuard, kGuardWord), sstore(sn + 2 * kGuard, kGuardWord);
    for (size_t i = 0; i < dn; ++i)
        dstore[kGuard + i] = CColor(static_cast<Uint32>(i * 2654435761u));
    for (size_t i = 0; i < sn; ++i)
        sstore[kGuard + i] = i % 3 == 0 ? o.key : CColor(static_cast<Uint32>(i * 40503u + 977u));

    CSurface dest;
    dest.width = dw, dest.height = dh, dest.pixels = dstore.data() + kGuard;
    dest.SetClip(cx, cy, cw, ch);
    CSurface source;
    source.width = sw, source.height = sh, source.pixels = sstore.data() + kGuard;
    if (self) source = dest;

    const ClipCase clip{"fuzzed", true, cx, cy, cw, ch};
    const std::vector<CColor> sourceBefore(source.pixels,
                                           source.pixels + source.width * source.height);
    const std::vector<CColor> destBefore(dest.pixels, dest.pixels + dn);
    const auto expected =
        reference_blit::Blit(sourceBefore, source.width, source.height, destBefore, dw, dh, x, y, o,
                             [&](int px, int py) { return InClip(clip, px, py, dw, dh); });
    dest.Blit(source, x, y, o);

    for (size_t i = 0; i < dn; ++i)
        if (dest.pixels[i] != expected[i]) Fault("a pixel differs from the rule", x, y, o);
    for (size_t i = 0; i < kGuard; ++i)
        if (dstore[i] != kGuardWord || dstore[dstore.size() - 1 - i] != kGuardWord)
            Fault("wrote outside the destination", x, y, o);
    if (!self && std::vector<CColor>(source.pixels, source.pixels + sn) != sourceBefore)
        Fault("changed the source", x, y, o);
    return 0;
}
