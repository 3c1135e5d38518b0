/*
 * Checks a frame of pixels against a stored PNG and reports the outcome as a CGoldenResult. Both
 * public functions end in Compare: one passes on pixels the caller holds, the other first runs a
 * program as a child process that replays a recording and saves a frame, then loads that frame.
 * Compare either writes the golden frame or compares with it; a failed comparison leaves the
 * actual frame, and where sizes agree a difference picture, beside the golden one. Those paths
 * derive from the golden path through Beside, so the replay's output and the kept frame are the
 * same file.
 */
#include <kestrova/testing/golden.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <kestrova/app/recording.h>
#include <kestrova/image/image.h>
#include <kestrova/raster/save.h>

// POSIX leaves it to the program to declare this variable; Run copies the environment from it.
extern char** environ;

namespace {

// The failure message calls this colour magenta, so the two must change together.
constexpr CColor kDifferent{255, 0, 255, 255};

// An explicit mode wins over the environment. With kFromEnvironment only the exact value "1"
// updates: unset, "0" or "true" all compare.
bool Updating(CGoldenMode mode) {
    if (mode == CGoldenMode::kFromEnvironment) {
        const char* setting = std::getenv("KESTROVA_UPDATE_GOLDEN");
        return setting && std::strcmp(setting, "1") == 0;
    }
    return mode == CGoldenMode::kUpdate;
}

// "name.png" → "name<suffix>"; a path without ".png" gets the suffix added.
std::string Beside(const std::string& golden, const char* suffix) {
    // The length test comes first because size() − 4 would wrap for a shorter path and compare
    // would throw. With ".diff.png", "shots/menu.png" gives "shots/menu.diff.png" and "menu" gives
    // "menu.diff.png".
    const size_t dot = golden.size() >= 4 && golden.compare(golden.size() - 4, 4, ".png") == 0
                           ? golden.size() - 4
                           : golden.size();
    return golden.substr(0, dot) + suffix;
}

std::string Hex(CColor color) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(color.Word()));
    return text;
}

// A PNG (or any image CImage reads) as ARGB8888 colours; false with the reason.
bool LoadImage(const std::string& path, std::vector<CColor>* pixels, int* width, int* height,
               std::string* why) {
    CImage image;
    if (!image.Load(path.c_str())) {
        *why = image.Error();
        return false;
    }
    *width = image.width;
    *height = image.height;
    // The pixels are copied out before Destroy gives up the image; the product is formed in size_t
    // so that it cannot overflow an int.
    pixels->assign(image.pixels, image.pixels + static_cast<size_t>(image.width) *
                                                    static_cast<size_t>(image.height));
    image.Destroy();
    return true;
}

// Called once a frame matches or becomes the golden one, so that pictures of an earlier failure
// don't linger. After a replay this also deletes the frame the program just saved. Files that
// don't exist are no error here.
void RemoveStale(const std::string& golden) {
    std::remove(Beside(golden, ".actual.png").c_str());
    std::remove(Beside(golden, ".diff.png").c_str());
}

// Writes the actual frame beside the golden one (unless it is there already) and adds its
// name to the result.
void KeepActual(const CColor* pixels, int width, int height, const std::string& golden,
                bool written, CGoldenResult* result) {
    const std::string path = Beside(golden, ".actual.png");
    const CResult saved = written ? CResult::Ok() : SavePNG(pixels, width, height, path.c_str());
    if (saved) {
        result->actualPath = path;
        result->message += "; the frame is in " + path;
    } else {
        result->message += std::string("; the frame could not be written: ") + saved.Error();
    }
}

// Expects width × height pixels, row after row. The order matters: updating comes before the
// golden frame is read, so that a missing one can be created, and the sizes must agree before one
// index can serve both frames.
CGoldenResult Compare(const CColor* pixels, int width, int height, const std::string& golden,
                      CGoldenMode mode, bool actualWritten) {
    CGoldenResult result;
    if (Updating(mode)) {
        const CResult saved = SavePNG(pixels, width, height, golden.c_str());
        result.passed = static_cast<bool>(saved);
        result.message = result.passed
                             ? "wrote the golden frame " + golden
                             : "cannot write the golden frame " + golden + ": " + saved.Error();
        if (result.passed) RemoveStale(golden);
        return result;
    }
    std::vector<CColor> expected;
    int goldenWidth = 0, goldenHeight = 0;
    std::string why;
    if (!LoadImage(golden, &expected, &goldenWidth, &goldenHeight, &why)) {
        // With nothing to compare against, every pixel of the frame counts as differing; widening
        // before the product keeps it from overflowing an int.
        result.differing = static_cast<long long>(width) * height;
        result.message = "cannot read the golden frame " + golden + ": " + why +
                         " (KESTROVA_UPDATE_GOLDEN=1 writes it)";
        KeepActual(pixels, width, height, golden, actualWritten, &result);
        return result;
    }
    if (goldenWidth != width || goldenHeight != height) {
        result.differing = static_cast<long long>(width) * height;
        result.message = "the frame is " + std::to_string(width) + " x " + std::to_string(height) +
                         ", the golden frame " + golden + " " + std::to_string(goldenWidth) +
                         " x " + std::to_string(goldenHeight);
        KeepActual(pixels, width, height, golden, actualWritten, &result);
        return result;
    }
    std::string listed;
    std::vector<CColor> diff(expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const CColor want = expected[i];
        if (pixels[i] == want) {
            // Matching pixels stay visible at a quarter of their brightness, 200 becoming 50, so
            // that the differing ones stand out.
            diff[i] = CColor(want.r / 4, want.g / 4, want.b / 4, 255);
            continue;
        }
        diff[i] = kDifferent;
        // Rows follow one another without gaps: at width 320, index 643 is x = 3, y = 2.
        const int x = static_cast<int>(i % static_cast<size_t>(width));
        const int y = static_cast<int>(i / static_cast<size_t>(width));
        // Has to run before the count is raised below; it records the first difference in row
        // order.
        if (result.differing == 0) result.firstX = x, result.firstY = y;
        // Only the listing is capped; the count goes on to the last pixel.
        if (result.differing < kGoldenListed)
            listed += "\n  (" + std::to_string(x) + ", " + std::to_string(y) + "): expected " +
                      Hex(want) + ", actual " + Hex(pixels[i]);
        ++result.differing;
    }
    if (result.differing == 0) {
        result.passed = true;
        result.message = "the frame matches " + golden;
        RemoveStale(golden);
        return result;
    }
    result.message = "the frame differs from " + golden + " in " +
                     std::to_string(result.differing) + " of " + std::to_string(expected.size()) +
                     " pixels";
    KeepActual(pixels, width, height, golden, actualWritten, &result);
    const std::string diffPath = Beside(golden, ".diff.png");
    // If the difference picture can't be saved, the message just leaves it out and the counts are
    // still reported.
    if (SavePNG(diff.data(), width, height, diffPath.c_str())) {
        result.diffPath = diffPath;
        result.message += ", the differences in " + diffPath + " (magenta)";
    }
    result.message += "; the first:" + listed;
    return result;
}

