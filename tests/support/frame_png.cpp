// Writes a frame the interposer dumped (SHIM_DUMP: the frame's ARGB8888 words, raw) as a PNG
// file through the toolkit's own SavePNG, as an application's screenshot would be:
//
//   kestrova_frame_png RAW WIDTH HEIGHT OUTPUT
//
// Exit status 0 when OUTPUT was written; 1, with the reason on standard error, otherwise.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include <kestrova/raster/save.h>

int main(int argc, char* argv[]) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s RAW WIDTH HEIGHT OUTPUT\n", argv[0]);
        return 1;
    }
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    if (width < 1 || height < 1 ||
        bytes.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * sizeof(CColor)) {
        std::fprintf(stderr, "%s: not a %s x %s frame (%zu bytes)\n", argv[1], argv[2], argv[3],
                     bytes.size());
        return 1;
    }
    std::vector<CColor> pixels(bytes.size() / sizeof(CColor));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = CColor(static_cast<unsigned char>(bytes[4 * i + 2]),
                           static_cast<unsigned char>(bytes[4 * i + 1]),
                           static_cast<unsigned char>(bytes[4 * i]),
                           static_cast<unsigned char>(bytes[4 * i + 3]));
    if (const CResult saved = SavePNG(pixels.data(), width, height, argv[4]); !saved) {
        std::fprintf(stderr, "%s\n", saved.Error());
        return 1;
    }
    return 0;
}
