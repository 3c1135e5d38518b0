// A program's own arguments beside the toolkit's, --help, a program's refusal, random numbers that
// a replay draws again, and a start that fails with --record: real programs run headless.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "process.h"
#include "sanitizer.h"

namespace {

const std::string kApp = ARGUMENTS_APP_PATH;

// The "arg …" lines the program printed: the arguments gRun left it.
std::vector<std::string> LeftArguments(const std::string& output) {
    std::vector<std::string> left;
    for (size_t at = 0; (at = output.find("arg ", at)) != std::string::npos;) {
        if (at > 0 && output[at - 1] != '\n') {
            ++at;
            continue;
        }
        const size_t end = output.find('\n', at);
        left.push_back(output.substr(at + 4, end - at - 4));
        at = end;
    }
    return left;
}

// Its "draw …" lines: the numbers it drew, one a frame.
std::vector<std::string> Draws(const std::string& output) {
    std::vector<std::string> draws;
    for (size_t at = 0; (at = output.find("\ndraw ", at)) != std::string::npos; ++at)
        draws.push_back(output.substr(at + 6, output.find('\n', at + 1) - at - 6));
    return draws;
}

bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

TEST(Run, TheToolkitTakesItsArgumentsAndLeavesTheRestToTheProgramInOrder) {
    const std::string folder = MakeTempDir();
    const std::string recording = folder + "/run.krec";
    struct Row {
        std::vector<std::string> args;
        std::vector<std::string> left;
    } const table[] = {
        {{"--frames", "1"}, {}},
        {{"one", "--frames", "1", "two"}, {"one", "two"}},
        {{"--shout", "--record", recording, "-v", "--frames", "2", "--level=3"},
         {"--shout", "-v", "--level=3"}},
        // After "--" everything is the program's, the toolkit's names and "--help" included.
        {{"--frames", "1", "--", "--frames", "9", "--help", "--"},
         {"--frames", "9", "--help", "--"}},
        {{"--frames", "1", "--"}, {}},
    };
    for (const Row& row : table) {
        std::string shown;
        for (const std::string& arg : row.args) shown += " " + arg;
        const ProcessResult result = RunCommand(kApp, row.args, {});
        ASSERT_TRUE(result.exited && result.status == 0) << shown << ": " << result.errors;
        EXPECT_EQ(result.errors, "") << shown;
        EXPECT_EQ(LeftArguments(result.output), row.left) << shown;
        EXPECT_NE(result.output.find("argc " + std::to_string(row.left.size() + 1) + "\n"),
                  std::string::npos)
            << shown << ": " << result.output;
    }
    EXPECT_TRUE(Exists(recording));  // --record among the program's arguments was taken
}

TEST(Run, HelpPrintsTheUsageAndBothHelpsAndEndsWithStatusZero) {
    const std::string folder = MakeTempDir();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"},
          {"--record", folder + "/not-made.krec", "word", "--help", "--frames", "0"}}) {
        const ProcessResult result = RunCommand(kApp, args, {});
        ASSERT_TRUE(result.exited);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.errors, "");
        EXPECT_EQ(result.output.rfind("usage: " + kApp +
                                          " [--record FILE] [--replay FILE] [--frames N] "
                                          "[--save-frame PATH] [--help] [--shout] [WORD ...]\n"
                                          "  --shout            say the words louder\n"
                                          "  --record FILE      record the run's input to FILE\n",
                                      0),
                  0u)
            << result.output;
        EXPECT_NE(result.output.find("  --help             print this help and end\n"),
                  std::string::npos);
        EXPECT_EQ(result.output.find("argc"), std::string::npos) << "the program went on";
    }
    EXPECT_FALSE(Exists(folder + "/not-made.krec"));
    // A program with no help of its own prints the toolkit's.
    const ProcessResult follow = RunCommand(FOLLOW_PATH, {"--help"}, {});
    EXPECT_EQ(follow.status, 0);
    EXPECT_EQ(follow.output.rfind(std::string("usage: ") + FOLLOW_PATH +
                                      " [--record FILE] [--replay FILE] [--frames N] "
                                      "[--save-frame PATH] [--help]\n  --record FILE",
                                  0),
              0u)
        << follow.output;
}

TEST(Run, WrongArgumentsGetTheUsageLineWithTheProgramsPartAndLeaveNoRecording) {
    const std::string folder = MakeTempDir();
    const std::string recording = folder + "/refused.krec";
    const std::string usage = "usage: " + kApp +
                              " [--record FILE] [--replay FILE] [--frames N] [--save-frame PATH] "
                              "[--help] [--shout] [WORD ...]\n";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--record", recording, "--bad"},
          {"--frames", "0", "--record", recording},
          {"word", "--frames"}}) {
        std::string shown;
        for (const std::string& arg : args) shown += " " + arg;
        const ProcessResult result = RunCommand(kApp, args, {});
        ASSERT_TRUE(result.exited) << shown;
        EXPECT_EQ(result.status, 2) << shown;
        EXPECT_EQ(result.errors, usage) << shown;
        EXPECT_FALSE(Exists(recording)) << shown;
    }
}

// Seeded through the input, the numbers differ from one live run to the next, and a replay
// draws the recorded run's again, frame by frame.
TEST(Run, ARandomSequenceSeededFromTheInputReplays) {
    const std::string folder = MakeTempDir();
    const std::string recording = folder + "/random.krec";
    const ProcessResult recorded = RunCommand(kApp, {"--record", recording, "--frames", "6"}, {});
    ASSERT_TRUE(recorded.exited && recorded.status == 0) << recorded.errors;
    const ProcessResult other = RunCommand(kApp, {"--frames", "6"}, {});
    ASSERT_TRUE(other.exited && other.status == 0) << other.errors;
    const ProcessResult replayed = RunCommand(kApp, {"--replay", recording}, {});
    ASSERT_TRUE(replayed.exited && replayed.status == 0) << replayed.errors;
    ASSERT_EQ(Draws(recorded.output).size(), 6u) << recorded.output;
    EXPECT_NE(Draws(other.output), Draws(recorded.output));
    EXPECT_EQ(Draws(replayed.output), Draws(recorded.output));
}

// No display to open: the line names the display that could not be opened, and the recording
// the run had begun leaves no file behind.
TEST(Run, AStartWithoutADisplayNamesItAndLeavesNoRecording) {
    if (Exists("/tmp/.X11-unix/X99")) GTEST_SKIP() << "an X server runs on :99";
    ChangedVariables variables{"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    variables.Set("DISPLAY", ":99");
    // The offscreen driver SDL falls back to keeps allocations to the end of the process.
    if (kAddressSanitizer) variables.Set("ASAN_OPTIONS", "detect_leaks=0");
    const std::string recording = MakeTempDir() + "/never.krec";
    const ProcessResult result = RunCommand(FOLLOW_PATH, {"--record", recording}, {});
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output.rfind("Error in CSDL::Init : no display found: cannot open the X "
                                  "display :99 (SDL could open only its offscreen driver",
                                  0),
              0u)
        << result.output;
    EXPECT_FALSE(Exists(recording));
    // Both kinds named.
    variables.Set("WAYLAND_DISPLAY", "wayland-99");
    const ProcessResult both = RunCommand(FOLLOW_PATH, {}, {});
    EXPECT_NE(both.output.find(
                  "cannot open the X display :99 nor the Wayland display wayland-99 (SDL could"),
              std::string::npos)
        << both.output;
}

}  // namespace