// Runs the program with its arguments and SDL's headless drivers, its output going to
// `output`; its exit status, or −1 when it could not be run or did not exit.
int Run(const char* program, const std::vector<std::string>& args, const std::string& output) {
    std::vector<std::string> env;
    // Headless whatever the caller's environment says: SDL's driver settings are replaced.
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "SDL_VIDEODRIVER=", 16) != 0 &&
            std::strncmp(*entry, "SDL_RENDER_DRIVER=", 18) != 0)
            env.emplace_back(*entry);
    env.emplace_back("SDL_VIDEODRIVER=dummy");
    env.emplace_back("SDL_RENDER_DRIVER=software");
    // Pointers are taken only once env is complete: growing it could move the strings and leave
    // earlier pointers dangling.
    std::vector<char*> envp, argv;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    // argv takes writable char pointers, hence the copies, which must live until posix_spawn
    // returns.
    std::string name = program;
    std::vector<std::string> copies = args;
    argv.push_back(name.data());
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // The actions run in order, so stderr joins the file stdout was just opened on, and both share
    // one write position.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number instead of setting errno.
    if (spawned != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;  // the child is not ours to wait for
    // A child ended by a signal has no exit status and gives −1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

CGoldenResult CompareWithGolden(const CColor* pixels, int width, int height, const char* goldenPath,
                                CGoldenMode mode) {
    if (!pixels || width < 1 || height < 1) {
        CGoldenResult result;
        result.message = "no frame to compare (no pixels, or a size below 1 x 1)";
        return result;
    }
    return Compare(pixels, width, height, goldenPath, mode, false);
}

CGoldenResult CheckReplay(const char* program, const char* recording, int frames,
                          const char* goldenPath, CGoldenMode mode) {
    // A frame beyond the recording's last would be its last frame again, and a check of it
    // would pass for a frame never drawn. A recording the reader refuses is left to the program,
    // which says why.
    Uint64 recorded = 0;
    // With 120 frames recorded, 120 is accepted and 121 refused, before any file is touched.
    if (RecordingFrames(recording, &recorded) &&
        (frames < 0 || static_cast<Uint64>(frames) > recorded)) {
        CGoldenResult result;
        result.message = std::string("the recording ") + recording + " has " +
                         std::to_string(recorded) + " frames: frame " + std::to_string(frames) +
                         " cannot be replayed";
        return result;
    }
    const std::string golden = goldenPath;
    const std::string actual = Beside(golden, ".actual.png");
    // What the program writes goes to a fresh file in the temporary folder.
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkstemp replaces the X's in place, so output holds the real
    // name afterwards.
    std::string output = std::string(base && *base ? base : "/tmp") + "/kestrova-replay-XXXXXX";
    const int made = mkstemp(output.data());
    // Only the name is needed, as the child opens the file itself.
    if (made >= 0) close(made);
    // A frame left by an earlier run must go, or a program that exits with 0 without saving one
    // would be judged by the old picture.
    std::remove(actual.c_str());
    const int status =
        Run(program,
            {"--replay", recording, "--frames", std::to_string(frames), "--save-frame", actual},
            output);
    const std::string said = ReadAll(output);
    std::remove(output.c_str());
    std::vector<CColor> pixels;
    int width = 0, height = 0;
    std::string why;
    CGoldenResult result;
    if (status != 0) {
        result.message =
            std::string(program) + " --replay " + recording + " ended with " +
            (status < 0 ? std::string("no exit status") : "status " + std::to_string(status)) +
            (said.empty() ? "" : "; it wrote:\n" + said);
        return result;
    }
    if (!LoadImage(actual, &pixels, &width, &height, &why)) {
        result.message = std::string(program) + " saved no frame to " + actual + ": " + why;
        return result;
    }
    // true because the program already saved this frame at the .actual.png path, so a failure need
    // not write it again.
    return Compare(pixels.data(), width, height, golden, mode, true);
}
