// SDL_image's test pictures, as Debian's libsdl2-image source package ships them: one picture
// stored as PNG, BMP, JPEG and QOI (the one QOI file of another's in Debian's sources), a
// palette BMP and 32-bit BMPs with alpha. Each lossless file loads with exactly the pixels
// SDL_image's own decoder gives (converted to ARGB8888), and the BMP and QOI of the sample with
// exactly its PNG's.

#include <string>
#include <vector>

#include <kestrova/image/image.h>

#include "sdl_image_pixels.h"
#include "suites.h"

namespace {

// SDL_image's decode of the file at path as colours.
std::vector<CColor> SdlImageColours(const std::string& path, int& width, int& height) {
    std::vector<CColor> colours;
    for (const Uint32 word : SdlImagePixels(path, &width, &height)) colours.push_back(CColor(word));
    return colours;
}

TEST(SampleSuite, EveryLosslessFileLoadsAsSdlImageDecodesIt) {
    const std::string folder = SuiteFolder("libsdl2-image", "test");
    if (folder.empty()) GTEST_SKIP() << SuiteMissing("libsdl2-image");
    std::vector<std::string> names = SuiteFiles(folder, ".bmp");
    for (const char* more : {".png", ".qoi"})
        for (const std::string& name : SuiteFiles(folder, more)) names.push_back(name);
    ASSERT_GE(names.size(), 6u) << folder;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        CImage image;
        ASSERT_TRUE(image.Load((folder + "/" + name).c_str())) << image.Error();
        int width = 0, height = 0;
        const std::vector<CColor> reference = SdlImageColours(folder + "/" + name, width, height);
        ASSERT_FALSE(reference.empty()) << IMG_GetError();
        ASSERT_EQ(image.width, width);
        ASSERT_EQ(image.height, height);
        EXPECT_EQ(Differences(image, reference), 0);
    }
}

TEST(SampleSuite, TheSamplesBmpAndQoiHoldItsPngsPixels) {
    const std::string folder = SuiteFolder("libsdl2-image", "test");
    if (folder.empty()) GTEST_SKIP() << SuiteMissing("libsdl2-image");
    CImage png;
    ASSERT_TRUE(png.Load((folder + "/sample.png").c_str())) << png.Error();
    const std::vector<CColor> colours(png.pixels, png.pixels + png.width * png.height);
    for (const char* name : {"sample.bmp", "sample.qoi"}) {
        SCOPED_TRACE(name);
        CImage image;
        ASSERT_TRUE(image.Load((folder + "/" + name).c_str())) << image.Error();
        ASSERT_EQ(image.width, png.width);
        ASSERT_EQ(image.height, png.height);
        EXPECT_EQ(Differences(image, colours), 0);
    }
}

}  // namespace
