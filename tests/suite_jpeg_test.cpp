// libjpeg-turbo's test images, pillow's JPEG test files and SDL_image's sample, as Debian's
// source packages ship them: every file either loads with exactly the pixels libjpeg's own
// decode gives (CMYK by the loader's stated conversion), or is refused with its reason.

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <map>
#include <string>
#include <vector>

#include <kestrova/image/image.h>

#include "suites.h"

namespace {

struct CJpegError {
    jpeg_error_mgr manager;
    jmp_buf jump;
    bool warned = false;
};

// libjpeg's decode of a JPEG in memory with its default settings (islow DCT, fancy upsampling)
// as 8-bit RGB, CMYK turned to RGB by R = round(C × K / 255) on the stored values. False when
// libjpeg refuses the file or warns (a premature end, damaged data).
bool LibjpegDecode(const std::vector<unsigned char>& file, int& width, int& height,
                   std::vector<CColor>& colours) {
    jpeg_decompress_struct info;
    CJpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = [](j_common_ptr c) {
        longjmp(reinterpret_cast<CJpegError*>(c->err)->jump, 1);
    };
    error.manager.emit_message = [](j_common_ptr c, int level) {
        if (level < 0) reinterpret_cast<CJpegError*>(c->err)->warned = true;
    };
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    const int channels = info.output_components;
    std::vector<unsigned char> row(size_t(width) * size_t(channels));
    colours.reserve(size_t(width) * size_t(height));
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        for (size_t x = 0; x < size_t(width); ++x) {
            const unsigned char* p = &row[x * size_t(channels)];
            const unsigned k = cmyk ? p[3] : 255;
            const auto times = [cmyk, k](unsigned v) {
                return cmyk ? int((v * k + 127) / 255) : int(v);
            };
            colours.push_back(CColor(times(p[0]), times(p[1]), times(p[2])));
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return !error.warned;
}

// The files the loader refuses, each with the start of its reason (libjpeg refuses them or warns
// of damage too); every other file loads.
const std::map<std::string, std::string> kRefused = {
    // libjpeg-turbo's
    {"testorig12.jpg", "unsupported JPEG: 12-bit samples"},
    // pillow's
    {"hopper_bad_exif.jpg",
     "corrupt JPEG: cannot decode the image: Corrupt JPEG data: 1214 extraneous bytes before "
     "marker 0xd0"},
    {"jpeg_ff00_header.jpg", "corrupt JPEG: no frame header before the image data"},
    {"junk_jpeg_header.jpg", "corrupt JPEG: bytes between marker segments"},
    {"photoshop-200dpi-broken.jpg", "corrupt JPEG: bytes between marker segments"},
    {"truncated_app14.jpg", "corrupt JPEG: bytes between marker segments"},
    {"truncated_jpeg.jpg", "truncated JPEG: cannot decode the image: Premature end of JPEG file"},
};

// Holds every .jpg of folder to its expected outcome.
void CheckFolder(const std::string& folder) {
    const std::vector<std::string> names = SuiteFiles(folder, ".jpg");
    ASSERT_GE(names.size(), 1u) << folder;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto refused = kRefused.find(name);
        CheckSuiteFile(folder + "/" + name,
                       refused == kRefused.end() ? nullptr : refused->second.c_str(),
                       LibjpegDecode);
    }
}

TEST(JpegSuite, LibjpegTurbosImagesLoadAsLibjpegDecodesThemOrAreRefusedWithTheirReason) {
    const std::string folder = SuiteFolder("libjpeg-turbo", "testimages");
    if (folder.empty()) GTEST_SKIP() << SuiteMissing("libjpeg-turbo");
    CheckFolder(folder);
}

TEST(JpegSuite, PillowsImagesLoadAsLibjpegDecodesThemOrAreRefusedWithTheirReason) {
    const std::string folder = SuiteFolder("pillow", "Tests/images");
    if (folder.empty()) GTEST_SKIP() << SuiteMissing("pillow");
    CheckFolder(folder);
}

TEST(JpegSuite, SdlImagesSampleLoadsAsLibjpegDecodesIt) {
    const std::string folder = SuiteFolder("libsdl2-image", "test");
    if (folder.empty()) GTEST_SKIP() << SuiteMissing("libsdl2-image");
    CheckFolder(folder);
}

}  // namespace
