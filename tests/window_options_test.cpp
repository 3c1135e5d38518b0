// The options form of CScreen::Create on SDL's headless drivers: the window's size and flags,
// the picture at whole scales with black bars, pointer coordinates in framebuffer pixels, the
// run-time settings, and the answer to bad values.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>

#include <kestrova/app/system.h>
#include <kestrova/raster/screen.h>

namespace {

constexpr int kWidth = 64, kHeight = 48;

static_assert(WindowOptionsValid(1, 1, CWindowOptions()));
static_assert(WindowOptionsValid(kMaxWindowSide, kMaxWindowSide, CWindowOptions()));
static_assert(WindowOptionsValid(kMaxWindowSide / 4, 1, CWindowOptions().WithScale(4)));
static_assert(!WindowOptionsValid(kMaxWindowSide / 4 + 1, 1, CWindowOptions().WithScale(4)));
static_assert(!WindowOptionsValid(1, 1, CWindowOptions().WithScale(0)));
static_assert(!WindowOptionsValid(INT_MAX, INT_MAX, CWindowOptions().WithScale(INT_MAX)));
static_assert(CWindowOptions().WithScale(2).WithVsync(true).scale == 2);

// A framebuffer colour no two pixels share, opaque: the picture's pixels can be told apart.
CColor PatternAt(int x, int y) { return CColor(4 * x, 5 * y, 255 - 3 * x, 255); }

class WindowOptionsTest : public ::testing::Test {
protected:
    void Open(CWindowOptions options) {
        gScreen = CScreen();
        gScreen.Create("options", kWidth, kHeight, options);
        gScreen.CreateFramebuffer();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) gScreen.SetPixel(x, y, PatternAt(x, y));
    }
    void TearDown() override { gScreen.Destroy(); }

    // A window size, as SDL reports it once its events have gone round.
    static void Resize(int w, int h) {
        SDL_SetWindowSize(gScreen.window, w, h);
        SDL_PumpEvents();
    }

    // The window's picture after Present is the framebuffer at scale s, its top-left corner at
    // (left, top), every window pixel elsewhere black. Red, green and blue are compared: the
    // dummy driver's window surface has no alpha.
    static void ExpectPicture(int left, int top, int s) {
        gScreen.Present();
        SDL_Surface* shown = SDL_GetWindowSurface(gScreen.window);
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(SDL_LockSurface(shown), 0);
        for (int y = 0; y < shown->h; ++y) {
            for (int x = 0; x < shown->w; ++x) {
                const int fx = (x - left) >= 0 ? (x - left) / s : -1;
                const int fy = (y - top) >= 0 ? (y - top) / s : -1;
                const bool inside = fx >= 0 && fy >= 0 && fx < kWidth && fy < kHeight;
                const CColor want = inside ? PatternAt(fx, fy) : CColor(0, 0, 0, 255);
                Uint32 word = 0;
                std::memcpy(&word,
                            static_cast<const Uint8*>(shown->pixels) + y * shown->pitch +
                                x * shown->format->BytesPerPixel,
                            shown->format->BytesPerPixel);
                Uint8 r, g, b;
                SDL_GetRGB(word, shown->format, &r, &g, &b);
                ASSERT_EQ(CColor(r, g, b, 255), want) << "window pixel (" << x << ", " << y << ")";
            }
        }
        SDL_UnlockSurface(shown);
    }

