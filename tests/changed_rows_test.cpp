// The options form sends only the rows written since the last Present: what reaches the
// window's surface (the dummy driver's, read back) after a one-pixel write through a drawing
// operation, after a direct write that is declared and one that is not, after a frame that
// changed nothing, and after a clear to the colour the window already shows. Every drawing
// operation marks the rows it writes: after each, the window equals the framebuffer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include <kestrova/geometry/path.h>
#include <kestrova/image/image.h>
#include <kestrova/raster/polygon.h>
#include <kestrova/raster/screen.h>

namespace {

constexpr int kWidth = 64, kHeight = 48;
constexpr CColor kTeal{10, 20, 30, 255};
constexpr CColor kRed{255, 0, 0, 255};
// A word no drawing here writes: put straight into the window's surface, it shows which
// window pixels a Present left alone.
constexpr Uint32 kUntouched = 0x00123456u;

CColor PatternAt(int x, int y) { return CColor(4 * x, 5 * y, 255 - 3 * x, 255); }

class ChangedRowsTest : public ::testing::Test {
protected:
    void Open(CWindowOptions options = CWindowOptions()) {
        gScreen = CScreen();
        gScreen.Create("changed rows", kWidth, kHeight, options);
        gScreen.CreateFramebuffer();
        gScreen.Clear(kTeal);
        gScreen.Present();
    }
    void TearDown() override { gScreen.Destroy(); }

    static SDL_Surface* Shown() { return SDL_GetWindowSurface(gScreen.window); }
    // The window's pixel (x, y) as 0xRRGGBB.
    static Uint32 ShownAt(int x, int y) {
        const SDL_Surface* s = Shown();
        Uint32 word = 0;
        std::memcpy(&word, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
        return word & 0xFFFFFFu;
    }
    // Every window pixel set to kUntouched.
    static void Poison() {
        SDL_Surface* s = Shown();
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, &kUntouched, 4);
    }
    // The rows of the (scale 1) window that Present rewrote: those without kUntouched.
    static std::string RowsSent() {
        std::string rows;
        for (int y = 0; y < kHeight; ++y)
            if (ShownAt(0, y) != kUntouched) rows += std::to_string(y) + " ";
        return rows;
    }
    // Whether the window shows the framebuffer exactly (red, green, blue) at scale 1.
    static ::testing::AssertionResult ShowsFramebuffer() {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (ShownAt(x, y) != (gScreen.GetPixel(x, y).Word() & 0xFFFFFFu))
                    return ::testing::AssertionFailure()
                           << "window pixel (" << x << ", " << y << ") is " << std::hex
                           << ShownAt(x, y) << ", the framebuffer's "
                           << gScreen.GetPixel(x, y).Word();
        return ::testing::AssertionSuccess();
    }
};

TEST_F(ChangedRowsTest, OnePixelDrawnSendsItsRowAlone) {
    Open();
    Poison();
    gScreen.SetPixel(5, 7, kRed);
    gScreen.Present();
    EXPECT_EQ(RowsSent(), "7 ");
    EXPECT_EQ(ShownAt(5, 7), 0xFF0000u);
    EXPECT_EQ(ShownAt(4, 7), kTeal.Word() & 0xFFFFFFu);
}

TEST_F(ChangedRowsTest, DirectWriteShowsOnceMarkedChanged) {
    Open();
    gScreen.pixels[gScreen.Index(9, 30)] = kRed;
    gScreen.Present();
    EXPECT_EQ(ShownAt(9, 30), kTeal.Word() & 0xFFFFFFu) << "an undeclared write is not sent";
    Poison();
    gScreen.MarkChanged(CBox{9, 30, 10, 31});
    gScreen.Present();
    EXPECT_EQ(RowsSent(), "30 ");
    EXPECT_EQ(ShownAt(9, 30), 0xFF0000u);
    // The whole frame, and boxes reaching outside it, cut to the framebuffer.
    Poison();
    gScreen.MarkChanged(CBox{-100, kHeight - 2, 1000, 1000});
    gScreen.MarkChanged(CBox{kWidth, 0, kWidth + 5, 10});  // beside the frame: nothing
    gScreen.MarkChanged(CBox{3, 3, 3, 40});                // empty: nothing
    gScreen.Present();
    EXPECT_EQ(RowsSent(), "46 47 ");
    Poison();
    gScreen.MarkChanged();
    gScreen.Present();
    EXPECT_TRUE(ShowsFramebuffer());
}

TEST_F(ChangedRowsTest, UnchangedFrameSendsNothing) {
    Open();
    Poison();
    gScreen.Present();
    EXPECT_EQ(RowsSent(), "");
}

// A clear to the colour the window shows changes nothing there; to another colour, every row.
TEST_F(ChangedRowsTest, ClearToTheShownColourSendsOnlyTheRowsDrawnSince) {
    Open();
    gScreen.FillRect(0, 10, kWidth, 3, kRed);
    gScreen.Present();
    Poison();
    gScreen.Clear(kTeal);
    gScreen.Present();
    EXPECT_EQ(RowsSent(), "10 11 12 ");
    EXPECT_FALSE(ShowsFramebuffer());  // the poison stays in the other rows
    gScreen.Clear(kRed);
    gScreen.Present();
    EXPECT_TRUE(ShowsFramebuffer());
    gScreen.Clear(kRed);
    gScreen.SetPixel(0, 20, kTeal);
    Poison();
    gScreen.Present();
    EXPECT_EQ(RowsSent(), "20 ");
}

struct DrawCase {
    const char* name;
    friend void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }
    std::function<void()> draw;
};

