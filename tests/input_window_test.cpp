// Real input in a real window: toolkit programs on a private Xvfb server, driven with xdotool
// (the X server's XTEST extension, as a user's keyboard and mouse would be), watched with Xlib
// and, for the frame counts, through the interposer's log of their SDL calls.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <kestrova/app/recording.h>

#include "process.h"
#include "sanitizer.h"
#include "x_display.h"

namespace {

constexpr double kStartSeconds = 15;  // for the server, the window and its first frame
constexpr double kExitSeconds = 5;    // from the close message to the program's exit
constexpr double kSeeSeconds = 5;     // for a program to show what it was sent

// The environment of a program on the server: SDL's own choice of drivers, whatever the test
// run asks for, and no leak reports from Xlib's and Mesa's blocks kept to the end.
Environment OnDisplay(const std::string& display) {
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_RENDER_DRIVER");
    Environment env = {{"DISPLAY", display}};
    if (kAddressSanitizer) env.push_back({"ASAN_OPTIONS", "detect_leaks=0"});
    return env;
}

// What a test's checks, run while the program runs, share with the test.
struct Session {
    std::string display;
    const char* title = "";
    std::string log;         // the interposer's log, when the program runs under it
    bool closeSent = false;  // the delete message went out
    int presentsAtClose = 0;
};

// The program's window once it shows a frame whose pixel (x, y) has colour `color`.
Window WaitForFrame(Display* display, const char* title, int x, int y, std::uint32_t color) {
    Window window = None;
    const bool shown = WaitFor(
        [&] {
            // SDL may replace its first window by another of the same title: look it up anew.
            window = FindWindowByTitle(display, title);
            const Screenshot shot = TakeScreenshot(display, window);
            return !shot.pixels.empty() &&
                   shot.pixels[static_cast<size_t>(y * shot.width + x)] == color;
        },
        kStartSeconds);
    return shown ? window : None;
}

bool Xdotool(const Session& session, const std::vector<std::string>& args) {
    const ProcessResult run = RunCommand(XDOTOOL_PATH, args, {{"DISPLAY", session.display}});
    return run.exited && run.status == 0;
}

// Whether the window's top-left pixel, where the probe draws its counts, comes to show color
// within kSeeSeconds.
bool CornerShows(Display* display, Window window, std::uint32_t color) {
    return WaitFor(
        [&] {
            const Screenshot shot = TakeScreenshot(display, window);
            return !shot.pixels.empty() && shot.pixels[0] == color;
        },
        kSeeSeconds);
}

void Close(Display* display, Window window, Session& session) {
    session.presentsAtClose = CountFrames(ReadLines(session.log));
    SendDeleteWindow(display, window);
    session.closeSent = true;
}

// ---- keys and buttons reach gSystem

void PressKeysAndButtons(int pid, void* context) {
    Session& session = *static_cast<Session*>(context);
    const KillUnlessClosed guard{pid, session.closeSent};
    const DisplayPtr display = OpenDisplay(session.display);
    ASSERT_TRUE(display) << "cannot connect to " << session.display;
    const Window window = WaitForFrame(display.get(), session.title, 0, 0, 0x0000FF);
    ASSERT_NE(window, None) << "no probe window showed a frame";
    const std::string id = std::to_string(window);
    // The pointer into the window: with no window manager the keyboard follows it.
    ASSERT_TRUE(Xdotool(session, {"mousemove", "--window", id, "100", "80"}));
    ASSERT_TRUE(Xdotool(session, {"key", "a", "Left", "click", "1", "click", "3"}));
    // Two key presses (red 2) and two button presses (green 2) taken.
    ASSERT_TRUE(CornerShows(display.get(), window, 0x0202FF))
        << "the probe did not count two key and two button presses";
    Close(display.get(), window, session);
}

TEST(RealInput, KeyPressesAndClicksReachKeyPressedAndMousePressed) {
    const XvfbServer server(XVFB_PATH, kStartSeconds);
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start:\n" << server.Log();
    Session session;
    session.display = server.Name();
    session.title = "Kestrova: probe";
    // SDL drops a click that comes within 10 ms of the window getting the focus (here, of the
    // pointer's entry) unless its click-through setting is on.
    Environment env = OnDisplay(server.Name());
    env.push_back({"SDL_MOUSE_FOCUS_CLICKTHROUGH", "1"});
    const ProcessResult result =
        RunProcess(PROBE_PATH, env, kExitSeconds, PressKeysAndButtons, &session);
    ASSERT_TRUE(session.closeSent) << "the probe wrote:\n" << result.output;
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.status, 0);
    // Each press and its release, in order: a is scancode 4, Left 80.
    const std::vector<std::string> expected = {
        "key 4 pressed",    "key 4 released",    "key 80 pressed",   "key 80 released",
        "button 1 pressed", "button 1 released", "button 3 pressed", "button 3 released",
    };
    std::vector<std::string> edges;
    for (const std::string& line : TextLines(result.output))
        if (line.rfind("key ", 0) == 0 || line.rfind("button ", 0) == 0) edges.push_back(line);
    EXPECT_EQ(edges, expected) << result.output;
    EXPECT_NE(result.output.find("text a\n"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.substr(result.output.size() - 5), "quit\n");
}

// ---- relative mouse mode: the deltas come while the pointer is held

void MoveRelative(int pid, void* context) {
    Session& session = *static_cast<Session*>(context);
    const KillUnlessClosed guard{pid, session.closeSent};
    const DisplayPtr display = OpenDisplay(session.display);
    ASSERT_TRUE(display) << "cannot connect to " << session.display;
    const Window window = WaitForFrame(display.get(), session.title, 0, 0, 0x0000FF);
    ASSERT_NE(window, None) << "no probe window showed a frame";
    // Three moves of (10, -5) in a row: the probe shows (30, 15) summed; the pointer, held in
    // the window, would have stopped at its edge long before a position could tell as much.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Xdotool(session, {"mousemove_relative", "--", "10", "-5"}));
    ASSERT_TRUE(CornerShows(display.get(), window, 0x1E0FFF))
        << "the probe did not sum the motion to (30, -15)";
    Close(display.get(), window, session);
}

TEST(RealInput, RelativeMouseModeBringsTheDeltas) {
    const XvfbServer server(XVFB_PATH, kStartSeconds);
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start:\n" << server.Log();
    Session session;
    session.display = server.Name();
    session.title = "Kestrova: probe";
    const ProcessResult result = RunCommand(PROBE_PATH, {"--relative"}, OnDisplay(server.Name()),
                                            kExitSeconds, MoveRelative, &session);
    ASSERT_TRUE(session.closeSent) << "the probe wrote:\n" << result.output << result.errors;
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output.rfind("cursor hidden\nrelative on\n", 0), 0u) << result.output;
    int sumX = 0, sumY = 0;
    for (const std::string& line : TextLines(result.output)) {
        int x = 0, y = 0;
        if (std::sscanf(line.c_str(), "motion %d %d", &x, &y) == 2) sumX += x, sumY += y;
    }
    EXPECT_EQ(sumX, 30) << result.output;
    EXPECT_EQ(sumY, -15) << result.output;
}

