// The real demo binary (and a renderer-mode toolkit program) run against the real SDL on its
// headless drivers, with the interposer in between to script events, fail calls and log them.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>

#include <set>
#include <string>
#include <vector>

#include "frame.h"
#include "process.h"
#include "sanitizer.h"

namespace {

struct DemoRun {
    ProcessResult result;
    std::vector<std::string> log;  // one line per SDL call the program made

    int Count(const std::string& prefix) const { return CountCalls(log, prefix); }
    bool Has(const std::string& prefix) const { return Count(prefix) > 0; }
};

// Runs a program with the interposer preloaded, so the dynamic loader resolves SDL's names to it
// first. The log goes to a path under MakeTempDir and is read only after RunProcess returns, when
// the program can add nothing more to it. The caller's variables come first in the list, followed
// by the two set here.
DemoRun RunWithShim(const char* program, Environment env, void (*onStart)(int, void*) = nullptr,
                    void* context = nullptr) {
    DemoRun run;
    const std::string log = MakeTempDir() + "/calls.log";
    env.push_back({"LD_PRELOAD", SHIM_PATH});
    env.push_back({"SHIM_LOG", log});
    run.result = RunProcess(program, env, 30, onStart, context);
    run.log = ReadLines(log);
    return run;
}

DemoRun RunDemo(Environment env) { return RunWithShim(DEMO_PATH, std::move(env)); }

// Joins the lines into one string because GoogleTest shows a line-by-line diff when multi-line
// strings differ.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    return all;
}

TEST(Demo, OneFrameThenQuitMakesExactlyTheseCalls) {
    const DemoRun run = RunDemo({{"SHIM_EVENTS", "quit"}});
    ASSERT_TRUE(run.result.exited);
    EXPECT_EQ(run.result.status, 0);
    EXPECT_EQ(run.result.output, "");
    // The whole log is compared, so one extra, missing or reordered call fails the test. The pitch
    // is 640 pixels × 4 bytes = 2560. Teardown runs in reverse order of creation: texture,
    // renderer, window, then SDL_Quit.
    const std::vector<std::string> expected = {
        "SDL_Init flags=0x21",
        "SDL_CreateWindow \"Kestrova\" x=0x1fff0000 y=0x1fff0000 w=640 h=480 flags=0x4 -> window#1",
        "SDL_CreateRenderer window#1 index=-1 flags=0x2 -> renderer#1",
        "SDL_CreateTexture renderer#1 format=0x16362004 access=0 w=640 h=480 -> texture#1",
        "SDL_UpdateTexture texture#1 rect=null pitch=2560",
        "SDL_RenderCopy renderer#1 texture#1 src=null dst=null",
        "SDL_RenderPresent renderer#1",
        "SDL_Delay 20",
        "SDL_PollEvent -> quit",
        "SDL_DestroyTexture texture#1",
        "SDL_DestroyRenderer renderer#1",
        "SDL_DestroyWindow window#1",
        "SDL_Quit",
    };
    EXPECT_EQ(Joined(run.log), Joined(expected));
}

struct EventCase {
    const char* name;
    friend void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }
    const char* events;
    // Counts the quit's own frame too, since the queue is polled after the frame is presented:
    // five motions and a quit make six frames.
    int frames;
};

// One event is taken per frame, so everything queued before the quit costs a frame.
const EventCase kEvents[] = {
    {"QuitFirst", "quit", 1},
    {"BurstOfMotionBeforeQuit", "motion:1:2;motion:3:4;motion:5:6;motion:7:8;motion:9:10;quit", 6},
    {"EmptyQueueFrames", "none;none;none;quit", 4},
    {"OtherEventsDropped", "key;motion:600:400;key;quit", 4},
};

class DemoEvents : public ::testing::TestWithParam<EventCase> {};

// Updates, presents and polls must all equal the frame count. If a frame drained the whole queue
// instead, the burst of motion would end after one frame rather than six.
TEST_P(DemoEvents, DrawsOneFramePerEventUntilQuit) {
    const DemoRun run = RunDemo({{"SHIM_EVENTS", GetParam().events}});
    ASSERT_TRUE(run.result.exited);
    EXPECT_EQ(run.result.status, 0);
    EXPECT_EQ(run.result.output, "");
    EXPECT_EQ(run.Count("SDL_RenderPresent"), GetParam().frames);
    EXPECT_EQ(run.Count("SDL_UpdateTexture"), GetParam().frames);
    EXPECT_EQ(run.Count("SDL_PollEvent"), GetParam().frames);
    EXPECT_EQ(run.log.back(), "SDL_Quit");
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoEvents, ::testing::ValuesIn(kEvents),
                         [](const auto& info) { return std::string(info.param.name); });