    // The position SDL reports for a motion, a button and a wheel event at a window point.
    struct Reported {
        int motionX, motionY, buttonX, buttonY, wheelX, wheelY;
    };
    static Reported Pointer(int windowX, int windowY) {
        const Uint32 id = SDL_GetWindowID(gScreen.window);
        SDL_Event motion{}, button{}, wheel{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = id;
        motion.motion.x = windowX;
        motion.motion.y = windowY;
        button.type = SDL_MOUSEBUTTONDOWN;
        button.button.windowID = id;
        button.button.button = SDL_BUTTON_LEFT;
        button.button.x = windowX;
        button.button.y = windowY;
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.windowID = id;
        wheel.wheel.y = 1;
        wheel.wheel.mouseX = windowX;
        wheel.wheel.mouseY = windowY;
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        for (SDL_Event* event : {&motion, &button, &wheel}) SDL_PushEvent(event);
        Reported got{};
        for (SDL_Event event; SDL_PollEvent(&event);) {
            if (event.type == SDL_MOUSEMOTION)
                got.motionX = event.motion.x, got.motionY = event.motion.y;
            if (event.type == SDL_MOUSEBUTTONDOWN)
                got.buttonX = event.button.x, got.buttonY = event.button.y;
            if (event.type == SDL_MOUSEWHEEL)
                got.wheelX = event.wheel.mouseX, got.wheelY = event.wheel.mouseY;
        }
        return got;
    }
};

TEST_F(WindowOptionsTest, WindowIsScaleTimesTheFramebufferWithTheFlagsAskedFor) {
    Open(CWindowOptions().WithScale(3).WithResizable(true).WithHighDpi(true).WithVsync(true));
    int w = 0, h = 0;
    SDL_GetWindowSize(gScreen.window, &w, &h);
    EXPECT_EQ(w, 3 * kWidth);
    EXPECT_EQ(h, 3 * kHeight);
    EXPECT_EQ(gScreen.width, kWidth);
    EXPECT_EQ(gScreen.height, kHeight);
    const Uint32 flags = SDL_GetWindowFlags(gScreen.window);
    EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
    EXPECT_TRUE(flags & SDL_WINDOW_ALLOW_HIGHDPI);
    EXPECT_FALSE(flags & SDL_WINDOW_FULLSCREEN);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(gScreen.renderer, &info);
    EXPECT_TRUE(info.flags & SDL_RENDERER_PRESENTVSYNC);
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(gScreen.renderer, &lw, &lh);
    EXPECT_EQ(lw, kWidth);
    EXPECT_EQ(lh, kHeight);
    EXPECT_TRUE(SDL_RenderGetIntegerScale(gScreen.renderer));
    SDL_ScaleMode mode = SDL_ScaleModeBest;
    SDL_GetTextureScaleMode(gScreen.texture, &mode);
    EXPECT_EQ(mode, SDL_ScaleModeNearest);
}

// SDL's software renderer turns vsync on by itself when it makes a window's surface: "off" is
// made to hold there too.
TEST_F(WindowOptionsTest, DefaultOptionsAskForNothingMore) {
    Open(CWindowOptions());
    int w = 0, h = 0;
    SDL_GetWindowSize(gScreen.window, &w, &h);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    const Uint32 flags = SDL_GetWindowFlags(gScreen.window);
    EXPECT_FALSE(flags & (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_FULLSCREEN));
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(gScreen.renderer, &info);
    EXPECT_FALSE(info.flags & SDL_RENDERER_PRESENTVSYNC);
    ExpectPicture(0, 0, 1);
}

// Nearest neighbour at every scale: each framebuffer pixel is an exact s × s block. A SDL
// scale-quality setting asking for smoothing does not blur it.
TEST_F(WindowOptionsTest, ScaledPictureIsSharpBlocks) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    Open(CWindowOptions().WithScale(3));
    ExpectPicture(0, 0, 3);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, nullptr);
}

struct ResizeCase {
    const char* name;
    friend void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }
    int windowW, windowH;  // the window resized to this
    int left, top, scale;  // where the picture lands, at which whole scale
};

// The largest whole scale that fits both ways, centred; what is left over is black.
const ResizeCase kResizes[] = {
    {"Exact", 192, 144, 0, 0, 3},
    {"WiderThanTall", 250, 160, 29, 8, 3},
    {"TallerThanWide", 140, 300, 6, 102, 2},
    {"JustBelowTheNextScale", 255, 191, 31, 23, 3},
    {"SmallerThanOneScale", 40, 30, -12, -9, 1},
};

class WindowResize : public WindowOptionsTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(WindowResize, PictureKeepsAWholeScaleCentredWithBlackBars) {
    const ResizeCase& c = GetParam();
    Open(CWindowOptions().WithScale(3).WithResizable(true));
    Resize(c.windowW, c.windowH);
    ExpectPicture(c.left, c.top, c.scale);
}