CImage& Sprite() {
    static CImage image;
    if (!image.pixels) {
        image.Create(8, 6);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) image.SetPixel(x, y, PatternAt(x, y));
    }
    return image;
}

// Each operation of the toolkit, on its own roads (clipped and not, stores and blends).
const DrawCase kDraws[] = {
    {"SetPixel", [] { gScreen.SetPixel(3, 40, kRed); }},
    {"Line", [] { gScreen.DrawLine(-5, 2, 70, 30, kRed); }},
    {"LineClipped",
     [] {
         gScreen.SetClip(10, 5, 30, 30);
         gScreen.DrawLine(0, 47, 63, 0, kRed);
     }},
    {"LineBlended",
     [] {
         gScreen.SetBlend(CBlend::kAlpha);
         gScreen.DrawLine(2, 45, 60, 44, CColor(255, 0, 0, 128));
     }},
    {"FillRect", [] { gScreen.FillRect(20, 20, 5, 9, kRed); }},
    {"DrawRect", [] { gScreen.DrawRect(1, 1, 30, 40, kRed); }},
    {"FillCircle", [] { gScreen.FillCircle(40, 30, 9, kRed); }},
    {"DrawEllipse", [] { gScreen.DrawEllipse(30, 20, 20, 6, kRed); }},
    {"FillTriangle", [] { gScreen.FillTriangle(2, 3, 50, 20, 9, 44, kRed); }},
    {"DrawPolygon",
     [] {
         const CVec2 points[] = {{-20, 20}, {-20, -20}, {30, 20}};
         DrawPolygon(points, 3, kRed);
     }},
    {"Text", [] { gScreen.DrawText(3, 30, "Ab", kRed); }},
    {"TextScaled", [] { gScreen.DrawText(-4, 8, "xy", kRed, 3); }},
    {"Blit", [] { gScreen.Blit(Sprite(), 50, 40); }},
    {"BlitScaledFlipped",
     [] {
         CBlit options;
         options.scale = 2;
         options.flipX = true;
         gScreen.Blit(Sprite(), 4, 14, options);
     }},
    {"BlitKeyedTinted",
     [] {
         CBlit options;
         options.keyed = true;
         options.key = PatternAt(0, 0);
         options.tint = CColor(255, 128, 0, 255);
         gScreen.Blit(Sprite(), 30, 2, options);
     }},
    {"BlitOntoItself", [] { gScreen.Blit(gScreen, 0, 24, CBlit().Rect(0, 0, kWidth, 12)); }},
    {"SmoothCircle", [] { gScreen.FillSmoothCircle(CVec2(20.5f, 33.25f), 6.3f, kRed); }},
    {"StrokeLine",
     [] {
         gScreen.StrokeLine(CVec2(1, 1), CVec2(60, 12.5f), CStroke(2.5f), CColor(0, 0, 255, 200));
     }},
};

class EveryOperation : public ChangedRowsTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(EveryOperation, MarksTheRowsItWrites) {
    Open();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) gScreen.pixels[gScreen.Index(x, y)] = PatternAt(x, y);
    gScreen.MarkChanged();
    gScreen.Present();
    GetParam().draw();
    gScreen.ResetClip();
    gScreen.SetBlend(CBlend::kReplace);
    gScreen.Present();
    EXPECT_TRUE(ShowsFramebuffer());
}

INSTANTIATE_TEST_SUITE_P(Draws, EveryOperation, ::testing::ValuesIn(kDraws),
                         [](const auto& info) { return std::string(info.param.name); });

