#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include <kestrova/raster/screen.h>

#include "canvas.h"
#include "sanitizer.h"

namespace {

constexpr CColor kRed{255, 0, 0, 255};
constexpr CColor kTeal{10, 20, 30, 255};

// gScreen on SDL's headless drivers, destroyed after each test.
class ScreenTest : public ::testing::Test {
protected:
    void Open(bool framebuffer) {
        gScreen = CScreen();
        gScreen.Create("screen test", 64, 48);
        if (framebuffer) gScreen.CreateFramebuffer();
    }
    void TearDown() override { gScreen.Destroy(); }

    // The renderer's current draw colour as 0xAARRGGBB.
    static Uint32 DrawColor() {
        Uint8 r, g, b, a;
        SDL_GetRenderDrawColor(gScreen.renderer, &r, &g, &b, &a);
        return CColor(r, g, b, a).Word();
    }
    // The top-left pixel of the render target as 0xAARRGGBB.
    static Uint32 TargetPixel() {
        Uint32 pixel = 0;
        const SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(gScreen.renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
        return pixel;
    }
};

TEST_F(ScreenTest, NewFramebufferHoldsOnlyZeroWords) {
    Open(true);
    for (int i = 0; i < 64 * 48; ++i) ASSERT_EQ(gScreen.pixels[i].Word(), 0u) << "element " << i;
}

TEST_F(ScreenTest, PixelArrayStartsOnACacheLine) {
    Open(true);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(gScreen.pixels) % CScreen::kPixelAlignment, 0u);
}

TEST_F(ScreenTest, FramebufferClearFillsEveryPixelAndLeavesTheRendererAlone) {
    Open(true);
    const Uint32 before = DrawColor();
    gScreen.Clear(kTeal);
    for (int i = 0; i < 64 * 48; ++i) ASSERT_EQ(gScreen.pixels[i], kTeal) << "element " << i;
    EXPECT_EQ(DrawColor(), before);
}

TEST_F(ScreenTest, PresentUploadsTheArrayToTheTarget) {
    Open(true);
    gScreen.Clear(kTeal);
    gScreen.SetPixel(0, 0, kRed);
    gScreen.Present();
    EXPECT_EQ(TargetPixel(), kRed.Word());
    gScreen.SetPixel(0, 0, kTeal);
    gScreen.Present();
    EXPECT_EQ(TargetPixel(), kTeal.Word());
}

TEST_F(ScreenTest, RendererModeClearUsesTheRenderer) {
    Open(false);
    gScreen.Clear(kTeal);
    EXPECT_EQ(DrawColor(), kTeal.Word());
    EXPECT_EQ(TargetPixel(), kTeal.Word());
    EXPECT_EQ(gScreen.pixels, nullptr);
    gScreen.Present();
}

TEST_F(ScreenTest, RendererModeIgnoresPixelAccess) {
    Open(false);
    gScreen.SetPixel(1, 1, kRed);
    gScreen.DrawLine(0, 0, 10, 10, kRed);
    EXPECT_EQ(gScreen.GetPixel(1, 1), CScreen::kOutside);
}

TEST_F(ScreenTest, DestroyKeepsThePixelPointer) {
    Open(true);
    const CColor* pixels = gScreen.pixels;
    gScreen.Destroy();
    EXPECT_EQ(gScreen.pixels, pixels);
    gScreen.Create("screen test", 64, 48);  // for TearDown
    gScreen.pixels = nullptr;
}

// A second Destroy releases nothing again (no second free of the array, no second SDL_Quit):
// SDL started again after the first stays started through the second.
TEST_F(ScreenTest, DestroyTwiceDoesNothing) {
    Open(true);
    gScreen.Destroy();
    EXPECT_EQ(gScreen.window, nullptr);
    EXPECT_EQ(gScreen.renderer, nullptr);
    EXPECT_EQ(gScreen.texture, nullptr);
    ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0);
    gScreen.Destroy();
    EXPECT_NE(SDL_WasInit(SDL_INIT_TIMER), 0u);
    SDL_Quit();
    // Made again, it works as new.
    Open(true);
    gScreen.Clear(kTeal);
    gScreen.Present();
    EXPECT_EQ(TargetPixel(), kTeal.Word());
}