// Motion and button events arrive in framebuffer pixels, converted as they are queued; the wheel
// event's position is left in window units, and WindowToPixel maps it (and any window point).
TEST_P(WindowResize, PointerCoordinatesAreFramebufferPixels) {
    const ResizeCase& c = GetParam();
    Open(CWindowOptions().WithScale(3).WithResizable(true));
    Resize(c.windowW, c.windowH);
    for (const auto& [fx, fy] : {std::pair{0, 0}, {1, 0}, {10, 5}, {kWidth - 1, kHeight - 1}}) {
        // A point inside the block of pixel (fx, fy), off its top-left corner.
        const int wx = c.left + fx * c.scale + c.scale / 2;
        const int wy = c.top + fy * c.scale + (c.scale - 1);
        if (wx < 0 || wy < 0 || wx >= c.windowW || wy >= c.windowH) continue;
        const Reported got = Pointer(wx, wy);
        EXPECT_EQ(got.motionX, fx) << "window point (" << wx << ", " << wy << ")";
        EXPECT_EQ(got.motionY, fy) << "window point (" << wx << ", " << wy << ")";
        EXPECT_EQ(got.buttonX, fx);
        EXPECT_EQ(got.buttonY, fy);
        EXPECT_EQ(got.wheelX, wx) << "SDL 2.26 converts the wheel position now: drop the mapping";
        int x = -1, y = -1;
        gScreen.presenter.WindowToPixel(got.wheelX, got.wheelY, &x, &y);
        EXPECT_EQ(x, fx);
        EXPECT_EQ(y, fy);
    }
}

INSTANTIATE_TEST_SUITE_P(Window, WindowResize, ::testing::ValuesIn(kResizes),
                         [](const auto& info) { return std::string(info.param.name); });

// The pixel rule of a pointer position, written from it alone: the window point's offset from
// the picture's corner divided by the scale, rounded down (towards minus infinity).
int FloorPixel(int windowCoordinate, int corner, int scale) {
    return static_cast<int>(std::floor((windowCoordinate - corner) / static_cast<double>(scale)));
}

// Every window column and row of each resize, bars included, reads as the rule says, for motion
// and button events alike: a bar point left of or above the picture is negative, never 0.
TEST_P(WindowResize, EveryWindowPointRoundsDown) {
    const ResizeCase& c = GetParam();
    Open(CWindowOptions().WithScale(3).WithResizable(true));
    Resize(c.windowW, c.windowH);
    const int insideY = std::max(c.top, 0), insideX = std::max(c.left, 0);
    for (int wx = 0; wx < c.windowW; ++wx) {
        const Reported got = Pointer(wx, insideY);
        ASSERT_EQ(got.motionX, FloorPixel(wx, c.left, c.scale)) << "window x " << wx;
        ASSERT_EQ(got.buttonX, got.motionX) << "window x " << wx;
    }
    for (int wy = 0; wy < c.windowH; ++wy) {
        const Reported got = Pointer(insideX, wy);
        ASSERT_EQ(got.motionY, FloorPixel(wy, c.top, c.scale)) << "window y " << wy;
        ASSERT_EQ(got.buttonY, got.motionY) << "window y " << wy;
    }
}

struct BarPointCase {
    int windowW, windowH;  // the window resized to this (framebuffer 64 × 48, scale 3)
    int windowX, windowY;
    int x, y;  // the pixel the events and gSystem report
};

// A 548 × 160 window puts the picture at (178, 8), a 192 × 400 one at (0, 128), both at scale
// 3: a point up to a block before the corner is -1 (SDL alone gives 0), one more is -2.
const BarPointCase kBarPoints[] = {
    {548, 160, 177, 8, -1, 0},    {548, 160, 179, 8, 0, 0},     {548, 160, 178, 7, 0, -1},
    {548, 160, 175, 5, -1, -1},   {548, 160, 174, 4, -2, -2},   {548, 160, 0, 0, -60, -3},
    {548, 160, 369, 151, 63, 47}, {548, 160, 370, 152, 64, 48}, {548, 160, 547, 159, 123, 50},
    {192, 400, 0, 127, 0, -1},    {192, 400, 0, 125, 0, -1},    {192, 400, 0, 124, 0, -2},
    {192, 400, 191, 128, 63, 0},  {192, 400, 191, 272, 63, 48}, {192, 400, 0, 0, 0, -43},
};

