// Recording a run's input and replaying it: the round trip of every kind of event and reading
// through gSystem, the frame rule, the end of a replay, write failures, recordings cut short at
// every byte, and a table of hostile files, each refused with its reason.
#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <kestrova/app/pacing.h>
#include <kestrova/app/random.h>
#include <kestrova/app/recording.h>
#include <kestrova/app/system.h>

#include "sanitizer.h"
#include "system_fixture.h"

namespace {

// A reader's answer as a bool, its reason (or "") in *reason.
bool Answered(const CResult& result, std::string* reason) {
    *reason = result.Error();
    return static_cast<bool>(result);
}

using Bytes = std::vector<unsigned char>;

// A file in this test program's own folder, which goes with what it holds when the program ends.
std::string TempPath(const char* name) {
    static const struct Folder {
        std::string path;
        pid_t owner = getpid();
        ~Folder() {
            std::error_code ignored;
            if (getpid() == owner) std::filesystem::remove_all(path, ignored);
        }
    } folder{[] {
        char pattern[] = "/tmp/kestrova-recording-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        return std::string(pattern);
    }()};
    return folder.path + "/" + name;
}

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

using RecordingTest = SystemFixture;

// One event of every kind the handler reads, with every field the format keeps set.
std::vector<SDL_Event> EveryKind() {
    std::vector<SDL_Event> events;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION, e.motion.windowID = 3, e.motion.which = 1, e.motion.state = 5;
    e.motion.x = -7, e.motion.y = 2147483647, e.motion.xrel = -1, e.motion.yrel = 9;
    events.push_back(e);
    e = SDL_Event{};
    e.type = SDL_KEYDOWN, e.key.windowID = 3, e.key.state = SDL_PRESSED, e.key.repeat = 1;
    const Sint32 strange = 100000;  // no SDL_Scancode holds it: kept as a number
    std::memcpy(&e.key.keysym.scancode, &strange, sizeof strange);
    e.key.keysym.sym = SDLK_a, e.key.keysym.mod = KMOD_LSHIFT | KMOD_CAPS;
    events.push_back(e);
    e.type = SDL_KEYUP, e.key.state = SDL_RELEASED, e.key.repeat = 0;
    e.key.keysym.scancode = SDL_SCANCODE_LEFT;
    events.push_back(e);
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN, e.button.windowID = 2, e.button.which = 4;
    e.button.button = SDL_BUTTON_X2, e.button.state = SDL_PRESSED, e.button.clicks = 2;
    e.button.x = 10, e.button.y = -20;
    events.push_back(e);
    e.type = SDL_MOUSEBUTTONUP, e.button.state = SDL_RELEASED;
    events.push_back(e);
    e = SDL_Event{};
    e.type = SDL_MOUSEWHEEL, e.wheel.windowID = 1, e.wheel.which = 0, e.wheel.x = -3;
    e.wheel.y = 2, e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED, e.wheel.preciseX = -3.25f;
    e.wheel.preciseY = 2.5f, e.wheel.mouseX = 320, e.wheel.mouseY = 240;
    events.push_back(e);
    e = SDL_Event{};
    e.type = SDL_TEXTINPUT, e.text.windowID = 1;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "h\xC3\xA9llo w\xC3\xB6rld, 31 bytes l");
    events.push_back(e);
    e = SDL_Event{};
    e.type = SDL_WINDOWEVENT, e.window.windowID = 1, e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.data1 = 640, e.window.data2 = -480;
    events.push_back(e);
    e = SDL_Event{};
    e.type = SDL_USEREVENT, e.user.code = 77;  // only its type and time stamp are kept
    events.push_back(e);
    e = SDL_Event{};
    e.type = SDL_QUIT;
    events.push_back(e);
    return events;
}

void ExpectSameKeptFields(const SDL_Event& a, const SDL_Event& b) {
    ASSERT_EQ(a.type, b.type);
    EXPECT_EQ(a.common.timestamp, b.common.timestamp);
    switch (a.type) {
        case SDL_MOUSEMOTION:
            EXPECT_EQ(0, std::memcmp(&a.motion, &b.motion, sizeof a.motion));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            EXPECT_EQ(0, std::memcmp(&a.key.keysym, &b.key.keysym, sizeof a.key.keysym));
            EXPECT_EQ(a.key.windowID, b.key.windowID);
            EXPECT_EQ(a.key.state, b.key.state);
            EXPECT_EQ(a.key.repeat, b.key.repeat);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            EXPECT_EQ(a.button.windowID, b.button.windowID);
            EXPECT_EQ(a.button.which, b.button.which);
            EXPECT_EQ(a.button.button, b.button.button);
            EXPECT_EQ(a.button.state, b.button.state);
            EXPECT_EQ(a.button.clicks, b.button.clicks);
            EXPECT_EQ(a.button.x, b.button.x);
            EXPECT_EQ(a.button.y, b.button.y);
            break;
        case SDL_MOUSEWHEEL: EXPECT_EQ(0, std::memcmp(&a.wheel, &b.wheel, sizeof a.wheel)); break;
        case SDL_TEXTINPUT:
            EXPECT_EQ(a.text.windowID, b.text.windowID);
            EXPECT_STREQ(a.text.text, b.text.text);
            break;
        case SDL_WINDOWEVENT:
            EXPECT_EQ(a.window.windowID, b.window.windowID);
            EXPECT_EQ(a.window.event, b.window.event);
            EXPECT_EQ(a.window.data1, b.window.data1);
            EXPECT_EQ(a.window.data2, b.window.data2);
            break;
        default: break;
    }
}

// ---- the round trip

