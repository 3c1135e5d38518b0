// pillow's font test files, as Debian's pillow source package ships them (bitmap and outline
// fonts, fonts built to crash font loaders among them): every file either loads, and then
// measures and draws a line of accents and descenders inside its measured box, or is refused
// with its reason. No file may crash Load, Height, Measure or Draw.

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <kestrova/text/font.h>

#include "canvas.h"
#include "suites.h"

namespace {

// The files Load refuses at every size tried, each with its reason after the path; every other
// file loads at each size.
const std::map<std::string, std::string> kRefused = {
    // pillow's own bitmap font format (a PBM image and its metrics), no font file.
    {"10x20.pbm", "Couldn't load font file"},
    {"10x20.pil", "Couldn't load font file"},
    {"ter-x20b-cp1250.pbm", "Couldn't load font file"},
    {"ter-x20b-cp1250.pil", "Couldn't load font file"},
    {"ter-x20b-iso8859-1.pbm", "Couldn't load font file"},
    {"ter-x20b-iso8859-1.pil", "Couldn't load font file"},
    {"ter-x20b-iso8859-2.pbm", "Couldn't load font file"},
    {"ter-x20b-iso8859-2.pil", "Couldn't load font file"},
    // A BDF font whose glyph has a box and no bitmap: SDL_ttf reads through a null pointer
    // drawing it.
    {"fuzz_font-5203009437302784", "glyph 0 of its 0-pixel size has a 2 x 5 box but no pixels"},
    // A damaged TrueType file that asks for huge tables: opens, then renders nothing.
    {"oom-e8e927ba6c0d38274a37c1567560eb33baf74627.ttf",
     "cannot render a test line: Couldn't load font file"},
};

// Files that load but draw the test line without ink, as SDL_ttf itself renders it: no glyph
// for its letters (colour emoji in bitmap strikes) or outlines of no area at the default
// instance of a variable font.
const std::set<std::string> kInkless = {"NotoColorEmoji.ttf", "TINY5x3GX.ttf",
                                        "chromacheck-sbix.woff"};

TEST(FontSuite, EveryFileDrawsInsideItsBoxOrIsRefusedWithItsReason) {
    const std::string folder = SuiteFolder("pillow", "Tests/fonts");
    if (folder.empty()) GTEST_SKIP() << SuiteMissing("pillow");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename() != "LICENSE.txt")
            names.push_back(std::filesystem::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    ASSERT_GE(names.size(), 20u) << folder;
    const char* line = "Kestrova \xc3\x89\xc3\x87 gjpqy";
    for (const std::string& name : names)
        for (int size : {9, 16, 27}) {
            SCOPED_TRACE(name + " at " + std::to_string(size));
            CFont font;
            const bool loaded = font.Load((folder + "/" + name).c_str(), size);
            const auto refused = kRefused.find(name);
            if (refused != kRefused.end()) {
                EXPECT_FALSE(loaded);
                EXPECT_EQ(font.Error(), folder + "/" + name + ": " + refused->second);
                continue;
            }
            ASSERT_TRUE(loaded) << font.Error();
            ASSERT_GT(font.Height(), 0);
            int w = -1, h = -1;
            ASSERT_TRUE(font.Measure(line, &w, &h)) << font.Error();
            EXPECT_GE(h, font.Height());
            constexpr int kMargin = 4;
            Canvas canvas(w + 2 * kMargin, h + 2 * kMargin);
            canvas.screen.SetBlend(CBlend::kAlpha);
            ASSERT_TRUE(font.Draw(canvas.screen, kMargin, kMargin, line, CColor(255, 255, 255)))
                << font.Error();
            EXPECT_TRUE(canvas.GuardsIntact());
            int ink = 0;
            for (int y = 0; y < canvas.screen.height; ++y)
                for (int x = 0; x < canvas.screen.width; ++x)
                    if (canvas.screen.GetPixel(x, y) != Canvas::kBlank) {
                        ASSERT_TRUE(x >= kMargin && x < kMargin + w && y >= kMargin &&
                                    y < kMargin + h)
                            << "(" << x - kMargin << ", " << y - kMargin << ") outside " << w
                            << " x " << h;
                        ++ink;
                    }
            EXPECT_EQ(ink > 0, kInkless.count(name) == 0) << ink << " pixels of ink";
            font.Destroy();
        }
}

}  // namespace