// Waits until three frames are in the log before sending the signal. Sent too early, before SDL
// has its handler in place, SIGTERM would take its default action and kill the process. The wait's
// result is not looked at, so the signal goes out even if the frames never appear and the run
// still comes to an end. The context is the path of the log, as a std::string.
void TerminateAfterFrames(int pid, void* context) {
    const std::string log = *static_cast<std::string*>(context);
    WaitFor([&] { return CountCalls(ReadLines(log), "SDL_RenderPresent") >= 3; }, 10);
    kill(pid, SIGTERM);
}

// SDL turns SIGTERM into a quit event in its own queue: the demo then ends normally.
TEST(Demo, SigtermEndsTheRunNormally) {
    const std::string dir = MakeTempDir();
    std::string log = dir + "/calls.log";
    // No events are scripted, so the quit has to come from the signal. The log's path is passed by
    // address and must outlive this call.
    const ProcessResult result = RunProcess(
        DEMO_PATH, {{"LD_PRELOAD", SHIM_PATH}, {"SHIM_LOG", log}}, 30, TerminateAfterFrames, &log);
    // Tells a normal exit from a death by signal, which is what an unhandled SIGTERM would give.
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "");
    const auto lines = ReadLines(log);
    // Keeps lines.end() - 4 below from reaching before the first line.
    ASSERT_GE(lines.size(), 4u);
    // Only the tail is compared, because the number of frames drawn before the signal arrives
    // varies from run to run.
    EXPECT_EQ(Joined({lines.end() - 4, lines.end()}),
              "SDL_DestroyTexture texture#1\nSDL_DestroyRenderer renderer#1\n"
              "SDL_DestroyWindow window#1\nSDL_Quit\n");
}

TEST(Demo, FirstFrameIsTheCyanTriangleOnOpaqueBlack) {
    const std::string dump = MakeTempDir() + "/frame.raw";
    const DemoRun run = RunDemo({{"SHIM_EVENTS", "quit"}, {"SHIM_DUMP", dump}});
    ASSERT_EQ(run.result.status, 0);
    const std::vector<uint32_t> frame = ReadFrameDump(dump);
    // Stops here on a short dump, since the loops below index all 307200 words without a further
    // check.
    ASSERT_EQ(frame.size(), 640u * 480u);

    const std::set<Pixel> edges = DemoTrianglePixels();
    // A set holds a pixel shared by two edges once, so this is the number of distinct pixels.
    ASSERT_EQ(edges.size(), 140u);

    // Words decoded from the bytes blue, green, red, alpha: opaque cyan and opaque black.
    const uint32_t cyan = 0xFF00FFFFu, black = 0xFF000000u;
    int cyanPixels = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool onEdge = edges.count({x, y}) > 0;
            // Compares every pixel, background included, so a stray pixel fails as surely as a
            // missing one.
            ASSERT_EQ(frame[static_cast<size_t>(y * 640 + x)], onEdge ? cyan : black)
                << "pixel (" << x << ", " << y << ")";
            cyanPixels += onEdge;
        }
    }
    // The counter adds up the expected edge pixels met inside the frame, not the colours read.
    // Reaching 140, the size of the set, shows that none of the reference pixels lies outside the
    // frame, where the loops would have passed over it.
    EXPECT_EQ(cyanPixels, 140);
}

struct FailureCase {
    const char* name;
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
    const char* fail;     // SHIM_FAIL
    const char* line;     // what standard output must hold
    int framesPresented;  // frames shown before the failure
};

// The number after the colon picks which call of that function fails. UpdateTexture:3 lets frames
// one and two through, so two are presented; RenderCopy:2 lets one through. The four set-up calls
// fail before any frame.
const FailureCase kFailures[] = {
    {"Init", "Init:1", "Error in CSDL::Init : injected failure\n", 0},
    {"CreateWindow", "CreateWindow:1", "Error in CSDL::CreateWindow : injected failure\n", 0},
    {"CreateRenderer", "CreateRenderer:1", "Error in CSDL::CreateRenderer : injected failure\n", 0},
    {"CreateTexture", "CreateTexture:1", "Error in CSDL::CreateTexture : injected failure\n", 0},
    {"UpdateTextureInFrameThree", "UpdateTexture:3",
     "Error in CSDL::UpdateTexture : injected failure\n", 2},
    {"RenderCopyInFrameTwo", "RenderCopy:2", "Error in CSDL::RenderCopy : injected failure\n", 1},
};

