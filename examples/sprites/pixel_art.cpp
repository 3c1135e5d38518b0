// Turns a pixel-art text file into a PNG with the toolkit's own image saver; the sprites
// example's pictures are made with it at build time:
//   kestrova_pixel_art ART.txt OUT.png
// ART.txt: lines "# ..." are comments; "= C RRGGBBAA" gives the character C a colour; every other
// non-empty line is one row of pixels, one character each, all rows of the same length.
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <kestrova/image/image.h>

namespace {

int Fail(const std::string& why) {
    std::fprintf(stderr, "kestrova_pixel_art: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) return Fail("usage: kestrova_pixel_art ART.txt OUT.png");
    std::ifstream in(argv[1]);
    if (!in) return Fail(std::string("cannot read ") + argv[1]);
    std::map<char, CColor> legend;
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '=') {
            if (line.size() != 12 || line[1] != ' ' || line[3] != ' ')
                return Fail("a legend line is \"= C RRGGBBAA\": " + line);
            const unsigned long rgba = std::stoul(line.substr(4), nullptr, 16);
            legend[line[2]] = CColor(static_cast<int>(rgba >> 24), static_cast<int>(rgba >> 16),
                                     static_cast<int>(rgba >> 8), static_cast<int>(rgba));
            continue;
        }
        if (!rows.empty() && line.size() != rows[0].size())
            return Fail("rows of different lengths in " + std::string(argv[1]));
        rows.push_back(line);
    }
    if (rows.empty()) return Fail(std::string("no rows in ") + argv[1]);
    CImage image;
    if (!image.Create(static_cast<int>(rows[0].size()), static_cast<int>(rows.size())))
        return Fail(image.Error());
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const auto colour = legend.find(rows[y][x]);
            if (colour == legend.end())
                return Fail(std::string("no colour for '") + rows[y][x] + "' in " + argv[1]);
            image.pixels[image.Index(x, y)] = colour->second;
        }
    if (!image.SavePNG(argv[2])) return Fail(image.Error());
    image.Destroy();
    return 0;
}
