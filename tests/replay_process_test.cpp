// The examples' --record, --replay, --frames and --save-frame, run as a user runs them: the real
// binaries against the real SDL on its headless drivers, through the interposer, which scripts
// the recorded run's events and clock and hashes every frame uploaded (SHIM_HASH_LOG).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <kestrova/app/recording.h>
#include <kestrova/image/image.h>

#include "process.h"

namespace {

struct Example {
    const char* name;
    const char* path;
    const char* events;  // the recorded run's events (SHIM_EVENTS)
    const char* usage;   // its own arguments' part of the usage line
};

const Example kExamples[] = {
    {"follow", FOLLOW_PATH,
     "motion:100:100;none;motion:200:150;motion:210:160;none;none;none;motion:500:400;none;quit",
     ""},
    {"edges", EDGES_PATH, "none;none;motion:1:1;none;none;none;quit", ""},
    {"input", INPUT_PATH,
     "keydown:79;none;none;none;keyup:79;button:1;none;buttonup:1;wheel:0:2;text:ab;none;keydown:"
     "43;none;"
     "text:zz;keydown:42;none;button:3;none;keydown:41",
     " [--mute-replay]"},
};

Environment Headless(const std::string& hashes) {
    return {{"LD_PRELOAD", SHIM_PATH}, {"SHIM_HASH_LOG", hashes}, {"SHIM_INSTANT_DELAY", "1"}};
}

// Records the example's scripted run; the frames' hashes in order.
std::vector<std::string> Record(const Example& example, const std::string& recording) {
    const std::string hashes = MakeTempDir() + "/record.hashes";
    Environment env = Headless(hashes);
    env.push_back({"SHIM_EVENTS", example.events});
    env.push_back({"SHIM_COUNTER", "1000:500"});
    const ProcessResult result = RunCommand(example.path, {"--record", recording}, env);
    EXPECT_TRUE(result.exited && result.status == 0) << example.name << ": " << result.errors;
    EXPECT_EQ(result.errors, "");
    return ReadLines(hashes);
}

// Replays it with another clock, which the replay must not read.
ProcessResult Replay(const Example& example, const std::string& recording,
                     std::vector<std::string>* hashes) {
    const std::string log = MakeTempDir() + "/replay.hashes";
    Environment env = Headless(log);
    env.push_back({"SHIM_COUNTER", "777777:3"});
    const ProcessResult result = RunCommand(example.path, {"--replay", recording}, env);
    *hashes = ReadLines(log);
    return result;
}

TEST(Replay, EveryExampleDrawsTheRecordedFramesBitForBit) {
    for (const Example& example : kExamples) {
        const std::string recording = MakeTempDir() + "/run.krec";
        const std::vector<std::string> recorded = Record(example, recording);
        EXPECT_GE(recorded.size(), 5u) << example.name;
        std::vector<std::string> replayed;
        const ProcessResult result = Replay(example, recording, &replayed);
        EXPECT_TRUE(result.exited && result.status == 0) << example.name << ": " << result.errors;
        EXPECT_EQ(result.errors, "") << example.name;
        EXPECT_EQ(replayed, recorded) << example.name;
        // Not a still picture: the frames change.
        EXPECT_NE(recorded.front(), recorded.back()) << example.name;
    }
}

TEST(Replay, ARecordingCutShortReplaysItsWholeFramesThenSaysSo) {
    const Example& follow = kExamples[0];
    const std::string folder = MakeTempDir();
    const std::string recording = folder + "/run.krec";
    const std::vector<std::string> recorded = Record(follow, recording);
    // Cut in the middle of the file, as a crash would.
    std::ifstream in(recording, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const std::string cut = folder + "/cut.krec";
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::vector<std::string> replayed;
    const ProcessResult result = Replay(follow, cut, &replayed);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    const std::string prefix =
        std::string(FOLLOW_PATH) + ": the recording " + cut + " was cut short: its ";
    ASSERT_EQ(result.errors.rfind(prefix, 0), 0u) << result.errors;
    const int frames = std::stoi(result.errors.substr(prefix.size()));
    EXPECT_NE(result.errors.find(" whole frames were replayed\n"), std::string::npos);
    EXPECT_GE(frames, 1);
    EXPECT_LT(static_cast<size_t>(frames), recorded.size());
    ASSERT_EQ(replayed.size(), static_cast<size_t>(frames));
    EXPECT_TRUE(std::equal(replayed.begin(), replayed.end(), recorded.begin()));
}

TEST(Replay, AFileTheReaderRefusesIsReportedBeforeAnyWindowOpens) {
    const std::string folder = MakeTempDir();
    const std::string bad = folder + "/notes.txt";
    std::ofstream(bad) << "not a recording at all\n";
    for (const Example& example : kExamples) {
        const std::string log = folder + "/" + example.name + ".log";
        const ProcessResult result = RunCommand(example.path, {"--replay", bad},
                                                {{"LD_PRELOAD", SHIM_PATH}, {"SHIM_LOG", log}});
        ASSERT_TRUE(result.exited) << example.name;
        EXPECT_EQ(result.status, 2) << example.name;
        EXPECT_EQ(result.errors, std::string(example.path) + ": cannot replay " + bad +
                                     ": not a Kestrova recording: its signature is missing\n");
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(CountCalls(ReadLines(log), "SDL_Init"), 0) << example.name;
    }
    const ProcessResult missing =
        RunCommand(FOLLOW_PATH, {"--record", folder + "/no/such/folder.krec"}, {});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(
        missing.errors.find(": cannot record to " + folder + "/no/such/folder.krec: cannot create"),
        std::string::npos)
        << missing.errors;
}

TEST(Replay, UnknownOrIncompleteArgumentsGetTheUsageLine) {
    const std::vector<std::vector<std::string>> table = {
        {"--bogus"},
        {"extra"},
        {"--record"},
        {"--replay"},
        {"--save-frame"},
        {"--frames"},
        {"--frames", "0"},
        {"--frames", "-3"},
        {"--frames", "12x"},
        {"--frames", "2147483648"},
        {"--frames", " 5"},
        {"--record", ""},
        {"--record", "a.krec", "--record", "b.krec"},
        {"--frames", "5", "--frames", "6"},
        {"--replay", "a.krec", "--frames"},
    };
    for (const Example& example : kExamples) {
        for (const std::vector<std::string>& args : table) {
            const ProcessResult result = RunCommand(example.path, args, {});
            std::string shown;
            for (const std::string& arg : args) shown += " '" + arg + "'";
            ASSERT_TRUE(result.exited) << example.name << shown;
            EXPECT_EQ(result.status, 2) << example.name << shown;
            EXPECT_EQ(result.errors,
                      "usage: " + std::string(example.path) +
                          " [--record FILE] [--replay FILE] [--frames N] [--save-frame PATH] "
                          "[--help]" +
                          example.usage + "\n")
                << example.name << shown;
        }
    }
}

TEST(Replay, FramesEndsTheRunAndSaveFrameWritesItsLastFrame) {
    const Example& follow = kExamples[0];
    const std::string folder = MakeTempDir();
    const std::string recording = folder + "/run.krec";
    const std::vector<std::string> recorded = Record(follow, recording);
    const std::string hashes = folder + "/frames.hashes";
    const std::string png = folder + "/frame.png";
    const ProcessResult result =
        RunCommand(FOLLOW_PATH, {"--frames", "3", "--replay", recording, "--save-frame", png},
                   Headless(hashes));
    EXPECT_TRUE(result.exited && result.status == 0) << result.errors;
    const std::vector<std::string> replayed = ReadLines(hashes);
    ASSERT_EQ(replayed.size(), 3u);
    EXPECT_TRUE(std::equal(replayed.begin(), replayed.end(), recorded.begin()));
    EXPECT_TRUE(std::ifstream(png).good());
    // A frame that cannot be saved: the reason, and status 1.
    const ProcessResult unsaved =
        RunCommand(FOLLOW_PATH, {"--frames", "1", "--save-frame", folder + "/no/such/frame.png"},
                   Headless(hashes));
    EXPECT_EQ(unsaved.status, 1);
    EXPECT_NE(unsaved.errors.find(": cannot save the frame to " + folder + "/no/such/frame.png: "),
              std::string::npos)
        << unsaved.errors;
}

// A game controller reaches the input example through a recording: while a pad is connected it
// shows at the bottom right (its A button lit while held, the stick's dot at the right end of
// its travel) and its stick moves the square; without one that corner stays background.
TEST(Replay, TheInputExampleShowsAConnectedPad) {
    const std::string folder = MakeTempDir();
    for (const bool withPad : {false, true}) {
        const std::string recording = folder + (withPad ? "/pad.krec" : "/no-pad.krec");
        CRecordingWriter writer;
        ASSERT_TRUE(writer.Open(recording.c_str(), 1000000, 0)) << writer.Error();
        if (withPad) {
            SDL_Event e{};
            e.type = SDL_CONTROLLERDEVICEADDED, e.cdevice.which = 5;
            writer.AddEvent(e);
            e = SDL_Event{};
            e.type = SDL_CONTROLLERBUTTONDOWN, e.cbutton.which = 5,
            e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
            e.cbutton.state = SDL_PRESSED;
            writer.AddEvent(e);
            e = SDL_Event{};
            e.type = SDL_CONTROLLERAXISMOTION, e.caxis.which = 5,
            e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
            e.caxis.value = 32767;
            writer.AddEvent(e);
        }
        ASSERT_TRUE(writer.EndFrame() && writer.EndFrame() && writer.Close()) << writer.Error();
        const std::string png = folder + (withPad ? "/pad.png" : "/no-pad.png");
        const ProcessResult result = RunCommand(
            INPUT_PATH, {"--replay", recording, "--save-frame", png}, Headless(folder + "/hashes"));
        ASSERT_TRUE(result.exited && result.status == 0) << result.errors;
        CImage frame;
        ASSERT_TRUE(frame.Load(png.c_str())) << frame.Error();
        const CColor background(0, 0, 0, 255), lit(255, 200, 0, 255), dot(255, 255, 255, 255);
        // The pad's box (520, 400, 110 × 70): its A button's square and the stick's dot.
        EXPECT_EQ(frame.GetPixel(600, 447) == lit, withPad);
        EXPECT_EQ(frame.GetPixel(570, 435) == dot, withPad);
        EXPECT_EQ(frame.GetPixel(520, 400) == background, !withPad);
        // The square, 40 from its centre, moved right by the stick in the frame after the pad came.
        EXPECT_EQ(frame.GetPixel(320 + 42, 240 - 40) != background, withPad);
        frame.Destroy();
    }
}

}  // namespace

// The input example's clicks replayed through SDL's disk audio driver, without the interposer
// (its instant pauses would let the driver write silence without end): heard as the recorded
// run made them, or not at all with --mute-replay. The program writes nothing on standard
// error either way.
TEST(Replay, TheInputExamplesClicksAreHeardUnlessTheReplayIsMuted) {
    const Example& input = kExamples[2];
    const std::string folder = MakeTempDir();
    const std::string recording = folder + "/run.krec";
    Record(input, recording);
    for (const bool muted : {false, true}) {
        SCOPED_TRACE(muted ? "muted" : "heard");
        const std::string heard = folder + (muted ? "/muted.raw" : "/heard.raw");
        std::vector<std::string> args = {"--replay", recording};
        if (muted) args.push_back("--mute-replay");
        const ProcessResult result = RunCommand(INPUT_PATH, args,
                                                {{"SDL_VIDEODRIVER", "dummy"},
                                                 {"SDL_RENDER_DRIVER", "software"},
                                                 {"SDL_AUDIODRIVER", "disk"},
                                                 {"SDL_DISKAUDIOFILE", heard}});
        EXPECT_TRUE(result.exited && result.status == 0) << result.errors;
        EXPECT_EQ(result.errors, "");
        std::ifstream in(heard, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_GT(bytes.size(), 1000u);  // the driver ran for the whole replay
        const size_t sounding =
            bytes.size() - static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\0'));
        if (muted)
            EXPECT_EQ(sounding, 0u);
        else
            EXPECT_GT(sounding, 100u);
    }
}