// ---- a burst of pointer motion over the follow example

constexpr std::uint32_t kArrow = 0xFFC800;
constexpr int kBurst = 2000;
constexpr int kFewFrames = 10;

// kBurst warps of the pointer across the window, in one xdotool run, ending at (x, y) and
// coming near it only at the end (x ≥ 300, y ≥ 200).
std::vector<std::string> BurstTo(Window window, int x, int y) {
    std::vector<std::string> args;
    const std::string id = std::to_string(window);
    for (int i = kBurst - 1; i >= 0; --i) {
        args.insert(args.end(), {"mousemove", "--window", id, std::to_string(x - i % 300),
                                 std::to_string(y - i / 10)});
    }
    return args;
}

// True when the window shows at least minInk arrow pixels, every one within the arrow's reach
// of (x, y).
bool ArrowAt(Display* display, Window window, int x, int y, int minInk = 100) {
    const Screenshot shot = TakeScreenshot(display, window);
    int ink = 0;
    for (int py = 0; py < shot.height; ++py) {
        for (int px = 0; px < shot.width; ++px) {
            if (shot.pixels[static_cast<size_t>(py * shot.width + px)] != kArrow) continue;
            if ((px - x) * (px - x) + (py - y) * (py - y) > 46 * 46) return false;
            ++ink;
        }
    }
    return ink >= minInk;
}

