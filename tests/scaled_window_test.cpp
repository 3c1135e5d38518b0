// A window made with options on a private Xvfb server, driven with Xlib as a user and a window
// manager would: the picture at a whole scale, letterboxed after a resize, and the pointer's
// motion and button presses reported in framebuffer pixels.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "process.h"
#include "sanitizer.h"
#include "x_display.h"

namespace {

constexpr int kWidth = 64, kHeight = 48, kScale = 3;
constexpr double kSeconds = 15;  // for the server, the window, a frame or a title to show

std::uint32_t PatternAt(int x, int y) {
    return std::uint32_t(4 * x) << 16 | std::uint32_t(5 * y) << 8 | std::uint32_t(255 - 3 * x);
}

// The window shows the framebuffer at scale s with its top-left corner at (left, top), and
// black everywhere else.
bool ShowsPicture(const Screenshot& shot, int left, int top, int s, std::string* where) {
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const int fx = x - left >= 0 ? (x - left) / s : -1;
            const int fy = y - top >= 0 ? (y - top) / s : -1;
            const bool inside = fx >= 0 && fy >= 0 && fx < kWidth && fy < kHeight;
            const std::uint32_t got = shot.pixels[static_cast<size_t>(y * shot.width + x)];
            const std::uint32_t want = inside ? PatternAt(fx, fy) : 0u;
            if (got != want) {
                char text[96];
                std::snprintf(text, sizeof text, "window pixel (%d, %d) is %06x, not %06x", x, y,
                              static_cast<unsigned>(got), static_cast<unsigned>(want));
                *where = text;
                return false;
            }
        }
    }
    return true;
}

struct Session {
    std::string display;
    bool closeSent = false;
};

Window WaitForTitle(Display* display, const std::string& title) {
    Window window = None;
    WaitFor([&] { return (window = FindWindowByTitle(display, title)) != None; }, kSeconds);
    return window;
}

// Moves the pointer to the window point (x, y) and waits until the title reports it.
bool PointerReaches(Display* display, Window window, int x, int y, const std::string& title) {
    XWarpPointer(display, None, window, 0, 0, 0, 0, x, y);
    XFlush(display);
    return WaitForTitle(display, title) == window;
}

// A button press and release at the window point (x, y), where the pointer is, sent to the
// window as the server would send them.
bool PressReaches(Display* display, Window window, int x, int y, const std::string& title) {
    XEvent event{};
    event.xbutton.type = ButtonPress;
    event.xbutton.display = display;
    event.xbutton.window = window;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.button = Button1;
    event.xbutton.same_screen = True;
    XSendEvent(display, window, True, ButtonPressMask, &event);
    event.xbutton.type = ButtonRelease;
    XSendEvent(display, window, True, ButtonReleaseMask, &event);
    XFlush(display);
    return WaitForTitle(display, title) == window;
}

void DriveThenClose(int pid, void* context) {
    Session& session = *static_cast<Session*>(context);
    const KillUnlessClosed guard{pid, session.closeSent};

    const DisplayPtr display = OpenDisplay(session.display);
    ASSERT_TRUE(display) << "cannot connect to " << session.display;
    Display* x = display.get();
    std::string where;
    Window window = None;
    ASSERT_TRUE(WaitFor(
        [&] {
            window = FindWindowByTitle(x, "scaled");
            const Screenshot shot = TakeScreenshot(x, window);
            return shot.width == kScale * kWidth && ShowsPicture(shot, 0, 0, kScale, &where);
        },
        kSeconds))
        << "no 192 x 144 window titled \"scaled\" showed the picture at scale 3: " << where;

    // Inside the block of pixel (10, 5), off its corner.
    EXPECT_TRUE(PointerReaches(x, window, kScale * 10 + 2, kScale * 5 + 1, "motion 10 5"));
    EXPECT_TRUE(PressReaches(x, window, kScale * 10 + 2, kScale * 5 + 1, "button 10 5"));

    // Resized to 250 x 160, the picture stays at scale 3, centred at (29, 8), with black bars.
    XResizeWindow(x, window, 250, 160);
    XFlush(x);
    EXPECT_TRUE(WaitFor(
        [&] {
            const Screenshot shot = TakeScreenshot(x, window);
            return shot.width == 250 && shot.height == 160 &&
                   ShowsPicture(shot, 29, 8, kScale, &where);
        },
        kSeconds))
        << "after the resize: " << where;
    EXPECT_TRUE(PointerReaches(x, window, 29 + kScale * 63 + 2, 8 + kScale * 47, "motion 63 47"));
    // SDL gives a button event the pointer's position: the pointer moves there first.
    EXPECT_TRUE(PointerReaches(x, window, 29 + 1, 8 + 2, "motion 0 0"));
    EXPECT_TRUE(PressReaches(x, window, 29 + 1, 8 + 2, "button 0 0"));

    SendDeleteWindow(x, window);
    session.closeSent = true;
}

TEST(ScaledWindow, PictureAndPointerAreInFramebufferPixels) {
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_RENDER_DRIVER");
    const XvfbServer server(XVFB_PATH, kSeconds);
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start:\n" << server.Log();
    // The server starts with the pointer in the middle of the screen, where the window opens:
    // moved to a corner, it reaches the window only when the test moves it there. The
    // connection stays open: the server resets, pointer and all, when its last client goes.
    const DisplayPtr keeper = OpenDisplay(server.Name());
    ASSERT_TRUE(keeper);
    XWarpPointer(keeper.get(), None, DefaultRootWindow(keeper.get()), 0, 0, 0, 0, 0, 0);
    XSync(keeper.get(), False);
    Session session{server.Name()};
    Environment env = {{"DISPLAY", server.Name()}};
    // Xlib and Mesa keep a few blocks to the end of the process (see the window test).
    if (kAddressSanitizer) env.push_back({"ASAN_OPTIONS", "detect_leaks=0"});
    const ProcessResult result = RunProcess(SCALED_APP_PATH, env, 60, DriveThenClose, &session);
    ASSERT_TRUE(session.closeSent) << "the window checks failed; the program wrote:\n"
                                   << result.output;
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "");
}

}  // namespace
