// Differential fuzz target: CSurface::BlitTransformed against the plain reference of its rule,
// for random and extreme matrices (raw float bits, NaN and infinities, huge and tiny scales,
// rotations and scales by the builders), positions and source rectangles, every filter and
// mode, flips, tints and both edge rules, under a random clip, from a small source onto a small
// destination (and onto itself). Any difference, a write outside the destination or a change
// to the source aborts, as does any sanitizer report in the build this is made for.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include <kestrova/raster/surface.h>

#include "coordinate.h"
#include "guarded_board.h"
#include "reference_transform.h"

namespace {

// One float: raw bits, a special value, a small value on a fine grid, or a power of two.
float Number(FuzzedDataProvider& data) {
    switch (data.ConsumeIntegralInRange(0, 4)) {
        case 0: {
            const uint32_t bits = data.ConsumeIntegral<uint32_t>();
            float f = 0;
            std::memcpy(&f, &bits, sizeof f);
            return f;
        }
        case 1: {
            const float special[] = {std::numeric_limits<float>::quiet_NaN(),
                                     std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::max(),
                                     std::numeric_limits<float>::denorm_min(),
                                     0.0f,
                                     -0.0f};
            return special[data.ConsumeIntegralInRange<size_t>(0, 6)];
        }
        case 2: return static_cast<float>(data.ConsumeIntegralInRange(-4096, 4096)) / 256.0f;
        case 3:
            return std::ldexp(data.ConsumeBool() ? 1.0f : -1.0f,
                              data.ConsumeIntegralInRange(-40, 40));
        default: return static_cast<float>(data.ConsumeIntegralInRange(-64, 64)) / 8.0f;
    }
}

CTransform Map(FuzzedDataProvider& data) {
    switch (data.ConsumeIntegralInRange(0, 2)) {
        case 0: {
            float m[6];
            for (float& v : m) v = Number(data);
            return CTransform().Matrix(m[0], m[1], m[2], m[3], m[4], m[5]);
        }
        case 1:
            return CTransform()
                .Rotate(Number(data), Number(data), Number(data))
                .Translate(Number(data), Number(data));
        default:
            return CTransform()
                .Scale(Number(data), Number(data), Number(data), Number(data))
                .Rotate(Number(data));
    }
}

[[noreturn]] void Fault(const char* what, int x, int y, const CTransform& t, const CBlit& o) {
    std::fprintf(stderr,
                 "BlitTransformed at (%d, %d) matrix %a %a %a %a %a %a filter %d clamp %d rect "
                 "(%d, %d, %d, %d) blend %d keyed %d flips %d%d: %s\n",
                 x, y, t.m[0], t.m[1], t.m[2], t.m[3], t.m[4], t.m[5], static_cast<int>(t.filter),
                 t.clampEdge, o.sx, o.sy, o.sw, o.sh, static_cast<int>(o.blend), o.keyed, o.flipX,
                 o.flipY, what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const int sw = data.ConsumeIntegralInRange(1, 10), sh = data.ConsumeIntegralInRange(1, 10);
    const int dw = data.ConsumeIntegralInRange(1, 32), dh = data.ConsumeIntegralInRange(1, 32);
    const bool self = data.ConsumeBool();
    CTransform t = Map(data);
    t.filter = static_cast<CFilter>(data.ConsumeIntegralInRange(0, 2));
    t.clampEdge = data.ConsumeBool();
    CBlit o;
    const int mode = data.ConsumeIntegralInRange(0, 3);
    o.blend = mode == 2 ? CBlend::kAlpha : mode == 3 ? CBlend::kAdd : CBlend::kReplace;
    o.keyed = mode == 1;
    o.key = CColor(data.ConsumeIntegral<uint32_t>());
    o.tint = data.ConsumeBool() ? CColor(0xFFFFFFFFu) : CColor(data.ConsumeIntegral<uint32_t>());
    o.sx = Coordinate(data, sw), o.sy = Coordinate(data, sh);
    o.sw = Coordinate(data, sw), o.sh = Coordinate(data, sh);
    if (data.ConsumeBool()) o.sx = 0, o.sy = 0, o.sw = sw, o.sh = sh;
    o.flipX = data.ConsumeBool(), o.flipY = data.ConsumeBool();
    const int x = Coordinate(data, dw), y = Coordinate(data, dh);
    const ClipCase clip = FuzzedClip(data, dw, dh);

    // Guards around both arrays; the source's colours partly equal the key.
    Board destBoard(dw, dh, data.ConsumeIntegral<uint8_t>()), sourceBoard(sw, sh, 3);
    for (size_t i = 0; i < static_cast<size_t>(sw) * sh; i += 3)
        sourceBoard.surface.pixels[i] = o.key;
    const size_t dn = static_cast<size_t>(dw) * dh, sn = static_cast<size_t>(sw) * sh;
    CSurface& dest = destBoard.surface;
    if (clip.set) dest.SetClip(clip.x, clip.y, clip.w, clip.h);
    CSurface source = sourceBoard.surface;
    if (self) source = dest;

    const std::vector<CColor> sourceBefore(source.pixels,
                                           source.pixels + source.width * source.height);
    const std::vector<CColor> destBefore(dest.pixels, dest.pixels + dn);
    const auto expected = reference_transform::Blit(
        sourceBefore, source.width, source.height, destBefore, dw, dh, x, y, t, o,
        [&](int px, int py) { return InClip(clip, px, py, dw, dh); });
    dest.BlitTransformed(source, x, y, t, o);

    if (!FirstDifference(destBoard.Pixels(), expected, dw).empty())
        Fault("a pixel differs from the rule", x, y, t, o);
    if (!destBoard.GuardsIntact()) Fault("wrote outside the destination", x, y, t, o);
    if (!self && std::vector<CColor>(source.pixels, source.pixels + sn) != sourceBefore)
        Fault("changed the source", x, y, t, o);

    // Smooth edges, which the reference leaves to the coverage tests: nothing outside the clip
    // or the destination written, the source untouched.
    std::copy(destBefore.begin(), destBefore.end(), dest.pixels);
    CSurface again = dest;
    if (self) source = again;
    const std::vector<CColor> sourceAgain(source.pixels,
                                          source.pixels + source.width * source.height);
    again.BlitTransformed(source, x, y, t.SmoothEdge(), o);
    for (size_t i = 0; i < dn; ++i)
        if (!InClip(clip, static_cast<int>(i % dw), static_cast<int>(i / dw), dw, dh) &&
            again.pixels[i] != destBefore[i])
            Fault("a smooth edge wrote outside the clip", x, y, t, o);
    if (!destBoard.GuardsIntact()) Fault("a smooth edge wrote outside the destination", x, y, t, o);
    if (!self && std::vector<CColor>(source.pixels, source.pixels + sn) != sourceAgain)
        Fault("a smooth edge changed the source", x, y, t, o);
    return 0;
}
