// Differential fuzz target: FillRect, DrawRect, DrawLine and SetPixel under a random clip,
// against the references, in every blend mode, for random and extreme arguments on small
// surfaces. Any pixel that differs, a pixel written twice, or any write outside the surface
// aborts (and so does any sanitizer report, in the sanitizer build this is made for).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

#include "coordinate.h"
#include "reference_rect.h"
#include "shape_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const int width = data.ConsumeIntegralInRange(1, 40);
    const int height = data.ConsumeIntegralInRange(1, 40);
    const ClipCase clip = FuzzedClip(data, width, height);
    const CColor glass(data.ConsumeIntegral<Uint32>());
    const int op = data.ConsumeIntegralInRange(0, 3);
    const int a = Coordinate(data, width), b = Coordinate(data, height);
    const int c = Coordinate(data, width), d = Coordinate(data, height);

    static const char* const kNames[] = {"FillRect", "DrawRect", "DrawLine", "SetPixel"};
    ShapeCheck check(width, height);
    std::set<Pixel> line;
    switch (op) {
        case 0: check.Expect([&](int x, int y) { return InRect(x, y, a, b, c, d); }); break;
        case 1: check.Expect([&](int x, int y) { return OnRectBorder(x, y, a, b, c, d); }); break;
        case 2:
            line = ReferenceVisible(a, b, c, d, width, height);
            check.Expect([&](int x, int y) { return line.count({x, y}) > 0; });
            break;
        default: check.Expect([&](int x, int y) { return x == a && y == b; }); break;
    }
    const std::string diff = check.Compare(
        clip,
        [&](CSurface& s, CColor color) {
            switch (op) {
                case 0: s.FillRect(a, b, c, d, color); break;
                case 1: s.DrawRect(a, b, c, d, color); break;
                case 2: s.DrawLine(a, b, c, d, color); break;
                default: s.SetPixel(a, b, color); break;
            }
        },
        {CBlend::kReplace, CBlend::kAlpha, CBlend::kAdd}, glass);
    if (!diff.empty()) {
        std::fprintf(stderr,
                     "%s(%d, %d, %d, %d) on %d x %d under SetClip(%d, %d, %d, %d)%s, "
                     "kAlpha colour %08x: %s\n",
                     kNames[op], a, b, c, d, width, height, clip.x, clip.y, clip.w, clip.h,
                     clip.set ? "" : " (reset)", glass.Word(), diff.c_str());
        std::abort();
    }
    return 0;
}