TEST_F(RecordingTest, EveryKindOfEventAndReadingComesBackInItsFrame) {
    const std::string path = TempPath("round-trip.krec");
    const std::vector<SDL_Event> events = EveryKind();
    ASSERT_TRUE(gSystem.StartRecording(path.c_str())) << gSystem.Error();
    // Frame 1: two readings and every kind of event. Frame 2: a frequency reading and no
    // events (PollEvent). Frame 3: one motion (PollEvent). Then a reading after the last poll.
    const Uint64 c1 = gSystem.PerformanceCounter();
    const Uint64 f1 = gSystem.PerformanceFrequency();
    for (const SDL_Event& event : events) Push(event);
    gSystem.PollEvents();
    const Uint64 f2 = gSystem.PerformanceFrequency();
    gSystem.PollEvent();
    Push(events[0]);
    gSystem.PollEvent();
    const Uint64 c4 = gSystem.PerformanceCounter();
    ASSERT_TRUE(gSystem.StopRecording()) << gSystem.Error();

    CRecording recording;
    std::string reason;
    ASSERT_TRUE(Answered(LoadRecording(path.c_str(), &recording), &reason)) << reason;
    EXPECT_TRUE(recording.complete);
    EXPECT_EQ(recording.frequency, SDL_GetPerformanceFrequency());
    ASSERT_EQ(recording.frames.size(), 3u);
    const CRecordedFrame& first = recording.frames[0];
    ASSERT_EQ(first.counters, 1u);
    EXPECT_EQ(recording.counters[first.firstCounter], c1);
    ASSERT_EQ(first.frequencies, 1u);
    EXPECT_EQ(recording.frequencies[first.firstFrequency], f1);
    ASSERT_EQ(first.events, events.size());
    // SDL stamps pushed events with its own time: compare with what SDL gave, not what was pushed.
    for (size_t i = 0; i < events.size(); ++i) {
        SDL_Event want = events[i];
        want.common.timestamp = recording.events[first.firstEvent + i].common.timestamp;
        ExpectSameKeptFields(recording.events[first.firstEvent + i], want);
    }
    EXPECT_EQ(recording.frames[1].frequencies, 1u);
    EXPECT_EQ(recording.frequencies[recording.frames[1].firstFrequency], f2);
    EXPECT_EQ(recording.frames[1].events, 0u);
    EXPECT_EQ(recording.frames[2].events, 1u);
    ASSERT_EQ(recording.tail.counters, 1u);
    EXPECT_EQ(recording.counters[recording.tail.firstCounter], c4);

    // The replay gives the same state, frame by frame, and the same readings.
    gSystem = CSystem();
    Push(events[3]);  // SDL's own queue is not read while replaying
    ASSERT_TRUE(gSystem.StartReplay(path.c_str())) << gSystem.Error();
    EXPECT_FALSE(gSystem.ReplayEnded());
    EXPECT_EQ(gSystem.ReplayFrames(), 3u);
    EXPECT_EQ(gSystem.PerformanceCounter(), c1);
    EXPECT_EQ(gSystem.PerformanceFrequency(), f1);
    gSystem.PollEvents();
    EXPECT_TRUE(gSystem.QuitRequested());
    EXPECT_EQ(gSystem.mouseX, -7);
    EXPECT_FALSE(gSystem.MousePressed(SDL_BUTTON_X1));
    EXPECT_TRUE(gSystem.MousePressed(SDL_BUTTON_X2) && gSystem.MouseReleased(SDL_BUTTON_X2));
    EXPECT_TRUE(gSystem.KeyReleased(SDL_SCANCODE_LEFT));
    EXPECT_EQ(gSystem.WheelX(), 3);
    EXPECT_EQ(gSystem.WheelY(), -2);
    EXPECT_STREQ(gSystem.Text(), events[6].text.text);
    EXPECT_EQ(gSystem.PerformanceFrequency(), f2);
    gSystem.PollEvent();
    EXPECT_EQ(gSystem.mouseX, -7);
    EXPECT_FALSE(gSystem.ReplayEnded());
    gSystem.PollEvent();
    EXPECT_TRUE(gSystem.ReplayEnded());
    EXPECT_FALSE(gSystem.ReplayCutShort());
    EXPECT_EQ(gSystem.ReplayedFrames(), 3u);
    EXPECT_EQ(gSystem.PerformanceCounter(), c4);
    // Beyond the end time stands still and no events come.
    EXPECT_EQ(gSystem.PerformanceCounter(), c4);
    gSystem.PollEvents();
    EXPECT_EQ(gSystem.PerformanceCounter(), c4);
    EXPECT_FALSE(gSystem.MousePressed(SDL_BUTTON_X2));
    EXPECT_TRUE(gSystem.StopReplay());
    // Back on SDL's queue; the button pushed before the replay was taken and dropped by it.
    Push(events[0]);
    gSystem.PollEvents();
    EXPECT_FALSE(gSystem.MousePressed(SDL_BUTTON_X2));
    EXPECT_EQ(gSystem.mouseX, -7);
    EXPECT_FALSE(gSystem.StopReplay());
}

// Seeds are taken through the input source like the readings: recorded in the frame they were
// taken in, given back in a replay, so the numbers drawn from them are the recorded run's.
TEST_F(RecordingTest, SeedsComeBackInTheirFramesSoTheSameNumbersAreDrawn) {
    const std::string path = TempPath("seeds.krec");
    const auto draw = [](CRandom& random) {
        std::vector<Uint32> drawn;
        for (int i = 0; i < 4; ++i) drawn.push_back(random.Next());
        return drawn;
    };
    ASSERT_TRUE(gSystem.StartRecording(path.c_str())) << gSystem.Error();
    CRandom first, second;
    first.SeedFromInput();  // frame 1
    const std::vector<Uint32> firstDrawn = draw(first);
    gSystem.PollEvents();
    gSystem.PollEvents();
    second.SeedFromInput(7);  // frame 3
    const std::vector<Uint32> secondDrawn = draw(second);
    gSystem.PollEvents();
    const Uint64 last = gSystem.RandomSeed();  // after the last poll call: the end record
    ASSERT_TRUE(gSystem.StopRecording()) << gSystem.Error();
    // Live seeds differ from run to run (and from call to call).
    EXPECT_NE(firstDrawn, secondDrawn);
    EXPECT_NE(gSystem.RandomSeed(), gSystem.RandomSeed());

    CRecording recording;
    std::string reason;
    ASSERT_TRUE(Answered(LoadRecording(path.c_str(), &recording), &reason)) << reason;
    EXPECT_EQ(recording.version, kRecordingVersion);
    ASSERT_EQ(recording.frames.size(), 3u);
    EXPECT_EQ(recording.frames[0].seeds, 1u);
    EXPECT_EQ(recording.frames[1].seeds, 0u);
    EXPECT_EQ(recording.frames[2].seeds, 1u);
    ASSERT_EQ(recording.tail.seeds, 1u);
    EXPECT_EQ(recording.seeds[recording.tail.firstSeed], last);

    std::vector<Uint64> beyond[2];
    for (std::vector<Uint64>& extra : beyond) {
        gSystem = CSystem();
        ASSERT_TRUE(gSystem.StartReplay(path.c_str())) << gSystem.Error();
        CRandom again;
        again.SeedFromInput();
        EXPECT_EQ(draw(again), firstDrawn);
        gSystem.PollEvents();
        gSystem.PollEvents();
        again.SeedFromInput(7);
        EXPECT_EQ(draw(again), secondDrawn);
        gSystem.PollEvents();
        EXPECT_EQ(gSystem.RandomSeed(), last);
        // Beyond the recorded seeds: others, but the same in every replay.
        for (int i = 0; i < 3; ++i) extra.push_back(gSystem.RandomSeed());
        EXPECT_NE(extra[0], extra[1]);
        EXPECT_NE(extra[0], last);
    }
    EXPECT_EQ(beyond[0], beyond[1]);
}

