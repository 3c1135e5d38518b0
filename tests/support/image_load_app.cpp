// Loads one image in an address space held to what this process has mapped plus ROOM KiB, for
// the image tests' memory checks:
//
//   image_load_app PATH PIXELS ROOM
//
// PIXELS names the pattern the image must hold ("png" or "qoi", tests/support/large_images.h).
// Writes one line on standard output: "loaded exact BEFORE" (or "loaded wrong BEFORE"), or
// "refused untouched BEFORE REASON" (or "refused changed ..."), BEFORE its resident size in KiB
// just before the load. Exit status 0 when it got that far; 2 for wrong arguments.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <kestrova/image/image.h>

#include "large_images.h"

int main(int argc, char* argv[]) {
    CColor (*pixel)(int, int) = argc == 4 ? large_images::PixelsOf(argv[2]) : nullptr;
    if (!pixel) {
        std::fprintf(stderr, "usage: %s PATH png|qoi ROOM_KIB\n", argv[0]);
        return 2;
    }
    long pages = 0, resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm || std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) return 2;
    std::fclose(statm);
    const rlim_t page = static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    const rlimit limit{
        static_cast<rlim_t>(pages) * page + std::strtoull(argv[3], nullptr, 10) * 1024,
        RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0) return 2;
    const long before = resident * static_cast<long>(page / 1024);

    CImage image;
    if (image.Load(argv[1])) {
        constexpr int kSide = large_images::kSide;
        bool exact = image.width == kSide && image.height == kSide;
        for (int y = 0; exact && y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                exact = exact && image.pixels[int64_t{y} * kSide + x] == pixel(x, y);
        std::printf("loaded %s %ld\n", exact ? "exact" : "wrong", before);
    } else {
        const bool untouched = !image.pixels && image.width == 0 && image.height == 0;
        std::printf("refused %s %ld %s\n", untouched ? "untouched" : "changed", before,
                    image.Error());
    }
    return 0;
}