// The same positions reach the program's input: gSystem reads the events with them.
TEST_F(WindowOptionsTest, PointsInTheBarsRoundDown) {
    Open(CWindowOptions().WithScale(3).WithResizable(true));
    for (const BarPointCase& c : kBarPoints) {
        Resize(c.windowW, c.windowH);
        const Reported got = Pointer(c.windowX, c.windowY);
        const std::string at = "window " + std::to_string(c.windowW) + "x" +
                               std::to_string(c.windowH) + ", point (" + std::to_string(c.windowX) +
                               ", " + std::to_string(c.windowY) + ")";
        EXPECT_EQ(got.motionX, c.x) << at;
        EXPECT_EQ(got.motionY, c.y) << at;
        EXPECT_EQ(got.buttonX, c.x) << at;
        EXPECT_EQ(got.buttonY, c.y) << at;
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = SDL_GetWindowID(gScreen.window);
        motion.motion.x = c.windowX;
        motion.motion.y = c.windowY;
        SDL_PushEvent(&motion);
        gSystem.PollEvents();
        EXPECT_EQ(gSystem.mouseX, c.x) << at;
        EXPECT_EQ(gSystem.mouseY, c.y) << at;
    }
}

TEST_F(WindowOptionsTest, WindowToPixelRoundsDownInTheBarsAndStaysInRange) {
    Open(CWindowOptions().WithScale(3).WithResizable(true));
    Resize(250, 160);  // picture at (29, 8), scale 3
    int x = 0, y = 0;
    gScreen.presenter.WindowToPixel(28, 7, &x, &y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    gScreen.presenter.WindowToPixel(29 + 3 * kWidth, 8 + 3 * kHeight, &x, &y);
    EXPECT_EQ(x, kWidth);
    EXPECT_EQ(y, kHeight);
    // The extremes of int: about a third of them, no overflow.
    gScreen.presenter.WindowToPixel(INT_MIN, INT_MAX, &x, &y);
    EXPECT_NEAR(x, (INT_MIN - 29.0) / 3, 1000);
    EXPECT_NEAR(y, (INT_MAX - 8.0) / 3, 1000);
}

TEST_F(WindowOptionsTest, FullscreenTogglesAndTheFramebufferStaysWhole) {
    Open(CWindowOptions().WithScale(2));
    ASSERT_TRUE(gScreen.presenter.SetFullscreen(true));
    SDL_PumpEvents();
    EXPECT_EQ(SDL_GetWindowFlags(gScreen.window) & SDL_WINDOW_FULLSCREEN_DESKTOP,
              Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP});
    // The dummy display is 1024 × 768: the picture at scale 16, centred.
    ExpectPicture(0, 0, 16);
    ASSERT_TRUE(gScreen.presenter.SetFullscreen(false));
    SDL_PumpEvents();
    EXPECT_FALSE(SDL_GetWindowFlags(gScreen.window) & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(gScreen.width, kWidth);
    EXPECT_EQ(gScreen.height, kHeight);
}

TEST_F(WindowOptionsTest, StartsFullscreenWhenAsked) {
    Open(CWindowOptions().WithFullscreen(true));
    EXPECT_EQ(SDL_GetWindowFlags(gScreen.window) & SDL_WINDOW_FULLSCREEN_DESKTOP,
              Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP});
}

TEST_F(WindowOptionsTest, TitleAndVsyncChangeAtRunTime) {
    Open(CWindowOptions());
    gScreen.presenter.SetTitle("another title");
    EXPECT_STREQ(SDL_GetWindowTitle(gScreen.window), "another title");
    EXPECT_TRUE(gScreen.presenter.SetVsync(true));
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(gScreen.renderer, &info);
    EXPECT_TRUE(info.flags & SDL_RENDERER_PRESENTVSYNC);
    EXPECT_TRUE(gScreen.presenter.SetVsync(false));
    SDL_GetRendererInfo(gScreen.renderer, &info);
    EXPECT_FALSE(info.flags & SDL_RENDERER_PRESENTVSYNC);
}

