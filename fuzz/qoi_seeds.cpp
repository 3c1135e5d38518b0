// Writes the image fuzzer's QOI seeds, encoded by the tests' own encoder
// (tests/support/qoi_encoder.h), into FOLDER:
//
//   kestrova_qoi_seeds FOLDER
//
// Every chunk kind in a small image, with each header's channels and colour space; noise with
// chunks across the loader's blocks; a picture's gradients, flat bands and translucent corner.
// Exit status 0 when every file was written.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "qoi_encoder.h"

namespace {

bool Write(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const std::vector<CColor> every = qoi_encoder::EveryChunk();
    bool good = true;
    for (const int channels : {3, 4})
        for (const int colourSpace : {0, 1})
            good &=
                Write(folder + "encoded-every-chunk-" + std::to_string(channels) + "-" +
                          std::to_string(colourSpace) + ".qoi",
                      qoi_encoder::Encode(
                          10, 10, [&every](int64_t i) { return every[i]; }, channels, colourSpace));
    good &= Write(folder + "encoded-noise.qoi", qoi_encoder::Encode(qoi_encoder::Noise(), 96, 96));
    good &= Write(folder + "encoded-picture.qoi", qoi_encoder::Encode(64, 48, [](int64_t i) {
                      const int x = static_cast<int>(i % 64), y = static_cast<int>(i / 64);
                      if (y % 12 < 3) return CColor(30, 60, 90);
                      return CColor(x * 3, y * 5, (x + y) * 2, x >= 48 && y >= 32 ? 128 + x : 255);
                  }));
    return good ? 0 : 1;
}
