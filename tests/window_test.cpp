// The real demo binary in a real window: SDL's default drivers on a private Xvfb server, the
// window found, photographed and closed with Xlib as a user and a window manager would.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "frame.h"
#include "process.h"
#include "sanitizer.h"
#include "x_display.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr std::uint32_t kCyan = 0x00FFFF, kBlack = 0x000000;
constexpr double kStartSeconds = 15;  // for the server, the window and its first frame
constexpr double kExitSeconds = 5;    // from the close message to the demo's exit

// A colour as six hexadecimal digits, RRGGBB, for readable failures.
std::string Hex(std::uint32_t color) {
    char text[8];
    std::snprintf(text, sizeof text, "%06x", static_cast<unsigned>(color));
    return text;
}

struct Session {
    std::string display;     // the Xvfb server's name
    bool closeSent = false;  // the delete message went out while the window was showing
};

// Checks the running demo's window and frame, then asks it to close; the demo is killed if
// that point is not reached, so that a failure here never waits for the run's timeout.
void InspectThenClose(int pid, void* context) {
    Session& session = *static_cast<Session*>(context);
    const KillUnlessClosed guard{pid, session.closeSent};

    const DisplayPtr display = OpenDisplay(session.display);
    ASSERT_TRUE(display) << "cannot connect to " << session.display;
    // Creating its OpenGL renderer, SDL may replace the first window by a new one with the same
    // title, so look the window up again on every poll until one shows a frame.
    Window window = None;
    Screenshot shot;
    ASSERT_TRUE(WaitFor(
        [&] {
            window = FindWindowByTitle(display.get(), "Kestrova");
            shot = TakeScreenshot(display.get(), window);
            return std::find(shot.pixels.begin(), shot.pixels.end(), kCyan) != shot.pixels.end();
        },
        kStartSeconds))
        << "no window titled \"Kestrova\" showed a frame";
    EXPECT_EQ(shot.width, kWidth);
    EXPECT_EQ(shot.height, kHeight);
    EXPECT_TRUE(TakesDeleteWindow(display.get(), window));

    // Every frame is the same, so a second look sees one whole.
    shot = TakeScreenshot(display.get(), window);
    ASSERT_EQ(shot.pixels.size(), static_cast<size_t>(kWidth * kHeight));

    const std::set<Pixel> edges = DemoTrianglePixels();
    ASSERT_EQ(edges.size(), 140u);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool onEdge = edges.count({x, y}) > 0;
            const std::uint32_t pixel = shot.pixels[static_cast<size_t>(y * kWidth + x)];
            ASSERT_EQ(Hex(pixel), Hex(onEdge ? kCyan : kBlack))
                << "pixel (" << x << ", " << y << ")";
        }
    }

    SendDeleteWindow(display.get(), window);
    session.closeSent = true;
}

TEST(Window, ShowsTheTriangleAndClosesOnDeleteWindow) {
    // SDL's own choice of drivers, whatever the environment of the test run asks for.
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_RENDER_DRIVER");
    const XvfbServer server(XVFB_PATH, kStartSeconds);
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start:\n" << server.Log();

    Session session{server.Name()};
    Environment env = {{"DISPLAY", server.Name()}};
    // Under AddressSanitizer: Xlib and Mesa keep a few blocks to the end of the process, which
    // LeakSanitizer would report and turn into exit status 1. The headless runs, where the
    // toolkit's own memory is, keep leak checking on.
    if (kAddressSanitizer) env.push_back({"ASAN_OPTIONS", "detect_leaks=0"});
    const ProcessResult result =
        RunProcess(DEMO_PATH, env, kExitSeconds, InspectThenClose, &session);
    ASSERT_TRUE(session.closeSent) << "the window checks failed; the demo wrote:\n"
                                   << result.output;
    ASSERT_TRUE(result.exited) << "signal " << result.signal << " (9: still running "
                               << kExitSeconds << " s after the close message)";
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "");
}

}  // namespace
