// Differential fuzz target: DrawLine against the references, for random and extreme end points
// on small screens. Any difference in the pixels written, or any write outside the screen,
// aborts (and so does any sanitizer report, in the sanitizer build this is made for).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "canvas.h"
#include "coordinate.h"

namespace {

// Lines up to this long are checked against the plain walk; longer ones against the closed form.
constexpr long long kWalkLimit = 1 << 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const int width = data.ConsumeIntegralInRange(1, 40);
    const int height = data.ConsumeIntegralInRange(1, 40);
    const int x0 = FuzzedCoordinate(data, width), y0 = FuzzedCoordinate(data, height);
    const int x1 = FuzzedCoordinate(data, width), y1 = FuzzedCoordinate(data, height);

    Canvas canvas(width, height);
    canvas.screen.DrawLine(x0, y0, x1, y1, Canvas::kInk);

    const long long length = std::max(std::llabs(1LL * x1 - x0), std::llabs(1LL * y1 - y0));
    const std::set<Pixel> expected = length <= kWalkLimit
                                         ? WalkedVisible(x0, y0, x1, y1, width, height)
                                         : ReferenceVisible(x0, y0, x1, y1, width, height);
    if (canvas.Inked() != expected || !canvas.GuardsIntact()) {
        std::fprintf(stderr, "DrawLine(%d, %d, %d, %d) on %d x %d: %zu pixels, expected %zu%s\n",
                     x0, y0, x1, y1, width, height, canvas.Inked().size(), expected.size(),
                     canvas.GuardsIntact() ? "" : ", and wrote outside the screen");
        std::abort();
    }
    return 0;
}
