// Differential fuzz target: DrawText against the reference from the glyph art and Unicode's table
// of well-formed UTF-8 (one cell per code point or maximal malformed subpart), for random
// bytes as text at random and extreme positions and scales, under a random clip and blend mode
// on small surfaces. Any difference in the pixels written (or in how often each is written),
// any write outside the surface, or any sanitizer report aborts.
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "coordinate.h"
#include "reference_text.h"

namespace {

// A scale: small, raw bits (mostly < 1 or huge), or near the top of the int range.
int Scale(FuzzedDataProvider& data) {
    switch (data.ConsumeIntegralInRange(0, 3)) {
        case 0: return data.ConsumeIntegralInRange(1, 4);
        case 1: return data.ConsumeIntegral<int>();
        case 2: return INT_MAX - data.ConsumeIntegralInRange(0, 1 << 12);
        default: return data.ConsumeIntegralInRange(1, 1 << 20);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const int width = data.ConsumeIntegralInRange(1, 40);
    const int height = data.ConsumeIntegralInRange(1, 40);
    const int x = Coordinate(data, width), y = Coordinate(data, height);
    const int scale = Scale(data);
    const ClipCase clip = FuzzedClip(data, width, height);
    const CBlend mode = static_cast<CBlend>(data.ConsumeIntegralInRange(0, 2));
    const std::string text = data.ConsumeRemainingBytesAsString().c_str();  // up to its first 0

    Canvas canvas(width, height);
    if (clip.set) canvas.screen.SetClip(clip.x, clip.y, clip.w, clip.h);
    canvas.screen.SetBlend(mode);
    canvas.screen.DrawText(x, y, text.c_str(), TestColor(mode), scale);

    const std::map<Pixel, int> written = Written(canvas, mode);
    const std::map<Pixel, int> expected = ReferenceText(x, y, text, scale, clip, width, height);
    if (written != expected || !canvas.GuardsIntact()) {
        std::fprintf(stderr,
                     "DrawText(%d, %d, %zu bytes, scale %d) on %d x %d, clip %s %d %d %d %d, "
                     "blend %d: %zu pixels written, expected %zu%s\n",
                     x, y, text.size(), scale, width, height, clip.set ? "set" : "none", clip.x,
                     clip.y, clip.w, clip.h, static_cast<int>(mode), written.size(),
                     expected.size(), canvas.GuardsIntact() ? "" : ", and wrote outside");
        std::abort();
    }
    return 0;
}