// The title and fullscreen also work on a window made by the plain form, which keeps its own
// calls (the demo's process test checks them one by one).
TEST(PlainWindow, TakesTheRunTimeSettingsToo) {
    gScreen = CScreen();
    gScreen.Create("plain", kWidth, kHeight);
    EXPECT_FALSE(gScreen.presenter.Scaled());
    gScreen.presenter.SetTitle("renamed");
    EXPECT_STREQ(SDL_GetWindowTitle(gScreen.window), "renamed");
    EXPECT_TRUE(gScreen.presenter.SetFullscreen(true));
    EXPECT_TRUE(gScreen.presenter.SetFullscreen(false));
    gScreen.Destroy();
}

// A setting that is refused answers false and keeps the reason, SDL's text copied with what
// was asked: a later SDL error does not change it, and a setting that succeeds clears it.
TEST(Presenter, RefusedSettingsKeepTheReason) {
    CPresenter presenter;  // never created: no window, no renderer
    EXPECT_FALSE(presenter.SetVsync(true));
    const std::string vsync = presenter.Error();
    EXPECT_EQ(vsync.rfind("cannot turn vsync on: ", 0), 0u) << vsync;
    EXPECT_GT(vsync.size(), std::strlen("cannot turn vsync on: "));
    SDL_SetError("something else");
    EXPECT_EQ(presenter.Error(), vsync);
    EXPECT_FALSE(presenter.SetFullscreen(true));
    EXPECT_EQ(std::string(presenter.Error()).rfind("cannot turn fullscreen on: ", 0), 0u)
        << presenter.Error();
    presenter.Destroy();  // holds nothing: does nothing

    gScreen = CScreen();
    gScreen.Create("plain", kWidth, kHeight);
    EXPECT_STREQ(gScreen.presenter.Error(), "");
    EXPECT_TRUE(gScreen.presenter.SetVsync(false));
    EXPECT_STREQ(gScreen.presenter.Error(), "");
    gScreen.Destroy();
}

struct BadOptionsCase {
    const char* name;
    friend void PrintTo(const BadOptionsCase& c, std::ostream* os) { *os << c.name; }
    int width, height, scale;
    const char* line;  // a regular expression for the whole of standard output
};

const BadOptionsCase kBadOptions[] = {
    {"ZeroWidth", 0, 48, 1,
     "^Error in CSDL::CreateWindow : framebuffer size 0x48: width and height must be at least "
     "1\n$"},
    {"NegativeHeight", 64, -1, 2,
     "^Error in CSDL::CreateWindow : framebuffer size 64x-1: width and height must be at least "
     "1\n$"},
    {"MinimumInts", INT_MIN, INT_MIN, INT_MIN,
     "^Error in CSDL::CreateWindow : framebuffer size -2147483648x-2147483648: width and height "
     "must be at least 1\n$"},
    {"ZeroScale", 64, 48, 0, "^Error in CSDL::CreateWindow : scale 0: must be at least 1\n$"},
    {"NegativeScale", 64, 48, -3, "^Error in CSDL::CreateWindow : scale -3: must be at least 1\n$"},
    {"OneBeyondTheLimit", kMaxWindowSide + 1, 1, 1,
     "^Error in CSDL::CreateWindow : framebuffer 16385x1 at scale 1 makes a window of 16385x1, "
     "larger than 16384 a side\n$"},
    {"ScaledBeyondTheLimit", 640, 480, 26,
     "^Error in CSDL::CreateWindow : framebuffer 640x480 at scale 26 makes a window of "
     "16640x12480, larger than 16384 a side\n$"},
    {"ProductBeyondInt", 640, 480, INT_MAX,
     "^Error in CSDL::CreateWindow : framebuffer 640x480 at scale 2147483647 makes a window of "
     "1374389534080x1030792150560, larger than 16384 a side\n$"},
    {"LargestInts", INT_MAX, INT_MAX, INT_MAX,
     "^Error in CSDL::CreateWindow : framebuffer 2147483647x2147483647 at scale 2147483647 makes a "
     "window of 4611686014132420609x4611686014132420609, larger than 16384 a side\n$"},
};