// The follow window once it shows its arrow (in the top-left corner, or where the pointer
// already is); None when it has not after kStartSeconds.
Window WaitForFollowWindow(Display* display, const std::string& title) {
    Window window = None;
    const bool shown = WaitFor(
        [&] {
            window = FindWindowByTitle(display, title);
            const Screenshot shot = TakeScreenshot(display, window);
            return std::count(shot.pixels.begin(), shot.pixels.end(), kArrow) >= 10;
        },
        kStartSeconds);
    return shown ? window : None;
}

struct BurstSession : Session {
    int framesToCatchUp = -1;  // frames presented from the burst's end to the arrow at the pointer
};

void BurstThenClose(int pid, void* context) {
    BurstSession& session = *static_cast<BurstSession*>(context);
    const KillUnlessClosed guard{pid, session.closeSent};
    const DisplayPtr display = OpenDisplay(session.display);
    ASSERT_TRUE(display) << "cannot connect to " << session.display;
    const Window window = WaitForFollowWindow(display.get(), session.title);
    ASSERT_NE(window, None) << "no follow window showed its arrow";

    ASSERT_TRUE(Xdotool(session, BurstTo(window, 500, 380)));
    XSync(display.get(), False);
    const int presentsAfterBurst = CountFrames(ReadLines(session.log));
    ASSERT_TRUE(WaitFor([&] { return ArrowAt(display.get(), window, 500, 380); }, kSeeSeconds))
        << "the arrow did not reach the pointer";
    session.framesToCatchUp = CountFrames(ReadLines(session.log)) - presentsAfterBurst;

    // Another burst, and the close right behind it.
    ASSERT_TRUE(Xdotool(session, BurstTo(window, 300, 200)));
    Close(display.get(), window, session);
}

TEST(RealInput, FollowCatchesUpWithABurstAndClosesAtOnce) {
    const XvfbServer server(XVFB_PATH, kStartSeconds);
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start:\n" << server.Log();
    BurstSession session;
    session.display = server.Name();
    session.title = "Kestrova: follow";
    session.log = MakeTempDir() + "/calls.log";
    Environment env = OnDisplay(server.Name());
    env.push_back({"LD_PRELOAD", SHIM_PATH});
    env.push_back({"SHIM_LOG", session.log});
    const ProcessResult result =
        RunProcess(FOLLOW_PATH, env, kExitSeconds, BurstThenClose, &session);
    ASSERT_TRUE(session.closeSent) << "the follow example wrote:\n" << result.output;
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "");
    EXPECT_GE(session.framesToCatchUp, 0);
    EXPECT_LE(session.framesToCatchUp, kFewFrames) << "frames from the burst to the arrow";
    const std::vector<std::string> log = ReadLines(session.log);
    EXPECT_LE(CountFrames(log) - session.presentsAtClose, kFewFrames)
        << "frames from the close to the end";
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "SDL_Quit");
}

// ---- recorded on the display with real input, replayed headless frame for frame

// A replay of `recording` without a display; the hashes of its frames, in order.
std::vector<std::string> ReplayHeadless(const char* program, const std::string& recording,
                                        ProcessResult* result) {
    const std::string hashes = MakeTempDir() + "/replay.hashes";
    *result = RunCommand(program, {"--replay", recording},
                         {{"SDL_VIDEODRIVER", "dummy"},
                          {"SDL_RENDER_DRIVER", "software"},
                          {"LD_PRELOAD", SHIM_PATH},
                          {"SHIM_HASH_LOG", hashes}},
                         60);
    return ReadLines(hashes);
}

