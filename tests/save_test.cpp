// BMP and PNG files written from pixel arrays and from the screen: read back pixel for pixel
// through SDL and SDL_image, and every failure leaving the folder as it was.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <kestrova/raster/save.h>
#include <kestrova/raster/screen.h>

#include "sanitizer.h"
#include "sdl_image_pixels.h"

namespace {

namespace fs = std::filesystem;

struct Format {
    const char* name;
    CResult (*save)(const CColor*, int, int, const char*);
    bool (CScreen::*saveScreen)(const char*) const;
};
void PrintTo(const Format& f, std::ostream* os) { *os << f.name; }

const Format kFormats[] = {{"BMP", SaveBMP, &CScreen::SaveBMP},
                           {"PNG", SavePNG, &CScreen::SavePNG}};

// Every channel varies and alpha takes every value from 0 to 255 on the way: a lost or
// swapped channel, a dropped alpha or a wrong row length shows.
std::vector<CColor> Pattern(int w, int h) {
    std::vector<CColor> pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels.emplace_back(7 * x + y, 11 * y, 255 - x, 3 * x + 5 * y);
    return pixels;
}

// Pixels that do not compress: the file is about as large as the array.
std::vector<CColor> Noise(int w, int h) {
    std::vector<CColor> pixels;
    Uint32 state = 12345;
    for (int i = 0; i < w * h; ++i) {
        state = state * 1664525u + 1013904223u;
        pixels.emplace_back(state);
    }
    return pixels;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The names in a folder, recursively, relative to it.
std::set<std::string> Listing(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        names.insert(fs::relative(entry.path(), dir).string());
    return names;
}

class SaveTest : public ::testing::TestWithParam<Format> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kestrova-save-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    void ExpectSaved(const std::vector<CColor>& pixels, int w, int h, const std::string& path) {
        int gotW = 0, gotH = 0;
        const std::vector<Uint32> words = SdlImagePixels(path, &gotW, &gotH);
        ASSERT_EQ(gotW, w) << IMG_GetError();
        ASSERT_EQ(gotH, h);
        for (int i = 0; i < w * h; ++i)
            ASSERT_EQ(words[static_cast<size_t>(i)], pixels[static_cast<size_t>(i)].Word())
                << "pixel (" << i % w << ", " << i / w << ")";
    }

    std::string dir;
};

TEST_P(SaveTest, ReadsBackPixelForPixelAndLeavesOnlyTheFile) {
    constexpr int w = 37, h = 23;  // an odd width: a row is not a multiple of 8 bytes
    const std::vector<CColor> pixels = Pattern(w, h);
    const std::string path = dir + "/picture";
    testing::internal::CaptureStdout();
    const CResult saved = GetParam().save(pixels.data(), w, h, path.c_str());
    ASSERT_TRUE(saved) << saved.Error();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ExpectSaved(pixels, w, h, path);
    EXPECT_EQ(Listing(dir), std::set<std::string>{"picture"});
}

TEST_P(SaveTest, SamePixelsGiveTheSameBytes) {
    const std::vector<CColor> pixels = Noise(50, 40);
    ASSERT_TRUE(GetParam().save(pixels.data(), 50, 40, (dir + "/a").c_str()));
    ASSERT_TRUE(GetParam().save(pixels.data(), 50, 40, (dir + "/b").c_str()));
    EXPECT_EQ(ReadFile(dir + "/a"), ReadFile(dir + "/b"));
}

// An existing file is replaced whole; a file that happens to have the first temporary name
// is someone else's and is left alone.
TEST_P(SaveTest, ReplacesTheFileAndTouchesNoOther) {
    const std::string path = dir + "/shot";
    WriteFile(path, "old contents");
    WriteFile(path + ".1.tmp", "not ours");
    const std::vector<CColor> pixels = Pattern(8, 8);
    const CResult saved = GetParam().save(pixels.data(), 8, 8, path.c_str());
    ASSERT_TRUE(saved) << saved.Error();
    ExpectSaved(pixels, 8, 8, path);
    EXPECT_EQ(ReadFile(path + ".1.tmp"), "not ours");
    EXPECT_EQ(Listing(dir), (std::set<std::string>{"shot", "shot.1.tmp"}));
}

// The screen writes its framebuffer as it stands, after a frame's drawing.
TEST_P(SaveTest, ScreenWritesItsFramebuffer) {
    gScreen = CScreen();
    gScreen.Create("save", 64, 48);
    gScreen.CreateFramebuffer();
    gScreen.Clear(CColor(10, 20, 30, 255));
    gScreen.DrawLine(0, 0, 63, 47, CColor(255, 200, 0, 255));
    gScreen.SetPixel(5, 40, CColor(1, 2, 3, 4));
    const std::string path = dir + "/screen";
    const bool saved = (gScreen.*GetParam().saveScreen)(path.c_str());
    const std::vector<CColor> pixels(gScreen.pixels, gScreen.pixels + 64 * 48);
    gScreen.Destroy();
    ASSERT_TRUE(saved) << gScreen.Error();
    ExpectSaved(pixels, 64, 48, path);
}

TEST_P(SaveTest, ScreenWithoutFramebufferWritesNothing) {
    gScreen = CScreen();
    gScreen.Create("save", 64, 48);
    const std::string path = dir + "/screen";
    testing::internal::CaptureStdout();
    const bool saved = (gScreen.*GetParam().saveScreen)(path.c_str());
    const std::string error = gScreen.Error();
    gScreen.Destroy();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(saved);
    EXPECT_EQ(error, "no framebuffer to save: the screen is in renderer mode");
    EXPECT_TRUE(Listing(dir).empty());
}

struct BadArguments {
    const char* name;
    bool pixels;  // a real array, or null
    int width, height;
    const char* error;
};

TEST_P(SaveTest, BadArgumentsWriteNothing) {
    const std::vector<CColor> pixels = Pattern(4, 4);
    const BadArguments cases[] = {
        {"no pixels", false, 4, 4, "no pixels to save"},
        {"zero width", true, 0, 4, "cannot save an image of 0x4 pixels"},
        {"negative height", true, 4, -1, "cannot save an image of 4x-1 pixels"},
        {"smallest ints", true, INT_MIN, INT_MIN,
         "cannot save an image of -2147483648x-2147483648 pixels"},
        // A row of INT_MAX pixels has no int pitch; nothing is read from the array.
        {"largest width", true, INT_MAX, 1, "cannot save an image of 2147483647x1 pixels"},
    };
    for (const BadArguments& c : cases) {
        const std::string path = dir + "/bad";
        const CResult saved =
            GetParam().save(c.pixels ? pixels.data() : nullptr, c.width, c.height, path.c_str());
        EXPECT_FALSE(saved) << c.name;
        EXPECT_EQ(std::string(saved.Error()), c.error) << c.name;
        EXPECT_TRUE(Listing(dir).empty()) << c.name;
    }
    const CResult unnamed = GetParam().save(pixels.data(), 4, 4, "");
    EXPECT_FALSE(unnamed);
    EXPECT_EQ(std::string(unnamed.Error()), "no file name to save to");
    EXPECT_FALSE(GetParam().save(pixels.data(), 4, 4, nullptr));
    EXPECT_TRUE(Listing(dir).empty());
}

struct PlaceCase {
    const char* name;
    const char* setUp;  // a folder ("name/") or a file ("name") made first in the folder
    const char* path;   // where to save, in the folder
    const char* error;  // the reason, after the folder's name
};

const PlaceCase kPlaces[] = {
    {"MissingFolder", nullptr, "no/such/folder/shot",
     "cannot write {}/no/such/folder/shot: No such file or directory"},
    {"ParentIsAFile", "file", "file/shot", "cannot write {}/file/shot: Not a directory"},
    {"PathIsAFolder", "folder/", "folder", "cannot replace {}/folder: Is a directory"},
};

// Places no file can be written to, for root as for anyone: a failure that says why,
// nothing is printed and the folder is as it was.
TEST_P(SaveTest, UnwritablePlacesLeaveTheFolderAsItWas) {
    const std::vector<CColor> pixels = Pattern(16, 16);
    for (const PlaceCase& c : kPlaces) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directory(dir);
        if (c.setUp) {
            const std::string made = dir + "/" + c.setUp;
            if (made.back() == '/')
                fs::create_directory(made);
            else
                WriteFile(made, "a file");
        }
        const std::set<std::string> before = Listing(dir);
        const std::string path = dir + "/" + c.path;
        testing::internal::CaptureStdout();
        const CResult saved = GetParam().save(pixels.data(), 16, 16, path.c_str());
        EXPECT_FALSE(saved);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        std::string error = c.error;
        error.replace(error.find("{}"), 2, dir);
        EXPECT_EQ(std::string(saved.Error()), error);
        EXPECT_EQ(Listing(dir), before);
    }
}