class BadWindowOptions : public ::testing::TestWithParam<BadOptionsCase> {};

// Refused before SDL starts, through the checked path: the one line and status 1. The line
// goes to standard output, which the death test's child sends to standard error for matching.
TEST_P(BadWindowOptions, EndTheProcessWithTheLine) {
    const BadOptionsCase& c = GetParam();
    EXPECT_EXIT(
        {
            dup2(2, 1);
            gScreen.Create("bad", c.width, c.height, CWindowOptions().WithScale(c.scale));
        },
        ::testing::ExitedWithCode(1), c.line);
}

INSTANTIATE_TEST_SUITE_P(Window, BadWindowOptions, ::testing::ValuesIn(kBadOptions),
                         [](const auto& info) { return std::string(info.param.name); });

// The sizes both forms refuse (scale 1, the plain form's).
const BadOptionsCase kBadSizes[] = {
    {"NegativeWidth", -5, 240, 1,
     "^Error in CSDL::CreateWindow : framebuffer size -5x240: width and height must be at least "
     "1\n$"},
    {"ZeroHeight", 320, 0, 1,
     "^Error in CSDL::CreateWindow : framebuffer size 320x0: width and height must be at least "
     "1\n$"},
    {"WiderThanAWindow", 20000, 240, 1,
     "^Error in CSDL::CreateWindow : framebuffer 20000x240 at scale 1 makes a window of "
     "20000x240, larger than 16384 a side\n$"},
    {"TallerThanAWindow", 320, kMaxWindowSide + 1, 1,
     "^Error in CSDL::CreateWindow : framebuffer 320x16385 at scale 1 makes a window of "
     "320x16385, larger than 16384 a side\n$"},
};

class BadWindowSizes : public ::testing::TestWithParam<BadOptionsCase> {};

// Both forms refuse a size the same way, with the same line: the plain form's values are checked
// as the options form's are with the default options.
TEST_P(BadWindowSizes, EndTheProcessWithTheSameLineInBothForms) {
    const BadOptionsCase& c = GetParam();
    EXPECT_EXIT(
        {
            dup2(2, 1);
            gScreen.Create("x", c.width, c.height);
        },
        ::testing::ExitedWithCode(1), c.line)
        << "the plain form";
    EXPECT_EXIT(
        {
            dup2(2, 1);
            gScreen.Create("x", c.width, c.height, CWindowOptions());
        },
        ::testing::ExitedWithCode(1), c.line)
        << "the options form";
}

INSTANTIATE_TEST_SUITE_P(Window, BadWindowSizes, ::testing::ValuesIn(kBadSizes),
                         [](const auto& info) { return std::string(info.param.name); });

// A second Destroy of a letterboxed screen does nothing: no second free, no second removal of
// the presenter's event watches; made again, the bars round down as before.
TEST_F(WindowOptionsTest, DestroyTwiceThenCreateAgain) {
    Open(CWindowOptions().WithScale(3).WithResizable(true));
    gScreen.Present();
    gScreen.Destroy();
    EXPECT_EQ(gScreen.window, nullptr);
    EXPECT_EQ(gScreen.presenter.Window(), nullptr);
    gScreen.Destroy();
    gScreen.presenter.Destroy();
    Open(CWindowOptions().WithScale(3).WithResizable(true));
    Resize(548, 160);  // the picture at (178, 8)
    const Reported got = Pointer(177, 7);
    EXPECT_EQ(got.motionX, -1);
    EXPECT_EQ(got.motionY, -1);
    gScreen.Present();
}

// The largest accepted values open a window.
TEST(WindowLimits, LargestAcceptedWindowOpens) {
    gScreen = CScreen();
    gScreen.Create("limit", kMaxWindowSide / 2, 1, CWindowOptions().WithScale(2));
    int w = 0, h = 0;
    SDL_GetWindowSize(gScreen.window, &w, &h);
    EXPECT_EQ(w, kMaxWindowSide);
    EXPECT_EQ(h, 2);
    gScreen.Destroy();
}

}  // namespace