// The motion deltas (relative mouse mode's only motion) come back frame for frame, and the
// relative mode, of which the recording holds no answer, answers true in the replay without
// holding the live pointer.
TEST_F(RecordingTest, MotionDeltasComeBackInTheirFrames) {
    const std::string path = TempPath("deltas.krec");
    const int deltas[][2][2] = {{{3, -4}, {5, 1}}, {{0, 0}, {0, 0}}, {{-100000, 7}, {1, -7}}};
    const auto push = [](const int(&frame)[2][2]) {
        for (const auto& d : frame) {
            if (d[0] == 0 && d[1] == 0) continue;  // a frame with no motion
            SDL_Event e{};
            e.type = SDL_MOUSEMOTION, e.motion.x = 50, e.motion.y = 60;
            e.motion.xrel = d[0], e.motion.yrel = d[1];
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
    };
    std::vector<int> live;
    ASSERT_TRUE(gSystem.StartRecording(path.c_str())) << gSystem.Error();
    for (const auto& frame : deltas) {
        push(frame);
        gSystem.PollEvents();
        live.insert(live.end(), {gSystem.MouseDX(), gSystem.MouseDY()});
    }
    ASSERT_TRUE(gSystem.StopRecording()) << gSystem.Error();
    EXPECT_EQ(live, (std::vector<int>{8, -3, 0, 0, -99999, 0}));

    gSystem = CSystem();
    ASSERT_TRUE(gSystem.StartReplay(path.c_str())) << gSystem.Error();
    EXPECT_TRUE(gSystem.SetRelativeMouse(true)) << gSystem.Error();
    EXPECT_TRUE(gSystem.RelativeMouse());
    EXPECT_FALSE(SDL_GetRelativeMouseMode());
    std::vector<int> replayed;
    for (size_t i = 0; i < std::size(deltas); ++i) {
        SDL_Event stray{};  // SDL's own events are dropped in a replay
        stray.type = SDL_MOUSEMOTION, stray.motion.xrel = 1000;
        ASSERT_EQ(SDL_PushEvent(&stray), 1) << SDL_GetError();
        gSystem.PollEvents();
        replayed.insert(replayed.end(), {gSystem.MouseDX(), gSystem.MouseDY()});
    }
    EXPECT_EQ(replayed, live);
    EXPECT_TRUE(gSystem.SetRelativeMouse(false));
    EXPECT_FALSE(gSystem.RelativeMouse());
}

// SetRelativeMouse's answers are inputs: recorded in the frame they were given in (the end
// record after the last poll call), and given back so in the replay, whatever is asked then,
// without asking SDL. Without video SDL refuses to turn the mode on and lets it be turned off.
TEST_F(RecordingTest, RelativeMouseAnswersComeBackInTheirFrames) {
    const std::string path = TempPath("answers.krec");
    ASSERT_TRUE(gSystem.StartRecording(path.c_str())) << gSystem.Error();
    EXPECT_FALSE(gSystem.SetRelativeMouse(true));  // frame 1
    const std::string refused = gSystem.Error();
    EXPECT_EQ(refused.rfind("cannot turn relative mouse mode on: ", 0), 0u) << refused;
    EXPECT_FALSE(gSystem.RelativeMouse());
    gSystem.PollEvents();
    EXPECT_TRUE(gSystem.SetRelativeMouse(false));  // frame 2
    EXPECT_FALSE(gSystem.SetRelativeMouse(true));
    gSystem.PollEvents();
    EXPECT_TRUE(gSystem.SetRelativeMouse(false));  // after the last poll call
    ASSERT_TRUE(gSystem.StopRecording()) << gSystem.Error();

    CRecording recording;
    std::string reason;
    ASSERT_TRUE(Answered(LoadRecording(path.c_str(), &recording), &reason)) << reason;
    EXPECT_EQ(recording.version, 4u);
    ASSERT_EQ(recording.frames.size(), 2u);
    EXPECT_EQ(recording.frames[0].answers, 1u);
    EXPECT_EQ(recording.frames[1].answers, 2u);
    EXPECT_EQ(recording.tail.answers, 1u);
    EXPECT_EQ(recording.answers, (std::vector<Uint8>{0, 1, 0, 1}));

    gSystem = CSystem();
    ASSERT_TRUE(gSystem.StartReplay(path.c_str())) << gSystem.Error();
    EXPECT_FALSE(gSystem.SetRelativeMouse(false));  // the recorded refusal, whatever is asked
    EXPECT_STREQ(gSystem.Error(),
                 "cannot turn relative mouse mode off: refused in the recorded run");
    gSystem.PollEvents();
    EXPECT_TRUE(gSystem.SetRelativeMouse(false));
    EXPECT_STREQ(gSystem.Error(), "");
    EXPECT_FALSE(gSystem.SetRelativeMouse(true));
    EXPECT_FALSE(gSystem.RelativeMouse());
    gSystem.PollEvents();
    EXPECT_TRUE(gSystem.SetRelativeMouse(true));  // the end record's answer
    EXPECT_TRUE(gSystem.RelativeMouse());
    EXPECT_FALSE(SDL_GetRelativeMouseMode());  // the live pointer left alone
    gSystem.PollEvents();
    EXPECT_TRUE(gSystem.SetRelativeMouse(false));  // beyond the recording
    EXPECT_FALSE(gSystem.RelativeMouse());
}

TEST_F(RecordingTest, AQuitFromSDLStopsAReplay) {
    const std::string path = TempPath("stopped.krec");
    ASSERT_TRUE(gSystem.StartRecording(path.c_str()));
    for (int i = 0; i < 5; ++i) gSystem.PollEvents();
    ASSERT_TRUE(gSystem.StopRecording());
    gSystem = CSystem();
    ASSERT_TRUE(gSystem.StartReplay(path.c_str()));
    gSystem.PollEvents();
    EXPECT_FALSE(gSystem.ReplayEnded());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);  // the window closed, or Ctrl-C
    gSystem.PollEvents();
    EXPECT_TRUE(gSystem.ReplayEnded());
    EXPECT_FALSE(gSystem.QuitRequested());
    EXPECT_EQ(gSystem.ReplayedFrames(), 2u);
}

TEST_F(RecordingTest, ReadingsBeyondTheRecordedOnesMoveOnlyByThePausesWhichAreNotWaitedFor) {
    const std::string path = TempPath("short.krec");
    ASSERT_TRUE(gSystem.StartRecording(path.c_str()));
    const Uint64 c1 = gSystem.PerformanceCounter();
    gSystem.PollEvents();
    gSystem.PollEvents();
    ASSERT_TRUE(gSystem.StopRecording());
    gSystem = CSystem();
    ASSERT_TRUE(gSystem.StartReplay(path.c_str()));
    const Uint64 perMs = SDL_GetPerformanceFrequency() / 1000;
    EXPECT_EQ(gSystem.PerformanceCounter(), c1);
    EXPECT_EQ(gSystem.PerformanceCounter(), c1);  // one reading was recorded in this frame
    const Uint64 before = SDL_GetPerformanceCounter();
    gSystem.Delay(500);
    EXPECT_LT(SDL_GetPerformanceCounter() - before, SDL_GetPerformanceFrequency() / 4);
    EXPECT_EQ(gSystem.PerformanceCounter(), c1 + 500 * perMs);
    gSystem.PollEvents();
    gSystem.Delay(4294967295u);
    gSystem.Delay(4294967295u);
    EXPECT_EQ(gSystem.PerformanceCounter(), c1 + 500 * perMs + 2 * 4294967295ull * perMs);
    // So a limiter's wait loop ends in a replay that holds fewer readings than it makes.
    CFrameLimiter limiter(60);
    for (int i = 0; i < 5; ++i) limiter.Wait();
    EXPECT_FALSE(gSystem.StartReplay(path.c_str()));
    EXPECT_STREQ(gSystem.Error(), "already replaying");
}