// A disk that fills up during the write: a child process whose file size limit is below the
// file's size (a limit root is held to as well). The child answers through its exit status.
TEST_P(SaveTest, FullDiskLeavesTheOldFileAndNoOther) {
    const std::string path = dir + "/shot";
    WriteFile(path, "old contents");
    const std::vector<CColor> pixels = Noise(64, 48);  // about 12 KB in either format
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
        const CResult saved = GetParam().save(pixels.data(), 64, 48, path.c_str());
        if (saved) _exit(10);
        const std::string want = "cannot write " + path + ": File too large";
        _exit(std::string(saved.Error()) == want ? 0 : 11);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: it reported success; 11: another error text";
    EXPECT_EQ(ReadFile(path), "old contents");
    EXPECT_EQ(Listing(dir), std::set<std::string>{"shot"});
}

INSTANTIATE_TEST_SUITE_P(Save, SaveTest, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

// The PNG header says what save.h promises: 8 bits per channel, RGBA, not interlaced.
TEST(SavePNGFile, IsEightBitRgbaNotInterlaced) {
    char pattern[] = "/tmp/kestrova-save-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/header.png";
    const std::vector<CColor> pixels = Pattern(5, 3);
    ASSERT_TRUE(SavePNG(pixels.data(), 5, 3, path.c_str()));
    const std::string bytes = ReadFile(path);
    fs::remove_all(pattern);
    ASSERT_GE(bytes.size(), 29u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    EXPECT_EQ(bytes[24], 8);  // bit depth
    EXPECT_EQ(bytes[25], 6);  // colour type: RGB with alpha
    EXPECT_EQ(bytes[28], 0);  // no interlace
}

// Memory that runs out while the file is encoded: a child process whose address space is held
// to a little more than it uses, then step by step to more, saving a frame of 4 MB each time,
// until a save succeeds. Every save before answers false with a reason and leaves the old file
// and no other; none ends the process (no exception may pass through an encoder, and an encoder
// that gives up without a byte is not a success). AddressSanitizer reserves address space beyond
// any such limit: not under it.
TEST_P(SaveTest, WantOfMemoryLeavesTheOldFileAndNoOther) {
    if (kAddressSanitizer) GTEST_SKIP() << "an address space limit does not work under ASan";
    const std::string path = dir + "/shot";
    WriteFile(path, "old contents");
    const std::vector<CColor> pixels = Noise(1024, 1024);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t used = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
        for (rlim_t megabytes = 1; megabytes <= 128; ++megabytes) {
            const rlimit limit{used + (megabytes << 20), RLIM_INFINITY};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(12);
            const CResult saved = GetParam().save(pixels.data(), 1024, 1024, path.c_str());
            if (saved) _exit(0);
            if (!*saved.Error()) _exit(11);
            if (ReadFile(path) != "old contents" || Listing(dir) != std::set<std::string>{"shot"})
                _exit(13);
        }
        _exit(10);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "10: no save succeeded; 11: a failure without a reason; 12: no limit; 13: files changed";
    EXPECT_EQ(Listing(dir), std::set<std::string>{"shot"});
}

}  // namespace