struct RecordSession : Session {
    bool inputSent = false;
};

void MoveThenClose(int pid, void* context) {
    RecordSession& session = *static_cast<RecordSession*>(context);
    const KillUnlessClosed guard{pid, session.closeSent};
    const DisplayPtr display = OpenDisplay(session.display);
    ASSERT_TRUE(display) << "cannot connect to " << session.display;
    const Window window = WaitForFollowWindow(display.get(), session.title);
    ASSERT_NE(window, None) << "no follow window showed its arrow";
    const std::string id = std::to_string(window);
    for (const std::pair<int, int>& at : {std::pair{100, 100}, {300, 120}, {520, 400}}) {
        ASSERT_TRUE(Xdotool(session, {"mousemove", "--window", id, std::to_string(at.first),
                                      std::to_string(at.second)}));
        ASSERT_TRUE(WaitFor([&] { return ArrowAt(display.get(), window, at.first, at.second, 50); },
                            kSeeSeconds));
    }
    ASSERT_TRUE(Xdotool(session, BurstTo(window, 300, 200)));
    session.inputSent = true;
    Close(display.get(), window, session);
}

TEST(RealInput, FollowRecordedOnTheDisplayReplaysHeadlessFrameForFrame) {
    const XvfbServer server(XVFB_PATH, kStartSeconds);
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start:\n" << server.Log();
    RecordSession session;
    session.display = server.Name();
    session.title = "Kestrova: follow";
    const std::string folder = MakeTempDir();
    const std::string recording = folder + "/follow.krec";
    Environment env = OnDisplay(server.Name());
    env.push_back({"LD_PRELOAD", SHIM_PATH});
    env.push_back({"SHIM_HASH_LOG", folder + "/record.hashes"});
    const ProcessResult result = RunCommand(FOLLOW_PATH, {"--record", recording}, env,
                                            kExitSeconds + 30, MoveThenClose, &session);
    ASSERT_TRUE(session.inputSent && session.closeSent) << result.errors;
    ASSERT_TRUE(result.exited && result.status == 0) << result.errors;
    const std::vector<std::string> recorded = ReadLines(folder + "/record.hashes");
    ASSERT_GE(recorded.size(), 10u);

    ProcessResult replay;
    const std::vector<std::string> replayed = ReplayHeadless(FOLLOW_PATH, recording, &replay);
    EXPECT_TRUE(replay.exited && replay.status == 0) << replay.errors;
    EXPECT_EQ(replay.errors, "");
    ASSERT_EQ(replayed.size(), recorded.size());
    EXPECT_TRUE(replayed == recorded) << "the replay drew other frames";
}

// ---- a window destroyed by another client

void MoveThenDestroy(int pid, void* context) {
    RecordSession& session = *static_cast<RecordSession*>(context);
    const KillUnlessClosed guard{pid, session.closeSent};
    const DisplayPtr display = OpenDisplay(session.display);
    ASSERT_TRUE(display) << "cannot connect to " << session.display;
    const Window window = WaitForFollowWindow(display.get(), session.title);
    ASSERT_NE(window, None) << "no follow window showed its arrow";
    ASSERT_TRUE(Xdotool(session, BurstTo(window, 300, 200)));
    session.inputSent = true;
    // Destroyed outright, with no close request: X errors follow on every use of the window.
    ASSERT_TRUE(Xdotool(session, {"windowclose", std::to_string(window)}));
    session.closeSent = true;
}

