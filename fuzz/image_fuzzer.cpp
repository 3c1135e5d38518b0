// Fuzz target: bytes handed to the image loader through memory. Whatever they are, LoadFromMemory
// answers true with an image inside the limits or false with a reason, leaving the image it had
// as it was; a sanitizer report, a leak or an abort fails the run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <kestrova/image/image.h>

namespace {

[[noreturn]] void Fault(const char* what) {
    std::fputs(what, stderr);
    std::fputs("\n", stderr);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    CImage image;
    if (!image.Create(2, 2)) Fault("Create(2, 2) failed");
    image.pixels[1] = CColor(1, 2, 3, 4);
    const CColor* before = image.pixels;
    if (image.LoadFromMemory(bytes, size)) {
        if (image.width < 1 || image.height < 1 ||
            int64_t{image.width} * image.height > CImage::kMaxPixels || !image.pixels)
            Fault("LoadFromMemory gave an image outside the limits");
        if (*image.Error() != '\0') Fault("LoadFromMemory succeeded with a reason");
        // Every pixel is readable, and the image works as a blit source.
        CImage target;
        if (!target.Create(8, 8)) Fault("Create(8, 8) failed");
        target.Blit(image, -1, -1, CBlit().Alpha().Scale(2).FlipX());
        target.Destroy();
    } else {
        if (*image.Error() == '\0') Fault("LoadFromMemory failed without a reason");
        if (image.pixels != before || image.width != 2 || image.height != 2 ||
            image.pixels[1] != CColor(1, 2, 3, 4))
            Fault("a failed LoadFromMemory changed the image");
    }
    image.Destroy();
    return 0;
}