TEST_F(RecordingTest, RecordingAReplayCopiesItsFrames) {
    const std::string path = TempPath("original.krec");
    const std::string copy = TempPath("copy.krec");
    ASSERT_TRUE(gSystem.StartRecording(path.c_str()));
    gSystem.PerformanceCounter();
    for (const SDL_Event& event : EveryKind()) Push(event);
    gSystem.PollEvents();
    gSystem.PollEvents();
    ASSERT_TRUE(gSystem.StopRecording());
    gSystem = CSystem();
    ASSERT_TRUE(gSystem.StartReplay(path.c_str()));
    ASSERT_TRUE(gSystem.StartRecording(copy.c_str()));
    gSystem.PerformanceCounter();
    gSystem.PollEvents();
    gSystem.PollEvents();
    ASSERT_TRUE(gSystem.StopRecording());
    // Everything but the header's own counter value, taken when each recording began.
    Bytes a = ReadFile(path), b = ReadFile(copy);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(
        std::equal(a.begin() + kRecordingHeaderBytes, a.end(), b.begin() + kRecordingHeaderBytes));
}

// ---- failures to write

TEST_F(RecordingTest, AFileThatCannotBeMadeIsRefusedWithItsReasonAndLeavesNothing) {
    EXPECT_FALSE(gSystem.StartRecording(TempPath("missing/folder.krec").c_str()));
    EXPECT_NE(std::string(gSystem.Error()).find("No such file or directory"), std::string::npos)
        << gSystem.Error();
    EXPECT_FALSE(gSystem.Recording());
    const std::string folder = TempPath("");
    EXPECT_FALSE(gSystem.StartRecording(folder.c_str()));
    EXPECT_NE(std::string(gSystem.Error()).find("Is a directory"), std::string::npos)
        << gSystem.Error();
    EXPECT_FALSE(gSystem.StopRecording());
    EXPECT_STREQ(gSystem.Error(), "not recording");
    const std::string path = TempPath("twice.krec");
    ASSERT_TRUE(gSystem.StartRecording(path.c_str()));
    EXPECT_FALSE(gSystem.StartRecording(path.c_str()));
    EXPECT_STREQ(gSystem.Error(), "already recording");
    EXPECT_TRUE(gSystem.StopRecording());
}

// A full disk in the middle of a recording, through a file size limit in a child process: the
// program goes on, StopRecording says why, and the file holds the frames before the failure.
TEST_F(RecordingTest, AFullDiskEndsTheRecordingAtItsLastWholeFrame) {
    const std::string path = TempPath("full.krec");
    const pid_t child = fork();
    if (child == 0) {
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 4096;
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
        if (!gSystem.StartRecording(path.c_str())) _exit(10);
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        int frames = 0;
        for (; frames < 200 && gSystem.Recording(); ++frames) {
            for (int i = 0; i < 10; ++i) SDL_PushEvent(&motion);  // about 360 bytes a frame
            gSystem.PollEvents();
        }
        if (gSystem.Recording() || frames < 5) _exit(11);
        if (gSystem.StopRecording()) _exit(12);
        if (!std::strstr(gSystem.Error(), "cannot write a frame: File too large")) _exit(13);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const Bytes bytes = ReadFile(path);
    EXPECT_LE(bytes.size(), 4096u);
    CRecording recording;
    std::string reason;
    ASSERT_TRUE(Answered(ReadRecording(bytes.data(), bytes.size(), &recording), &reason)) << reason;
    EXPECT_FALSE(recording.complete);
    EXPECT_GE(recording.frames.size(), 5u);
    // Every whole frame that reached the file is read, and after them at most a part of the
    // next one (each frame is a record of 385 bytes: ten motions and no readings).
    size_t whole = kRecordingHeaderBytes;
    for (const CRecordedFrame& frame : recording.frames)
        whole +=
            5 + 16 + 8 * (frame.counters + frame.frequencies + frame.seeds) + 36 * frame.events + 4;
    EXPECT_GE(bytes.size(), whole);
    EXPECT_LT(bytes.size(), whole + 385);
}

// Frames wait in memory and reach the file a block at a time: every kRecordingBlockFrames
// frames, once kRecordingBlockBytes wait, on FlushRecording and on StopRecording.
TEST_F(RecordingTest, FramesReachTheFileInBlocksAndOnFlush) {
    const std::string path = TempPath("blocks.krec");
    const auto framesInFile = [&path] {
        const Bytes bytes = ReadFile(path);
        CRecording recording;
        std::string reason;
        EXPECT_TRUE(Answered(ReadRecording(bytes.data(), bytes.size(), &recording), &reason))
            << reason;
        return recording.frames.size();
    };
    ASSERT_TRUE(gSystem.StartRecording(path.c_str()));
    EXPECT_EQ(ReadFile(path).size(), kRecordingHeaderBytes);  // the header is written at once
    for (size_t i = 1; i < kRecordingBlockFrames; ++i) gSystem.PollEvents();
    EXPECT_EQ(framesInFile(), 0u);
    gSystem.PollEvents();
    EXPECT_EQ(framesInFile(), kRecordingBlockFrames);
    gSystem.PerformanceCounter();
    gSystem.PollEvents();
    EXPECT_EQ(framesInFile(), kRecordingBlockFrames);
    EXPECT_TRUE(gSystem.FlushRecording()) << gSystem.Error();
    EXPECT_EQ(framesInFile(), kRecordingBlockFrames + 1);
    EXPECT_TRUE(gSystem.FlushRecording());  // nothing waits: nothing changes
    EXPECT_EQ(framesInFile(), kRecordingBlockFrames + 1);
    // One frame larger than a block goes to the file with its poll call.
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    for (size_t i = 0; i < kRecordingBlockBytes / 36 + 1; ++i) SDL_PushEvent(&motion);
    gSystem.PollEvents();
    EXPECT_EQ(framesInFile(), kRecordingBlockFrames + 2);
    const Uint64 last = gSystem.PerformanceCounter();  // after the last poll call: the end record
    ASSERT_TRUE(gSystem.StopRecording());
    CRecording recording;
    std::string reason;
    ASSERT_TRUE(Answered(LoadRecording(path.c_str(), &recording), &reason)) << reason;
    EXPECT_TRUE(recording.complete);
    ASSERT_EQ(recording.frames.size(), kRecordingBlockFrames + 2);
    EXPECT_EQ(recording.frames[kRecordingBlockFrames].counters, 1u);
    EXPECT_EQ(recording.frames.back().events, kRecordingBlockBytes / 36 + 1);
    ASSERT_EQ(recording.tail.counters, 1u);
    EXPECT_EQ(recording.counters[recording.tail.firstCounter], last);
    EXPECT_FALSE(gSystem.FlushRecording());
    EXPECT_STREQ(gSystem.Error(), "not recording");
}

// A recording abandoned, or still open when the process ends, keeps the frames that were waiting
// and reads as cut short at its last frame; one that holds no frame leaves no file (a program
// that failed before its first frame, e.g. for want of a display, leaves nothing half-written).
TEST_F(RecordingTest, ARecordingAbandonedOrOpenAtExitKeepsItsFramesAndLeavesNoEmptyFile) {
    struct Row {
        const char* name;
        int frames;      // poll calls before the end
        bool exitChild;  // ended by std::exit in a child process, not by AbandonRecording
    } const table[] = {
        {"abandoned before a frame", 0, false},
        {"abandoned after three frames", 3, false},
        {"abandoned after a block and more", static_cast<int>(kRecordingBlockFrames) + 5, false},
        {"exit before a frame", 0, true},
        {"exit after three frames", 3, true},
    };
    for (const Row& row : table) {
        const std::string path = TempPath("abandoned.krec");
        std::remove(path.c_str());
        const auto record = [&row, &path] {
            if (!gSystem.StartRecording(path.c_str())) return false;
            for (int frame = 0; frame < row.frames; ++frame) {
                gSystem.PerformanceCounter();
                gSystem.PollEvents();
            }
            gSystem.PerformanceCounter();  // a frame begun, which is dropped
            return true;
        };
        if (row.exitChild) {
            const pid_t child = fork();
            if (child == 0) std::exit(record() ? 0 : 10);
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child) << row.name;
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << row.name;
        } else {
            ASSERT_TRUE(record()) << row.name << ": " << gSystem.Error();
            EXPECT_TRUE(gSystem.AbandonRecording()) << row.name << ": " << gSystem.Error();
            EXPECT_FALSE(gSystem.Recording());
        }
        CRecording recording;
        std::string reason;
        const bool read = Answered(LoadRecording(path.c_str(), &recording), &reason);
        if (row.frames == 0) {
            EXPECT_FALSE(std::ifstream(path).good()) << row.name << ": a file was left";
            continue;
        }
        ASSERT_TRUE(read) << row.name << ": " << reason;
        EXPECT_FALSE(recording.complete) << row.name;
        EXPECT_EQ(recording.frames.size(), static_cast<size_t>(row.frames)) << row.name;
        EXPECT_EQ(recording.counters.size(), static_cast<size_t>(row.frames)) << row.name;
    }
    EXPECT_FALSE(gSystem.AbandonRecording());
    EXPECT_STREQ(gSystem.Error(), "not recording");
}

