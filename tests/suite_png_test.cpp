// PngSuite (and libspng's own test images), as Debian's libspng source package ships them: every
// file either loads with exactly the pixels libpng decodes, or is refused with its reason.

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <map>
#include <vector>

#include <kestrova/image/image.h>

#include "suites.h"

namespace {

// libpng's decode of a PNG in memory as 8-bit RGBA, by the same rule as the loader's: palette,
// grey and the transparent colour expanded, 16-bit samples as their high byte, no gamma.
// False when libpng refuses the file.
bool LibpngDecode(const std::vector<unsigned char>& file, int& width, int& height,
                  std::vector<CColor>& colours) {
    png_structp png = png_create_read_struct(
        PNG_LIBPNG_VER_STRING, nullptr,
        [](png_structp p, png_const_charp) { longjmp(png_jmpbuf(p), 1); },
        [](png_structp, png_const_charp) {});
    png_infop info = png_create_info_struct(png);
    struct CReader {
        const std::vector<unsigned char>* file;
        size_t at;
    } reader{&file, 0};
    png_set_read_fn(png, &reader, [](png_structp p, png_bytep out, png_size_t count) {
        auto* r = static_cast<CReader*>(png_get_io_ptr(p));
        if (count > r->file->size() - r->at) png_error(p, "truncated");
        std::memcpy(out, r->file->data() + r->at, count);
        r->at += count;
    });
    std::vector<png_bytep> rows;
    std::vector<unsigned char> rgba;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    width = static_cast<int>(png_get_image_width(png, info));
    height = static_cast<int>(png_get_image_height(png, info));
    rgba.assign(size_t(width) * size_t(height) * 4, 0);
    rows.resize(size_t(height));
    for (int y = 0; y < height; ++y) rows[size_t(y)] = rgba.data() + size_t(y) * size_t(width) * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    for (size_t i = 0; i < rgba.size(); i += 4)
        colours.push_back(CColor(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]));
    return true;
}

// The files the loader refuses, each with the start of its reason (libpng refuses them too);
// every other file loads.
const std::map<std::string, std::string> kRefused = {
    {"xc1n0g08.png", "corrupt PNG: bit depth 8 with colour type 1"},
    {"xc9n2c08.png", "corrupt PNG: bit depth 8 with colour type 9"},
    {"xcrn0g04.png", "corrupt PNG signature"},  // line ends changed (CR LF)
    {"xcsn0g01.png", "corrupt PNG: the IDAT chunk fails its CRC"},
    {"xd0n2c08.png", "corrupt PNG: bit depth 0 with colour type 2"},
    {"xd3n2c08.png", "corrupt PNG: bit depth 3 with colour type 2"},
    {"xd9n2c08.png", "corrupt PNG: bit depth 99 with colour type 2"},
    {"xdtn0g01.png", "corrupt PNG: no image data before IEND"},
    {"xhdn0g08.png", "corrupt PNG: the IHDR chunk fails its CRC"},
    {"xlfn0g04.png", "corrupt PNG signature"},  // line ends changed (LF)
    // Signatures damaged in their first bytes: not told from other formats.
    {"xs1n0g01.png", "unsupported format: not PNG, BMP, JPEG or QOI"},
    {"xs2n0g01.png", "unsupported format: not PNG, BMP, JPEG or QOI"},
    {"xs4n0g01.png", "unsupported format: not PNG, BMP, JPEG or QOI"},
    {"xs7n0g01.png", "corrupt PNG signature"},
};

TEST(PngSuite, EveryFileLoadsAsLibpngDecodesItOrIsRefusedWithItsReason) {
    const std::string folder = SuiteFolder("libspng", "tests/images");
    if (folder.empty()) GTEST_SKIP() << SuiteMissing("libspng");
    const std::vector<std::string> names = SuiteFiles(folder, ".png");
    ASSERT_GE(names.size(), 170u) << folder;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto refused = kRefused.find(name);
        CheckSuiteFile(folder + "/" + name,
                       refused == kRefused.end() ? nullptr : refused->second.c_str(), LibpngDecode);
    }
}

}  // namespace