class DemoFailures : public ::testing::TestWithParam<FailureCase> {};

// A failure ends the process on the spot: status 1, one line of output, and the failed call as the
// last entry in the log. Adding cleanup to the failure path would break the checks for SDL_Destroy
// and SDL_Quit.
TEST_P(DemoFailures, PrintTheLineAndExitAtOnce) {
    const FailureCase& c = GetParam();
    // The script lasts five frames and the latest failure comes in the third, so the quit is never
    // reached when the failure is injected as intended.
    const DemoRun run =
        RunDemo({{"SHIM_FAIL", c.fail}, {"SHIM_EVENTS", "none;none;none;none;quit"}});
    ASSERT_TRUE(run.result.exited);
    EXPECT_EQ(run.result.status, 1);
    EXPECT_EQ(run.result.output, c.line);
    ASSERT_FALSE(run.log.empty());
    // Takes the part before the colon: "UpdateTexture:3" becomes "SDL_UpdateTexture".
    const std::string function =
        "SDL_" + std::string(c.fail).substr(0, std::string(c.fail).find(':'));
    EXPECT_EQ(run.log.back(), function + " failed by the shim") << "calls after the failure";
    EXPECT_EQ(run.Count("SDL_RenderPresent"), c.framesPresented);
    EXPECT_FALSE(run.Has("SDL_Destroy"));
    EXPECT_FALSE(run.Has("SDL_Quit"));
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoFailures, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

struct ErrorTextCase {
    const char* name;
    friend void PrintTo(const ErrorTextCase& c, std::ostream* os) { *os << c.name; }
    // Null selects the run without the interposer, where SDL supplies the text; an empty string is
    // a real case of its own.
    const char* text;
    const char* line;
};

// SDL's error text is data, printed as it stands.
const ErrorTextCase kErrorTexts[] = {
    {"Empty", "", "Error in CSDL::Init : \n"},
    {"FormatDirectives", "%s%n%d%%", "Error in CSDL::Init : %s%n%d%%\n"},
    {"RealSdlText", nullptr, nullptr},
};

class DemoErrorText : public ::testing::TestWithParam<ErrorTextCase> {};

// The directives row would catch text used as a printf format: "%%" would come out as a single
// "%", and "%s" and "%n" would read arguments that were never passed.
TEST_P(DemoErrorText, IsPrintedVerbatim) {
    const ErrorTextCase& c = GetParam();
    if (!c.text) {
        // No interposed failure: SDL itself refuses a video driver that does not exist.
        const ProcessResult result = RunProcess(DEMO_PATH, {{"SDL_VIDEODRIVER", "no-such-driver"}});
        ASSERT_TRUE(result.exited);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output, "Error in CSDL::Init : no-such-driver not available\n");
        return;
    }
    const DemoRun run = RunDemo({{"SHIM_FAIL", "Init:1"}, {"SHIM_ERROR", c.text}});
    ASSERT_TRUE(run.result.exited);
    EXPECT_EQ(run.result.status, 1);
    EXPECT_EQ(run.result.output, c.line);
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoErrorText, ::testing::ValuesIn(kErrorTexts),
                         [](const auto& info) { return std::string(info.param.name); });

// Renderer mode is reached only by applications that never ask for a framebuffer.
TEST(RendererMode, ClearsAndPresentsThroughTheRenderer) {
    const DemoRun run = RunWithShim(RENDERER_APP_PATH, {});
    ASSERT_TRUE(run.result.exited);
    EXPECT_EQ(run.result.status, 0);
    EXPECT_EQ(run.result.output, "");
    // No texture, delay or poll appears here: this program clears, presents once and tears down,
    // which is why it needs no scripted events.
    const std::vector<std::string> expected = {
        "SDL_Init flags=0x21",
        "SDL_CreateWindow \"renderer mode\" x=0x1fff0000 y=0x1fff0000 w=64 h=48 flags=0x4 -> "
        "window#1",
        "SDL_CreateRenderer window#1 index=-1 flags=0x2 -> renderer#1",
        "SDL_SetRenderDrawColor renderer#1 r=1 g=2 b=3 a=4",
        "SDL_RenderClear renderer#1",
        "SDL_RenderPresent renderer#1",
        "SDL_DestroyRenderer renderer#1",
        "SDL_DestroyWindow window#1",
        "SDL_Quit",
    };
    EXPECT_EQ(Joined(run.log), Joined(expected));
}