// How many frames a recording holds, and whether it is whole, without replaying it.
TEST_F(RecordingTest, ARecordingSaysHowManyFramesItHolds) {
    const std::string path = TempPath("count.krec");
    ASSERT_TRUE(gSystem.StartRecording(path.c_str()));
    for (int frame = 0; frame < 5; ++frame) gSystem.PollEvents();
    ASSERT_TRUE(gSystem.StopRecording());
    Uint64 frames = 99;
    bool complete = false;
    ASSERT_TRUE(RecordingFrames(path.c_str(), &frames, &complete));
    EXPECT_EQ(frames, 5u);
    EXPECT_TRUE(complete);
    const Bytes bytes = ReadFile(path);
    WriteFile(path, Bytes(bytes.begin(), bytes.end() - 3));
    ASSERT_TRUE(RecordingFrames(path.c_str(), &frames, &complete));
    EXPECT_EQ(frames, 5u);
    EXPECT_FALSE(complete);
    WriteFile(path, Bytes(bytes.begin(), bytes.begin() + 20));
    const CResult refused = RecordingFrames(path.c_str(), &frames);
    EXPECT_FALSE(refused);
    EXPECT_NE(std::string(refused.Error()).find("truncated header"), std::string::npos)
        << refused.Error();
    EXPECT_EQ(frames, 0u);
}