// Letterboxed at scale 3 in a larger window: a changed pixel lands as its block, the rest of
// the window as it was.
TEST_F(ChangedRowsTest, ScaledWindowTakesTheChangedBlock) {
    Open(CWindowOptions().WithScale(3).WithResizable(true));
    SDL_SetWindowSize(gScreen.window, 250, 160);  // the picture at (29, 8)
    SDL_PumpEvents();
    gScreen.Present();
    Poison();
    gScreen.SetPixel(10, 5, kRed);
    gScreen.Present();
    const SDL_Surface* s = Shown();
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            const bool block = x >= 29 + 30 && x < 29 + 33 && y >= 8 + 15 && y < 8 + 18;
            const bool picture = x >= 29 && x < 29 + 192 && y >= 8 + 15 && y < 8 + 18;
            const Uint32 want = block ? 0xFF0000u : picture ? kTeal.Word() & 0xFFFFFFu : kUntouched;
            ASSERT_EQ(ShownAt(x, y), want) << "window pixel (" << x << ", " << y << ")";
        }
    }
}

// With vsync the frames go by texture (the window's surface cannot wait for the retrace): a
// one-pixel change still shows, and so does the frame after vsync is turned off again.
TEST_F(ChangedRowsTest, VsyncGoesByTextureAndBack) {
    Open(CWindowOptions().WithVsync(true));
    ASSERT_NE(gScreen.texture, nullptr);
    Uint32 format = 0;
    SDL_QueryTexture(gScreen.texture, &format, nullptr, nullptr, nullptr);
    EXPECT_EQ(format, SDL_GetWindowPixelFormat(gScreen.window));
    gScreen.SetPixel(63, 47, kRed);
    gScreen.Present();
    Uint32 pixel = 0;
    const SDL_Rect one{63, 47, 1, 1};
    SDL_RenderReadPixels(gScreen.renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    EXPECT_EQ(pixel, kRed.Word());
    ASSERT_TRUE(gScreen.presenter.SetVsync(false));
    Poison();
    gScreen.SetPixel(0, 0, kRed);
    gScreen.Present();  // a change of road: sent whole
    EXPECT_TRUE(ShowsFramebuffer());
    Poison();
    gScreen.Present();
    EXPECT_EQ(RowsSent(), "");
}

// The plain form keeps its calls: it keeps no rows, and every Present uploads the whole array.
TEST(PlainForm, SendsEveryRowEveryFrame) {
    gScreen = CScreen();
    gScreen.Create("plain", kWidth, kHeight);
    gScreen.CreateFramebuffer();
    gScreen.Clear(kTeal);
    gScreen.Present();
    gScreen.pixels[gScreen.Index(2, 2)] = kRed;  // not declared: sent all the same
    gScreen.Present();
    Uint32 pixel = 0;
    const SDL_Rect one{2, 2, 1, 1};
    SDL_RenderReadPixels(gScreen.renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    EXPECT_EQ(pixel, kRed.Word());
    gScreen.Destroy();
}

// What SDL holds after the options form opened a window on the offscreen driver, with or
// without the program's own settings, in the child process of a death test: Mesa, which that
// driver loads, keeps blocks to the end of the process, and _Exit leaves them be.
[[noreturn]] void OffscreenSettings(bool own) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    unsetenv("SDL_RENDER_DRIVER");
    gScreen = CScreen();
    if (own) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "no such renderer");  // SDL then takes the first
    }
    gScreen.Create("offscreen", kWidth, kHeight, CWindowOptions());
    const char* acceleration = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    const char* renderer = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool kept = acceleration && renderer && std::strcmp(acceleration, own ? "1" : "0") == 0 &&
                      std::strcmp(renderer, own ? "no such renderer" : "software") == 0;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(gScreen.renderer, &info);
    const bool software = std::strcmp(info.name, "software") == 0;
    if (!kept || (!own && !software))
        std::fprintf(stderr, "acceleration %s, render driver %s, renderer %s\n",
                     acceleration ? acceleration : "unset", renderer ? renderer : "unset",
                     info.name);
    std::_Exit(kept && (own || software) ? 0 : 1);
}

// Under the offscreen driver the options form asks for SDL's plain window surface and its
// software renderer, unless the program chose for itself.
TEST(OffscreenDriver, OptionsFormKeepsThePictureInMemoryUnlessSetOtherwise) {
    EXPECT_EXIT(OffscreenSettings(false), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(OffscreenSettings(true), ::testing::ExitedWithCode(0), "");
}

}  // namespace
