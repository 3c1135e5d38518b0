// Differential fuzz target: FillCircle, DrawCircle, FillEllipse and DrawEllipse against the
// references, for random and extreme centres and radii on small surfaces, under a random clip
// and blend mode. Any difference in any element of the surface or its guards aborts (and so
// does any sanitizer report, in the sanitizer build this is made for).
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "canvas.h"
#include "clips.h"
#include "coordinate.h"
#include "reference_circle.h"

namespace {

// A radius or semi-axis: raw bits, small (a few negative), near INT_MAX, or mid-sized.
int Radius(FuzzedDataProvider& data, int extent) {
    switch (data.ConsumeIntegralInRange(0, 3)) {
        case 0: return data.ConsumeIntegral<int>();
        case 1: return data.ConsumeIntegralInRange(-2, 3 * extent);
        case 2: return INT_MAX - data.ConsumeIntegralInRange(0, 1 << 12);
        default: return data.ConsumeIntegralInRange(0, 1 << 24);
    }
}

const char* const kNames[] = {"FillCircle", "DrawCircle", "FillEllipse", "DrawEllipse"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const int width = data.ConsumeIntegralInRange(1, 40);
    const int height = data.ConsumeIntegralInRange(1, 40);
    const int op = data.ConsumeIntegralInRange(0, 3);
    const int cx = Coordinate(data, width), cy = Coordinate(data, height);
    const int rx = Radius(data, width), ry = Radius(data, height);
    const ClipCase clip = FuzzedClip(data, width, height);
    const auto mode = static_cast<CBlend>(data.ConsumeIntegralInRange(0, 2));
    // Under kAdd the tally colour, which shows a pixel written twice.
    const CColor color =
        mode == CBlend::kAdd ? Canvas::kTally : CColor(data.ConsumeIntegral<uint32_t>());

    Canvas canvas(width, height);
    if (clip.set) canvas.screen.SetClip(clip.x, clip.y, clip.w, clip.h);
    canvas.screen.SetBlend(mode);
    switch (op) {
        case 0: canvas.screen.FillCircle(cx, cy, rx, color); break;
        case 1: canvas.screen.DrawCircle(cx, cy, rx, color); break;
        case 2: canvas.screen.FillEllipse(cx, cy, rx, ry, color); break;
        default: canvas.screen.DrawEllipse(cx, cy, rx, ry, color); break;
    }

    const auto in = [&](long long x, long long y) {
        return op < 2 ? InCircle(x, y, cx, cy, rx) : InEllipse(x, y, cx, cy, rx, ry);
    };
    std::vector<CColor> expected(canvas.store.size(), Canvas::kBlank);
    const CColor once = Blend(mode, color, Canvas::kBlank);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (InClip(clip, x, y, width, height) && (op % 2 == 0 ? in(x, y) : OnOutline(in, x, y)))
                expected[canvas.guard + static_cast<size_t>(y) * width + x] = once;
    if (canvas.store != expected) {
        std::fprintf(stderr,
                     "%s(%d, %d, %d, %d) on %d x %d, clip %s (%d, %d, %d, %d), blend %d, colour "
                     "%08x: %zu pixels written%s\n",
                     kNames[op], cx, cy, rx, ry, width, height, clip.set ? "set" : "reset", clip.x,
                     clip.y, clip.w, clip.h, static_cast<int>(mode), color.Word(),
                     canvas.Tally().size(),
                     canvas.GuardsIntact() ? "" : ", and outside the surface");
        std::abort();
    }
    return 0;
}