// A program killed while recording loses at most the frames of the block that was waiting: the
// file reads as cut short after the blocks written before.
TEST_F(RecordingTest, AKillLosesAtMostTheWaitingBlock) {
    const std::string path = TempPath("killed.krec");
    const pid_t child = fork();
    if (child == 0) {
        if (!gSystem.StartRecording(path.c_str())) _exit(10);
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        for (size_t frame = 0; frame < 2 * kRecordingBlockFrames + 20; ++frame) {
            SDL_PushEvent(&motion);
            gSystem.PollEvents();
        }
        raise(SIGKILL);
        _exit(11);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    CRecording recording;
    std::string reason;
    ASSERT_TRUE(Answered(LoadRecording(path.c_str(), &recording), &reason)) << reason;
    EXPECT_FALSE(recording.complete);
    EXPECT_EQ(recording.frames.size(), 2 * kRecordingBlockFrames);
}

// ---- cut short anywhere

TEST_F(RecordingTest, ARecordingCutAtAnyByteGivesItsWholeFramesOrARefusedHeader) {
    const std::string path = TempPath("cut.krec");
    ASSERT_TRUE(gSystem.StartRecording(path.c_str()));
    std::vector<size_t> ends;  // the file's size after each whole frame
    for (int frame = 0; frame < 6; ++frame) {
        gSystem.PerformanceCounter();
        for (int i = 0; i < frame; ++i) SDL_PushEvent(&EveryKind()[static_cast<size_t>(i)]);
        gSystem.PollEvents();
        ASSERT_TRUE(gSystem.FlushRecording()) << gSystem.Error();
        ends.push_back(ReadFile(path).size());
    }
    ASSERT_TRUE(gSystem.StopRecording());
    const Bytes whole = ReadFile(path);
    for (size_t size = 0; size <= whole.size(); ++size) {
        CRecording recording;
        std::string reason;
        const bool read = Answered(ReadRecording(whole.data(), size, &recording), &reason);
        if (size < kRecordingHeaderBytes) {
            EXPECT_FALSE(read) << size;
            EXPECT_TRUE(reason.find("truncated header") != std::string::npos ||
                        reason.find("empty") != std::string::npos)
                << size << ": " << reason;
            continue;
        }
        ASSERT_TRUE(read) << size << ": " << reason;
        EXPECT_EQ(recording.complete, size == whole.size()) << size;
        size_t frames = 0;
        while (frames < ends.size() && ends[frames] <= size) ++frames;
        EXPECT_EQ(recording.frames.size(), frames) << size;
    }
}

TEST_F(RecordingTest, AReplayOfARecordingCutShortEndsAfterItsWholeFrames) {
    const std::string path = TempPath("cut-replay.krec");
    ASSERT_TRUE(gSystem.StartRecording(path.c_str()));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    gSystem.PollEvents();
    gSystem.PollEvents();
    Push(quit);
    gSystem.PollEvents();
    ASSERT_TRUE(gSystem.StopRecording());
    Bytes bytes = ReadFile(path);
    // Without the end record and half of the quit's frame.
    bytes.resize(bytes.size() - 21 - 10);
    WriteFile(path, bytes);
    gSystem = CSystem();
    ASSERT_TRUE(gSystem.StartReplay(path.c_str())) << gSystem.Error();
    EXPECT_TRUE(gSystem.ReplayCutShort());
    EXPECT_EQ(gSystem.ReplayFrames(), 2u);
    gSystem.PollEvents();
    EXPECT_FALSE(gSystem.ReplayEnded());
    gSystem.PollEvents();
    EXPECT_TRUE(gSystem.ReplayEnded());
    EXPECT_FALSE(gSystem.QuitRequested());
}

// ---- hostile files

void Put32(Bytes& out, Uint64 value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}
void Put64(Bytes& out, Uint64 value) {
    Put32(out, value & 0xFFFFFFFFu);
    Put32(out, value >> 32);
}

struct HeaderFields {
    Uint64 version = 1, flags = 0, frequency = 1000000, start = 5;
    bool damaged = false;
};

Bytes Header(HeaderFields h = {}) {
    Bytes out(kRecordingSignature, kRecordingSignature + 8);
    Put32(out, h.version);
    Put32(out, h.flags);
    Put64(out, h.frequency);
    Put64(out, h.start);
    Put32(out, RecordingChecksum(out.data(), out.size()) ^ (h.damaged ? 1 : 0));
    return out;
}

// A frame payload: the event count and the bytes of its events, then the readings' counts
// (with up to four values each).
Bytes Payload(Uint64 counters, Uint64 frequencies, Uint64 events, const Bytes& eventBytes = {}) {
    Bytes out;
    Put32(out, events);
    out.insert(out.end(), eventBytes.begin(), eventBytes.end());
    Put32(out, counters);
    for (Uint64 i = 0; i < counters && i < 4; ++i) Put64(out, 1000 + i);
    Put32(out, frequencies);
    for (Uint64 i = 0; i < frequencies && i < 4; ++i) Put64(out, 1000000);
    return out;
}

// A version-3 payload: the same, then the seeds' count (with up to four values).
Bytes WithSeeds(Bytes payload, Uint64 seeds) {
    Put32(payload, seeds);
    for (Uint64 i = 0; i < seeds && i < 4; ++i) Put64(payload, 0xABCDEF0000000000u + i);
    return payload;
}

// A version-4 payload: the same, then the answers' count (with up to four answers, the last of
// them `last`, the others 1, 0, 1).
Bytes WithAnswers(Bytes payload, Uint64 answers, unsigned char last = 0) {
    Put32(payload, answers);
    for (Uint64 i = 0; i < answers && i < 4; ++i)
        payload.push_back(i + 1 == answers ? last : static_cast<unsigned char>((i + 1) % 2));
    return payload;
}

Bytes Record(unsigned char tag, const Bytes& payload, bool damaged = false,
             Uint64 length = ~Uint64{0}) {
    Bytes out = {tag};
    Put32(out, length == ~Uint64{0} ? payload.size() : length);
    out.insert(out.end(), payload.begin(), payload.end());
    Put32(out, RecordingChecksum(out.data(), out.size()) ^ (damaged ? 1 : 0));
    return out;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes Motion() {
    Bytes out;
    Put32(out, SDL_MOUSEMOTION);
    Put32(out, 0);
    for (int i = 0; i < 7; ++i) Put32(out, static_cast<Uint64>(i));
    return out;
}

const Bytes kEnd = Record('E', Payload(0, 0, 0));

struct Hostile {
    const char* name;
    Bytes bytes;
    const char* reason;  // a part of the reason given
};

TEST(RecordingReader, RefusesHostileFilesWithTheirReason) {
    Bytes text;
    Put32(text, SDL_TEXTINPUT);
    Put32(text, 0);
    Put32(text, 1);
    text.push_back(200);
    text.insert(text.end(), 200, 'x');
    Bytes truncatedMotion = Motion();
    truncatedMotion.resize(20);
    const Bytes signatureOnly(kRecordingSignature, kRecordingSignature + 8);
    const Bytes header = Header();
    const Hostile table[] = {
        {"empty", {}, "the file is empty"},
        {"another format", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "signature is missing"},
        {"half a signature", Bytes(kRecordingSignature, kRecordingSignature + 4),
         "truncated header: 4 bytes"},
        {"a signature alone", signatureOnly, "truncated header: 8 bytes"},
        {"half a header", Bytes(header.begin(), header.begin() + 20), "truncated header: 20 of 36"},
        {"version 0", Header({0}), "version 0"},
        {"a newer version", Header({5}),
         "version 5 is newer than this release reads (versions 1 to 4)"},
        {"the largest version", Header({0xFFFFFFFFu}), "version 4294967295 is newer"},
        {"a damaged header", Header({1, 0, 1000000, 5, true}), "damaged header"},
        {"unknown flags", Header({1, 4}), "header flags 4 are not known"},
        {"no frequency", Header({1, 0, 0}), "frequency of 0"},
        {"an absurd frequency", Header({1, 0, Uint64{1} << 41}), "frequency of 2199023255552"},
        {"an unknown record", Join({Header(), Record('X', Payload(0, 0, 0)), kEnd}),
         "record 1 has the unknown type 88"},
        {"an absurd record length",
         Join({Header(), Record('F', Payload(0, 0, 0), false, 0xFFFFFFFFu)}),
         "record 1 declares 4294967295 bytes, more than the limit"},
        {"a damaged record before others",
         Join({Header(), Record('F', Payload(1, 0, 0), true), kEnd}), "record 1 is damaged"},
        {"absurd counter readings", Join({Header(), Record('F', Payload(0xFFFFFFFFu, 0, 0)), kEnd}),
         "record 1 declares 4294967295 counter readings"},
        {"absurd frequency readings",
         Join({Header(), Record('F', Payload(1, 0x40000000u, 0)), kEnd}),
         "record 1 declares 1073741824 frequency readings"},
        {"absurd events", Join({Header(), Record('F', Payload(0, 0, 0xFFFFFFFFu)), kEnd}),
         "record 1 declares 4294967295 events"},
        {"an event past its frame",
         Join({Header(), Record('F', Payload(0, 0, 1, truncatedMotion)), kEnd}),
         "event 1 runs past the end of its frame"},
        {"text too long", Join({Header(), Record('F', Payload(0, 0, 1, text)), kEnd}),
         "event 1 holds text of 200 bytes, more than 31"},
        {"bytes after the readings",
         Join({Header(), Record('F', Join({Payload(1, 1, 1, Motion()), {1, 2, 3}})), kEnd}),
         "has 3 bytes after its last reading"},
        {"a record without its counts", Join({Header(), Record('F', {1, 0}), kEnd}),
         "ends before its count of events"},
        {"a record without its reading counts",
         Join({Header(), Record('F', Join({{1, 0, 0, 0}, Motion()})), kEnd}),
         "ends before its count of counter readings"},
        {"absurd seeds",
         Join({Header({3}), Record('F', WithSeeds(Payload(0, 0, 0), 0x20000000u)),
               Record('E', WithSeeds(Payload(0, 0, 0), 0))}),
         "record 1 declares 536870912 seeds"},
        {"a version-3 record without its seeds",
         Join({Header({3}), Record('F', Payload(1, 1, 0)),
               Record('E', WithSeeds(Payload(0, 0, 0), 0))}),
         "record 1 ends before its count of seeds"},
        {"absurd answers",
         Join({Header({4}), Record('F', WithAnswers(WithSeeds(Payload(0, 0, 0), 0), 5)),
               Record('E', WithAnswers(WithSeeds(Payload(0, 0, 0), 0), 0))}),
         "record 1 declares 5 answers, more than its 4 bytes left can hold"},
        {"a version-4 record without its answers",
         Join({Header({4}), Record('F', WithSeeds(Payload(1, 1, 0), 1)),
               Record('E', WithAnswers(WithSeeds(Payload(0, 0, 0), 0), 0))}),
         "record 1 ends before its count of answers"},
        {"an answer neither 0 nor 1",
         Join({Header({4}), Record('F', WithAnswers(WithSeeds(Payload(0, 0, 0), 0), 2, 2)),
               Record('E', WithAnswers(WithSeeds(Payload(0, 0, 0), 0), 0))}),
         "record 1 holds the answer 2, neither 0 nor 1"},
        {"an end record with events", Join({Header(), Record('E', Payload(0, 0, 1, Motion()))}),
         "the end record but holds 1 events"},
        {"bytes after the end", Join({Header(), kEnd, {0}}), "1 bytes follow the end record"},
        {"a frame after the end", Join({Header(), kEnd, Record('F', Payload(0, 0, 0))}),
         "follow the end record"},
    };
    for (const Hostile& row : table) {
        CRecording recording;
        std::string reason;
        EXPECT_FALSE(
            Answered(ReadRecording(row.bytes.data(), row.bytes.size(), &recording), &reason))
            << row.name;
        EXPECT_NE(reason.find(row.reason), std::string::npos)
            << row.name << ": the reason is \"" << reason << "\"";
    }
}

TEST(RecordingReader, TakesWhatACutLeavesAsCutShort) {
    const Bytes frame = Record('F', Payload(1, 1, 1, Motion()));
    struct Row {
        const char* name;
        Bytes bytes;
        size_t frames;
        bool complete;
    } const table[] = {
        {"a header alone", Header(), 0, false},
        {"a whole frame", Join({Header(), frame}), 1, false},
        {"a frame and part of a record head", Join({Header(), frame, {'F', 9}}), 1, false},
        {"a frame and part of a frame",
         Join({Header(), frame, Bytes(frame.begin(), frame.end() - 1)}), 1, false},
        {"a torn last record", Join({Header(), frame, Record('F', Payload(0, 0, 0), true)}), 1,
         false},
        {"a torn end record", Join({Header(), frame, Record('E', Payload(0, 0, 0), true)}), 1,
         false},
        {"complete", Join({Header(), frame, frame, kEnd}), 2, true},
    };
    for (const Row& row : table) {
        CRecording recording;
        std::string reason;
        ASSERT_TRUE(
            Answered(ReadRecording(row.bytes.data(), row.bytes.size(), &recording), &reason))
            << row.name << ": " << reason;
        EXPECT_EQ(recording.frames.size(), row.frames) << row.name;
        EXPECT_EQ(recording.complete, row.complete) << row.name;
        EXPECT_EQ(recording.frequency, 1000000u);
        EXPECT_EQ(recording.startCounter, 5u);
    }
}

// The version decides which fields an event has: version 1 kept a controller button's type and
// time stamp alone, version 2 keeps its pad, button and state, and a drop's path.
TEST(RecordingReader, EachVersionIsReadWithItsOwnFields) {
    Bytes bare;  // a controller button as version 1 wrote it
    Put32(bare, SDL_CONTROLLERBUTTONDOWN);
    Put32(bare, 42);
    Bytes button = bare;  // the same as version 2 writes it
    Put32(button, 7);
    button.push_back(SDL_CONTROLLER_BUTTON_X);
    button.push_back(SDL_PRESSED);
    Bytes drop;
    Put32(drop, SDL_DROPFILE);
    Put32(drop, 43);
    Put32(drop, 2);
    const std::string path = "/home/me/a picture.png";
    Put32(drop, path.size());
    drop.insert(drop.end(), path.begin(), path.end());

    CRecording recording;
    std::string reason;
    const Bytes v1 = Join({Header({1}), Record('F', Payload(0, 0, 1, bare)), kEnd});
    ASSERT_TRUE(Answered(ReadRecording(v1.data(), v1.size(), &recording), &reason)) << reason;
    EXPECT_EQ(recording.version, 1u);
    ASSERT_EQ(recording.events.size(), 1u);
    EXPECT_EQ(recording.events[0].type, SDL_CONTROLLERBUTTONDOWN);
    EXPECT_EQ(recording.events[0].cbutton.which, 0);

    const Bytes v2 = Join({Header({2}), Record('F', Payload(0, 0, 2, Join({button, drop}))), kEnd});
    ASSERT_TRUE(Answered(ReadRecording(v2.data(), v2.size(), &recording), &reason)) << reason;
    EXPECT_EQ(recording.version, 2u);
    ASSERT_EQ(recording.events.size(), 2u);
    EXPECT_EQ(recording.events[0].cbutton.which, 7);
    EXPECT_EQ(recording.events[0].cbutton.button, SDL_CONTROLLER_BUTTON_X);
    EXPECT_EQ(recording.events[0].cbutton.state, SDL_PRESSED);
    EXPECT_EQ(recording.events[1].drop.windowID, 2u);
    ASSERT_NE(recording.events[1].drop.file, nullptr);
    EXPECT_EQ(std::string(recording.events[1].drop.file), path);
    // Moved, the events still point to their strings.
    CRecording moved = std::move(recording);
    EXPECT_EQ(std::string(moved.events[1].drop.file), path);

    // Version 1's bare button read as version 2 takes the readings' counts as its fields, and
    // the record is refused; a path longer than the payload left is refused.
    const Bytes bareAsV2 = Join({Header({2}), Record('F', Payload(0, 0, 1, bare)), kEnd});
    EXPECT_FALSE(Answered(ReadRecording(bareAsV2.data(), bareAsV2.size(), &recording), &reason));
    EXPECT_EQ(reason.rfind("record 1 ", 0), 0u) << reason;
    Bytes longPath = drop;
    longPath[12] = 0xFF;  // its length: far beyond the record
    const Bytes tooLong = Join({Header({2}), Record('F', Payload(0, 0, 1, longPath)), kEnd});
    EXPECT_FALSE(Answered(ReadRecording(tooLong.data(), tooLong.size(), &recording), &reason));
    EXPECT_NE(reason.find("event 1 runs past the end of its frame"), std::string::npos) << reason;

    // Version 3 adds the seeds after the readings, in the frames and the end record; a version-2
    // record holds none, and its events and readings are read as before.
    const Bytes v3 = Join({Header({3}), Record('F', WithSeeds(Payload(1, 1, 1, button), 2)),
                           Record('E', WithSeeds(Payload(0, 0, 0), 1))});
    ASSERT_TRUE(Answered(ReadRecording(v3.data(), v3.size(), &recording), &reason)) << reason;
    EXPECT_EQ(recording.version, 3u);
    ASSERT_EQ(recording.frames.size(), 1u);
    EXPECT_EQ(recording.events[0].cbutton.which, 7);
    EXPECT_EQ(recording.counters, std::vector<Uint64>({1000}));
    ASSERT_EQ(recording.frames[0].seeds, 2u);
    ASSERT_EQ(recording.tail.seeds, 1u);
    EXPECT_EQ(recording.seeds,
              std::vector<Uint64>({0xABCDEF0000000000u, 0xABCDEF0000000001u, 0xABCDEF0000000000u}));
    EXPECT_EQ(recording.tail.firstSeed, 2u);
    ASSERT_TRUE(Answered(ReadRecording(v2.data(), v2.size(), &recording), &reason)) << reason;
    EXPECT_TRUE(recording.seeds.empty());
    EXPECT_EQ(recording.frames[0].seeds, 0u);

    // Version 4 adds the answers after the seeds; a version-3 record holds none.
    const Bytes v4 =
        Join({Header({4}), Record('F', WithAnswers(WithSeeds(Payload(1, 1, 1, button), 2), 3, 1)),
              Record('E', WithAnswers(WithSeeds(Payload(0, 0, 0), 1), 1, 0))});
    ASSERT_TRUE(Answered(ReadRecording(v4.data(), v4.size(), &recording), &reason)) << reason;
    EXPECT_EQ(recording.version, 4u);
    EXPECT_EQ(recording.events[0].cbutton.which, 7);
    EXPECT_EQ(recording.seeds.size(), 3u);
    EXPECT_EQ(recording.frames[0].answers, 3u);
    EXPECT_EQ(recording.tail.firstAnswer, 3u);
    EXPECT_EQ(recording.answers, (std::vector<Uint8>{1, 0, 1, 0}));
    ASSERT_TRUE(Answered(ReadRecording(v3.data(), v3.size(), &recording), &reason)) << reason;
    EXPECT_TRUE(recording.answers.empty());
    EXPECT_EQ(recording.frames[0].answers, 0u);
    EXPECT_EQ(recording.seeds.size(), 3u);
}

// The recordings kept with the tests are of version 1, written before version 2: read whole,
// they stay readable (the golden tests replay them to their frames).
TEST(RecordingReader, TheVersionOneFixturesAreRead) {
    for (const char* name : {"edges.krec", "follow.krec", "input.krec"}) {
        CRecording recording;
        std::string reason;
        const std::string path = std::string(KESTROVA_TEST_DATA) + "/../recordings/" + name;
        ASSERT_TRUE(Answered(LoadRecording(path.c_str(), &recording), &reason))
            << name << ": " << reason;
        EXPECT_EQ(recording.version, 1u) << name;
        EXPECT_TRUE(recording.complete) << name;
        EXPECT_GT(recording.frames.size(), 0u) << name;
    }
}

TEST(RecordingReader, RefusesAFileItCannotOpenOrThatIsAFolder) {
    CRecording recording;
    std::string reason;
    EXPECT_FALSE(Answered(LoadRecording("/nonexistent/recording.krec", &recording), &reason));
    EXPECT_NE(reason.find("cannot open /nonexistent/recording.krec: No such file"),
              std::string::npos)
        << reason;
    EXPECT_FALSE(Answered(LoadRecording("/tmp", &recording), &reason));
    EXPECT_FALSE(reason.empty());
}

// Memory that runs out while a recording is read is a refusal with its reason, never the end
// of the program: a child process whose address space is held to a little more than it uses
// reads a file too large to hold, and a valid recording whose frame of a million 8-byte quit
// events becomes more events in memory than there is room for. AddressSanitizer reserves
// address space beyond any such limit: not under it.
TEST(RecordingReader, WantOfMemoryIsARefusal) {
    if (kAddressSanitizer) GTEST_SKIP() << "an address space limit does not work under ASan";
    constexpr Uint64 kEvents = 1000000;
    Bytes events;
    for (Uint64 i = 0; i < kEvents; ++i) Put32(events, SDL_QUIT), Put32(events, i);
    const Bytes bytes = Join(
        {Header(), Record('F', Payload(0, 0, kEvents, events)), Record('E', Payload(0, 0, 0))});
    const std::string valid = TempPath("a-million-events.krec"), huge = TempPath("huge.krec");
    WriteFile(valid, bytes);
    WriteFile(huge, {});
    ASSERT_EQ(truncate(huge.c_str(), off_t{512} << 20), 0);  // 512 MB, none of it on disk

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t room =
            static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (32 << 20);
        const rlimit limit{room, RLIM_INFINITY};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(10);
        CRecording recording;
        std::string reason;
        const auto refused = [&](bool read) {
            return !read && reason.rfind("out of memory: ", 0) == 0;
        };
        if (!refused(Answered(LoadRecording(huge.c_str(), &recording), &reason))) _exit(11);
        if (!refused(Answered(ReadRecording(bytes.data(), bytes.size(), &recording), &reason)))
            _exit(12);
        if (!recording.frames.empty() || !recording.events.empty()) _exit(13);
        if (!refused(Answered(LoadRecording(valid.c_str(), &recording), &reason))) _exit(14);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no limit; 11: the large file; 12: the events read; "
                                         "13: frames kept; 14: the events of the file";
    // With room, the same recording reads.
    CRecording recording;
    std::string reason;
    ASSERT_TRUE(Answered(LoadRecording(valid.c_str(), &recording), &reason)) << reason;
    ASSERT_EQ(recording.frames.size(), 1u);
    EXPECT_EQ(recording.frames[0].events, kEvents);
    EXPECT_TRUE(recording.complete);
}

}  // namespace