// The errors on the destroyed window are the window closed: the program takes a quit, ends with
// status 0 and nothing from X on its output, and its recording is whole, its last frame holding
// that quit.
TEST(RealInput, AWindowDestroyedFromOutsideIsAQuitAndTheRecordingIsWhole) {
    const XvfbServer server(XVFB_PATH, kStartSeconds);
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start:\n" << server.Log();
    RecordSession session;
    session.display = server.Name();
    session.title = "Kestrova: follow";
    const std::string recording = MakeTempDir() + "/destroyed.krec";
    const ProcessResult result =
        RunCommand(FOLLOW_PATH, {"--record", recording}, OnDisplay(server.Name()),
                   kExitSeconds + 30, MoveThenDestroy, &session);
    ASSERT_TRUE(session.inputSent && session.closeSent) << result.errors;
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.output, "");
    CRecording recorded;
    const CResult read = LoadRecording(recording.c_str(), &recorded);
    ASSERT_TRUE(read) << read.Error();
    EXPECT_TRUE(recorded.complete);
    ASSERT_FALSE(recorded.frames.empty());
    const CRecordedFrame& last = recorded.frames.back();
    bool quit = false;
    for (size_t i = 0; i < last.events; ++i)
        quit = quit || recorded.events[last.firstEvent + i].type == SDL_QUIT;
    EXPECT_TRUE(quit) << "the last frame holds no quit";
}

void TypeClickAndEscape(int pid, void* context) {
    RecordSession& session = *static_cast<RecordSession*>(context);
    const DisplayPtr display = OpenDisplay(session.display);
    ASSERT_TRUE(display) << "cannot connect to " << session.display;
    // The lamp at the top left shows once the first frame is up.
    const Window window = WaitForFrame(display.get(), session.title, 12, 12, 0x28DC50);
    if (window == None) kill(pid, SIGKILL);
    ASSERT_NE(window, None) << "no input window showed a frame";
    const std::string id = std::to_string(window);
    const bool sent =
        Xdotool(session, {"mousemove", "--window", id, "320", "240"}) &&
        Xdotool(session,
                {"keydown",   "Right", "sleep", "0.3", "keyup",   "Right",    "click", "1",
                 "click",     "4",     "click", "4",   "type",    "kestrova", "key",   "BackSpace",
                 "mousedown", "3",     "sleep", "0.2", "mouseup", "3",        "key",   "Tab",
                 "type",      "xyz",   "key",   "Tab", "type",    "ok",       "sleep", "0.2"}) &&
        Xdotool(session, {"key", "Escape"});
    if (!sent) kill(pid, SIGKILL);
    ASSERT_TRUE(sent);
    session.inputSent = true;
}

TEST(RealInput, InputRecordedOnTheDisplayReplaysHeadlessFrameForFrame) {
    const XvfbServer server(XVFB_PATH, kStartSeconds);
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start:\n" << server.Log();
    RecordSession session;
    session.display = server.Name();
    session.title = "Kestrova: input";
    const std::string folder = MakeTempDir();
    const std::string recording = folder + "/input.krec";
    Environment env = OnDisplay(server.Name());
    env.push_back({"SDL_MOUSE_FOCUS_CLICKTHROUGH", "1"});
    env.push_back({"LD_PRELOAD", SHIM_PATH});
    env.push_back({"SHIM_HASH_LOG", folder + "/record.hashes"});
    const ProcessResult result = RunCommand(INPUT_PATH, {"--record", recording}, env,
                                            kStartSeconds + 30, TypeClickAndEscape, &session);
    ASSERT_TRUE(session.inputSent) << result.errors;
    ASSERT_TRUE(result.exited && result.status == 0) << result.errors;  // Escape ended it
    const std::vector<std::string> recorded = ReadLines(folder + "/record.hashes");
    ASSERT_GE(recorded.size(), 10u);
    // The input changed the picture: more than a few different frames.
    EXPECT_GE(std::set<std::string>(recorded.begin(), recorded.end()).size(), 5u);

    ProcessResult replay;
    const std::vector<std::string> replayed = ReplayHeadless(INPUT_PATH, recording, &replay);
    EXPECT_TRUE(replay.exited && replay.status == 0) << replay.errors;
    EXPECT_EQ(replay.errors, "");
    ASSERT_EQ(replayed.size(), recorded.size());
    EXPECT_TRUE(replayed == recorded) << "the replay drew other frames";
}