// Opens a screen of width × height, then limits the address space to what the process uses
// plus room: 192 MiB, enough for a 128 MiB texture but not for the array beside it.
void FramebufferBeyondTheMemory(int width, int height) {
    dup2(2, 1);
    gScreen = CScreen();
    gScreen.Create("framebuffer", width, height);
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t used = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    const rlimit limit{used + (rlim_t{192} << 20), RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0) std::exit(12);
    gScreen.CreateFramebuffer();
    std::exit(0);
}

// The screen cannot go on without its framebuffer: when the texture fits in memory but the
// array does not, the process ends with the one line and status 1, through the checked path.
// AddressSanitizer reserves address space beyond any such limit: not under it.
TEST(ScreenFramebuffer, WantOfMemoryEndsTheProcessWithTheLine) {
    if (kAddressSanitizer) GTEST_SKIP() << "an address space limit does not work under ASan";
    EXPECT_EXIT(FramebufferBeyondTheMemory(8192, 4096), ::testing::ExitedWithCode(1),
                "^Error in CScreen::CreateFramebuffer : out of memory for a framebuffer of 8192 x "
                "4096 pixels\n$");
}

struct PixelCase {
    const char* name;
    friend void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }
    int x, y;
    bool inside;
};

const PixelCase kPixels[] = {
    {"TopLeft", 0, 0, true},
    {"BottomRight", 63, 47, true},
    {"Middle", 20, 30, true},
    {"LeftOfRow", -1, 5, false},
    {"RightOfRow", 64, 5, false},
    {"AboveTop", 5, -1, false},
    {"BelowBottom", 5, 48, false},
    {"FarNegative", INT_MIN, INT_MIN, false},
    {"FarPositive", INT_MAX, INT_MAX, false},
};

class PixelAccess : public ScreenTest, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(PixelAccess, WritesInsideOnlyAndReadsBack) {
    const PixelCase& c = GetParam();
    Open(true);
    gScreen.Clear(kTeal);
    gScreen.SetPixel(c.x, c.y, kRed);
    int changed = 0;
    for (int i = 0; i < 64 * 48; ++i) changed += gScreen.pixels[i] == kRed;
    EXPECT_EQ(changed, c.inside ? 1 : 0);
    if (c.inside) {
        EXPECT_EQ(gScreen.pixels[c.x + c.y * 64], kRed);
        EXPECT_EQ(gScreen.Index(c.x, c.y), c.x + c.y * 64);
    }
    EXPECT_EQ(gScreen.GetPixel(c.x, c.y), c.inside ? kRed : CScreen::kOutside);
}

INSTANTIATE_TEST_SUITE_P(Pixels, PixelAccess, ::testing::ValuesIn(kPixels),
                         [](const auto& info) { return std::string(info.param.name); });

// Clear fills long arrays in blocks of 16 words, then pairs, then a single word: sizes on each
// side of those and of the length from which blocks are used.
struct ClearCase {
    const char* name;
    friend void PrintTo(const ClearCase& c, std::ostream* os) { *os << c.name; }
    int width, height;
};

class ClearSizes : public ::testing::TestWithParam<ClearCase> {};

TEST_P(ClearSizes, FillsEveryPixelAndNothingBeyond) {
    const ClearCase& c = GetParam();
    Canvas canvas(c.width, c.height);
    canvas.screen.Clear(kTeal);
    for (int i = 0; i < c.width * c.height; ++i)
        ASSERT_EQ(canvas.screen.pixels[i], kTeal) << "element " << i;
    EXPECT_TRUE(canvas.GuardsIntact());
}

INSTANTIATE_TEST_SUITE_P(
    Screen, ClearSizes,
    ::testing::Values(ClearCase{"OnePixel", 1, 1}, ClearCase{"ThreeWords", 3, 1},
                      ClearCase{"FourWords", 2, 2}, ClearCase{"FifteenWords", 5, 3},
                      ClearCase{"SixteenWords", 16, 1}, ClearCase{"SeventeenWords", 17, 1},
                      ClearCase{"ThirtyFiveWords", 7, 5}, ClearCase{"JustBelowBlocks", 1023, 1},
                      ClearCase{"FirstWithBlocks", 32, 32}, ClearCase{"BlocksAndATail", 1025, 3},
                      ClearCase{"DemoSize", 640, 480}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenIndex, IsRowMajorWithoutChecks) {
    CScreen screen;
    screen.width = 640;
    EXPECT_EQ(screen.Index(0, 0), 0);
    EXPECT_EQ(screen.Index(3, 2), 1283);
    EXPECT_EQ(screen.Index(-1, 0), -1);
    EXPECT_EQ(screen.Index(0, -1), -640);
}

}  // namespace
