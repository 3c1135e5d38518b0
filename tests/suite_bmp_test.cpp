// bmpsuite, as Debian's pillow source package ships it (Tests/images/bmp): every file of g/
// (good), q/ (questionable) and b/ (bad) loads and equals its reference picture, loads by the
// loader's stated rules, or is refused with its reason. The reference pictures are bmpsuite's
// own html/*.png, the one bmpsuite.html shows beside each file, read with the toolkit's PNG
// loader.

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <kestrova/image/image.h>

#include "suites.h"

namespace {

// What a file must give: its reference picture in html/ (null: none, the image is only checked
// for its size), the largest difference per channel allowed from it, or the start of the reason
// it is refused with. Where clear is set, a pixel of alpha 0 in both equals whatever its colour.
struct CBmpOutcome {
    const char* reference;
    int tolerance;
    const char* refused;
    bool clear;
};

CBmpOutcome Equals(const char* reference, int tolerance = 0) {
    return {reference, tolerance, nullptr, false};
}
CBmpOutcome Clear(const char* reference) { return {reference, 0, nullptr, true}; }
CBmpOutcome Loads() { return {nullptr, 0, nullptr, false}; }
CBmpOutcome Refused(const char* reason) { return {nullptr, 0, reason, false}; }

// The 8-bit palette pictures' reference, pal8.png (and its narrower and squashed versions), was
// written from the picture before its 252 colours were stored: some colours it shows are one
// off the palette's (0xFF2A00 for the palette's 0xFF2B00).
constexpr int kPal8 = 1;
// q/rgb32-111110's 11- and 10-bit channels were made from a finer picture than rgb24.png's 8
// bits (half of them are no rounding of its values): scaled exactly, floor(v × 255 / (2^n − 1)
// + 1/2), 128 of the 24384 channel values come out one off rgb24.png's.
constexpr int kWide = 1;

// Every file of the three folders. Where no tolerance is named the reference was made by the
// loader's rules (the palette's colours, 8-bit channels, narrower ones scaled exactly, the
// pixels RLE data leaves undefined transparent black), and the file equals it exactly. The
// references of the files with alpha store 0 for the colour of a clear pixel, the files a
// colour.
const std::map<std::string, CBmpOutcome> kOutcomes = {
    {"g/pal1.bmp", Equals("pal1.png")},
    {"g/pal1bg.bmp", Equals("pal1bg.png")},
    {"g/pal1wb.bmp", Equals("pal1.png")},  // white the first colour: the same picture
    {"g/pal4.bmp", Equals("pal4.png")},
    {"g/pal4rle.bmp", Equals("pal4.png")},
    {"g/pal8-0.bmp", Equals("pal8.png", kPal8)},
    {"g/pal8.bmp", Equals("pal8.png", kPal8)},
    {"g/pal8nonsquare.bmp", Equals("pal8nonsquare-e.png", kPal8)},  // left squashed, as stored
    {"g/pal8os2.bmp", Equals("pal8.png", kPal8)},
    {"g/pal8rle.bmp", Equals("pal8.png", kPal8)},
    {"g/pal8topdown.bmp", Equals("pal8.png", kPal8)},
    {"g/pal8v4.bmp", Equals("pal8.png", kPal8)},
    {"g/pal8v5.bmp", Equals("pal8.png", kPal8)},
    {"g/pal8w124.bmp", Equals("pal8w124.png", kPal8)},
    {"g/pal8w125.bmp", Equals("pal8w125.png", kPal8)},
    {"g/pal8w126.bmp", Equals("pal8w126.png", kPal8)},
    {"g/rgb16-565.bmp", Equals("rgb16-565.png")},
    {"g/rgb16-565pal.bmp", Equals("rgb16-565.png")},
    {"g/rgb16.bmp", Equals("rgb16.png")},
    {"g/rgb24.bmp", Equals("rgb24.png")},
    {"g/rgb24pal.bmp", Equals("rgb24.png")},
    {"g/rgb32.bmp", Equals("rgb24.png")},
    {"g/rgb32bf.bmp", Equals("rgb24.png")},

    {"q/pal1p1.bmp", Equals("pal1p1.png")},
    {"q/pal2.bmp", Equals("pal2.png")},
    {"q/pal4rletrns.bmp", Equals("pal4rletrns.png")},  // the pixels a delta passes over: alpha 0
    {"q/pal8offs.bmp", Equals("pal8.png", kPal8)},
    {"q/pal8os2sp.bmp", Equals("pal8.png", kPal8)},
    {"q/pal8os2v2-16.bmp", Equals("pal8.png", kPal8)},
    {"q/pal8os2v2.bmp", Equals("pal8.png", kPal8)},
    {"q/pal8oversizepal.bmp", Equals("pal8.png", kPal8)},
    {"q/pal8rletrns.bmp", Equals("pal8rletrns.png")},
    {"q/rgb16-231.bmp", Equals("rgb16-231.png")},
    {"q/rgb24jpeg.bmp", Refused("unsupported BMP: an embedded JPEG image (compression 4")},
    {"q/rgb24largepal.bmp", Equals("rgb24.png")},
    {"q/rgb24lprof.bmp", Equals("rgb24.png")},  // the colour profile passed over
    {"q/rgb24png.bmp", Refused("unsupported BMP: an embedded PNG image (compression 5")},
    {"q/rgb24prof.bmp", Equals("rgb24.png")},
    {"q/rgb32-111110.bmp", Equals("rgb24.png", kWide)},
    {"q/rgb32bf-xbgr.bmp", Equals("rgb24.png")},
    {"q/rgb32fakealpha.bmp", Equals("rgb24.png")},  // BI_RGB: the fourth bytes passed over
    {"q/rgba16-4444.bmp", Clear("rgba16-4444.png")},
    {"q/rgba32.bmp", Clear("rgba32.png")},
    {"q/rgba32abf.bmp", Clear("rgba32.png")},

    {"b/badbitcount.bmp", Refused("corrupt BMP: 30000 bits per pixel")},
    // The size fields a reader needs not (the image's bytes, the file's, the density) are
    // passed over, as real files get them wrong: these load.
    {"b/badbitssize.bmp", Loads()},
    {"b/baddens1.bmp", Loads()},
    {"b/baddens2.bmp", Loads()},
    {"b/badfilesize.bmp", Loads()},
    {"b/badheadersize.bmp", Refused("corrupt BMP: an information header of 66 bytes")},
    {"b/badpalettesize.bmp", Refused("corrupt BMP: a palette of 305402420 colours")},
    {"b/badplanes.bmp", Refused("corrupt BMP: 30000 planes")},
    {"b/badrle.bmp", Refused("corrupt BMP: an RLE")},
    {"b/badwidth.bmp", Refused("corrupt BMP: negative width")},
    {"b/pal8badindex.bmp", Loads()},  // indices past the palette: opaque black
    {"b/reallybig.bmp", Refused("too large: the BMP header declares 3000000 x 2000000")},
    {"b/rletopdown.bmp", Refused("corrupt BMP: RLE pixels stored top-down")},
    {"b/shortfile.bmp", Refused("truncated BMP")},
};

TEST(BmpSuite, EveryFileLoadsAsItsReferenceOrIsRefusedWithItsReason) {
    const std::string folder = SuiteFolder("pillow", "Tests/images/bmp");
    if (folder.empty()) GTEST_SKIP() << SuiteMissing("pillow");
    std::vector<std::string> names;
    for (const char* part : {"g", "q", "b"})
        for (const std::string& name : SuiteFiles(folder + "/" + part, ".bmp"))
            names.push_back(std::string(part) + "/" + name);
    for (const auto& [name, outcome] : kOutcomes)
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end())
            << name << " is missing";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto found = kOutcomes.find(name);
        ASSERT_NE(found, kOutcomes.end()) << "a file the table does not know";
        const CBmpOutcome& outcome = found->second;
        const std::vector<unsigned char> file = SuiteBytes(folder + "/" + name);
        CImage image;
        const bool loaded = image.LoadFromMemory(file.data(), file.size());
        if (outcome.refused) {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(std::string(image.Error()).rfind(outcome.refused, 0), 0u) << image.Error();
            continue;
        }
        ASSERT_TRUE(loaded) << image.Error();
        if (!outcome.reference) {
            EXPECT_EQ(image.width, 127);
            EXPECT_EQ(image.height, 64);
            continue;
        }
        CImage reference;
        ASSERT_TRUE(reference.Load((folder + "/html/" + outcome.reference).c_str()))
            << reference.Error();
        ASSERT_EQ(image.width, reference.width);
        ASSERT_EQ(image.height, reference.height);
        int largest = 0, wrong = 0;
        for (int i = 0; i < image.width * image.height; ++i) {
            const CColor a = image.pixels[i], b = reference.pixels[i];
            if (outcome.clear && a.a == 0 && b.a == 0) continue;
            const int difference = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g),
                                             std::abs(a.b - b.b), std::abs(a.a - b.a)});
            largest = std::max(largest, difference);
            if (difference > outcome.tolerance && wrong++ < 3)
                ADD_FAILURE() << "pixel (" << i % image.width << ", " << i / image.width
                              << "): " << std::hex << a.Word() << ", the reference " << b.Word();
        }
        EXPECT_EQ(wrong, 0) << "largest difference " << largest;
    }
}

}  // namespace
