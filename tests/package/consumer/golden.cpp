// Writes a golden frame of a small picture, then checks the picture against it and a changed
// picture against it: exit 0 when the first matches and the second does not.
#include <kestrova/raster/color.h>
#include <kestrova/testing/golden.h>

int main(int argc, char* argv[]) {
    if (argc != 2) return 2;
    CColor pixels[4 * 3] = {};
    pixels[5] = CColor(0, 255, 255, 255);
    if (!CompareWithGolden(pixels, 4, 3, argv[1], CGoldenMode::kUpdate).passed) return 3;
    if (!CompareWithGolden(pixels, 4, 3, argv[1], CGoldenMode::kCompare).passed) return 4;
    pixels[6] = pixels[5];
    const CGoldenResult changed = CompareWithGolden(pixels, 4, 3, argv[1], CGoldenMode::kCompare);
    return !changed.passed && changed.differing == 1 && changed.firstX == 2 && changed.firstY == 1
               ? 0
               : 5;
}