// Breakout in relative mouse mode: the mouse moved by real relative motion, a click serving the
// ball, the left arrow held, F3 and Escape; recorded, then replayed headless. The replay takes
// the recorded answer of SetRelativeMouse and the motion's deltas, the serve's seed and the
// clock. Its frames go another road (on the display a texture of the framebuffer, headless the
// window's surface at twice its size), so the interposer's hashes differ: the last frames, each
// saved as PNG (--save-frame), are compared instead, the panel's frame times included, and
// the frames counted.
void PlayBreakout(int pid, void* context) {
    RecordSession& session = *static_cast<RecordSession*>(context);
    const DisplayPtr display = OpenDisplay(session.display);
    ASSERT_TRUE(display) << "cannot connect to " << session.display;
    // The wall's top-left brick, red, at twice its size, once the first frame is up.
    const Window window = WaitForFrame(display.get(), session.title, 32, 88, 0xFF0000);
    if (window == None) kill(pid, SIGKILL);
    ASSERT_NE(window, None) << "no breakout window showed its wall";
    const bool sent =
        Xdotool(session, {"mousemove", "--window", std::to_string(window), "320", "240"}) &&
        Xdotool(session, {"sleep",
                          "0.2",
                          "mousemove_relative",
                          "--",
                          "60",
                          "0",
                          "sleep",
                          "0.2",
                          "click",
                          "1",
                          "keydown",
                          "Left",
                          "sleep",
                          "0.3",
                          "keyup",
                          "Left",
                          "mousemove_relative",
                          "--",
                          "-40",
                          "0",
                          "sleep",
                          "0.3",
                          "key",
                          "F3",
                          "sleep",
                          "0.3"}) &&
        Xdotool(session, {"key", "Escape"});
    if (!sent) kill(pid, SIGKILL);
    ASSERT_TRUE(sent);
    session.inputSent = true;
}

TEST(RealInput, BreakoutRecordedOnTheDisplayReplaysHeadlessToItsLastFrame) {
    const XvfbServer server(XVFB_PATH, kStartSeconds);
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start:\n" << server.Log();
    RecordSession session;
    session.display = server.Name();
    session.title = "Kestrova: breakout";
    const std::string folder = MakeTempDir();
    const std::string recording = folder + "/breakout.krec";
    Environment env = OnDisplay(server.Name());
    env.push_back({"SDL_MOUSE_FOCUS_CLICKTHROUGH", "1"});
    env.push_back({"LD_PRELOAD", SHIM_PATH});
    env.push_back({"SHIM_HASH_LOG", folder + "/record.hashes"});
    const std::string recordedFrame = folder + "/recorded.png";
    const ProcessResult result =
        RunCommand(BREAKOUT_PATH, {"--record", recording, "--save-frame", recordedFrame}, env,
                   kStartSeconds + 30, PlayBreakout, &session);
    ASSERT_TRUE(session.inputSent) << result.errors;
    ASSERT_TRUE(result.exited && result.status == 0) << result.errors;  // Escape ended it
    const std::vector<std::string> recorded = ReadLines(folder + "/record.hashes");
    ASSERT_GE(recorded.size(), 30u);
    // The paddle and the ball moved: many different frames.
    EXPECT_GE(std::set<std::string>(recorded.begin(), recorded.end()).size(), 20u);

    const std::string replayedFrame = folder + "/replayed.png";
    const ProcessResult replay =
        RunCommand(BREAKOUT_PATH, {"--replay", recording, "--save-frame", replayedFrame},
                   {{"SDL_VIDEODRIVER", "dummy"},
                    {"SDL_RENDER_DRIVER", "software"},
                    {"LD_PRELOAD", SHIM_PATH},
                    {"SHIM_HASH_LOG", folder + "/replay.hashes"}},
                   60);
    EXPECT_TRUE(replay.exited && replay.status == 0) << replay.errors;
    EXPECT_EQ(ReadLines(folder + "/replay.hashes").size(), recorded.size());
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    const std::string last = bytes(recordedFrame);
    ASSERT_FALSE(last.empty());
    EXPECT_TRUE(bytes(replayedFrame) == last) << "the replay ended on another frame";
}

}  // namespace