struct RendererFailureCase {
    const char* name;
    friend void PrintTo(const RendererFailureCase& c, std::ostream* os) { *os << c.name; }
    const char* fail;
    const char* line;
};

class RendererModeFailures : public ::testing::TestWithParam<RendererFailureCase> {};

// Both injected failures come before the present, so nothing may be shown, and as in the
// framebuffer demo no cleanup follows. The error text is set to a phrase of its own, which shows
// that the printed line carries SDL's message.
TEST_P(RendererModeFailures, PrintTheLineAndExitAtOnce) {
    const RendererFailureCase& c = GetParam();
    const DemoRun run =
        RunWithShim(RENDERER_APP_PATH, {{"SHIM_FAIL", c.fail}, {"SHIM_ERROR", "no colour"}});
    ASSERT_TRUE(run.result.exited);
    EXPECT_EQ(run.result.status, 1);
    EXPECT_EQ(run.result.output, c.line);
    EXPECT_FALSE(run.Has("SDL_RenderPresent"));
    EXPECT_FALSE(run.Has("SDL_Destroy"));
    EXPECT_FALSE(run.Has("SDL_Quit"));
}

INSTANTIATE_TEST_SUITE_P(
    RendererMode, RendererModeFailures,
    ::testing::Values(RendererFailureCase{"SetRenderDrawColor", "SetRenderDrawColor:1",
                                          "Error in CSDL::SetRenderDrawColor : no colour\n"},
                      RendererFailureCase{"RenderClear", "RenderClear:1",
                                          "Error in CSDL::RenderClear : no colour\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Nowhere to show a window and no driver named: SDL 2.26 would fall back to its offscreen
// driver and the demo would run unseen. It fails as a failed Init does.
TEST(NoDisplay, WithoutADriverNamedTheDemoFailsLikeAFailedInit) {
    // Has to be a named local: a temporary would be destroyed at the end of this statement, before
    // the demo starts.
    const ChangedVariables without{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    const DemoRun run = RunDemo({});
    ASSERT_TRUE(run.result.exited);
    EXPECT_EQ(run.result.status, 1);
    EXPECT_EQ(run.result.output,
              "Error in CSDL::Init : no display found (SDL could open only its offscreen driver, "
              "whose windows nobody sees): run under X11 or Wayland (DISPLAY or WAYLAND_DISPLAY), "
              "or name a headless driver with SDL_VIDEODRIVER=offscreen or "
              "SDL_VIDEODRIVER=dummy\n");
    // The refusal comes after SDL_Init has been called, and nothing follows it in the log, neither
    // a window nor SDL_Quit.
    EXPECT_EQ(run.log.back(), "SDL_Init flags=0x21");
    EXPECT_FALSE(run.Has("SDL_CreateWindow"));
}

// Asked for by name, alone or in SDL's list form, in any case, the offscreen driver runs the
// demo until the interposer's scripted quit.
TEST(NoDisplay, TheOffscreenDriverNamedStillRuns) {
    const ChangedVariables without{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    // With DISPLAY among the variables named above, the list form has to get past its x11 entry to
    // reach offscreen.
    for (const char* driver : {"offscreen", "x11,offscreen", "OffScreen"}) {
        // Adds the driver's name to any failure in this pass of the loop.
        SCOPED_TRACE(driver);
        Environment env = {{"SDL_VIDEODRIVER", driver}, {"SHIM_QUIT_AFTER", "2"}};
        // The offscreen driver's EGL keeps allocations to the end of the process.
        if (kAddressSanitizer) env.push_back({"ASAN_OPTIONS", "detect_leaks=0"});
        const DemoRun run = RunDemo(env);
        ASSERT_TRUE(run.result.exited);
        EXPECT_EQ(run.result.status, 0);
        EXPECT_EQ(run.result.output, "");
        // Matches SHIM_QUIT_AFTER, so the run ended at the scripted quit and not earlier.
        EXPECT_EQ(run.Count("SDL_RenderPresent"), 2);
        EXPECT_EQ(run.log.back(), "SDL_Quit");
    }
}

}  // namespace
