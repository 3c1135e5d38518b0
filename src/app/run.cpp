/*
 * Handles the toolkit's command-line arguments and the end of a run. Start takes its own options
 * out of argv, leaves the rest to the program, and then starts replay or recording through
 * gSystem. Running is the loop condition, and Finish saves the last frame, closes the recording
 * and turns failures into an exit status. Refuse is the way out when the program rejects its own
 * arguments after Start.
 */
#include <kestrova/app/run.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include <kestrova/app/system.h>
#include <kestrova/platform/sdl.h>
#include <kestrova/raster/screen.h>

// With no destructor to run, gRun stays usable while other static objects are destroyed at exit.
static_assert(std::is_trivially_destructible_v<CRun>);

CRun gRun;

namespace {

// A whole decimal number from 1 to 2^31 − 1; 0 for anything else.
long long FrameCount(const char* text) {
    // strtoll would accept leading spaces and a sign, so \" 5\" and \"+5\" are refused here first.
    if (!text || *text < '0' || *text > '9') return 0;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    // errno catches values too large for long long, and the end check catches trailing text such
    // as \"10x\".
    if (errno != 0 || *end != '\0' || value < 1 || value > 2147483647) return 0;
    return value;
}

constexpr const char kToolkitUsage[] =
    "[--record FILE] [--replay FILE] [--frames N] [--save-frame PATH] [--help]";

constexpr const char kToolkitHelp[] =
    "  --record FILE      record the run's input to FILE\n"
    "  --replay FILE      take the run's input from the recording FILE; the run ends with it\n"
    "  --frames N         end the run after N frames (1 to 2147483647)\n"
    "  --save-frame PATH  write the last frame of the run to PATH as PNG\n"
    "  --help             print this help and end\n"
    "  --                 end the toolkit's arguments: what follows is the program's\n";

}  // namespace

void CRun::SetHelp(const char* usage, const char* help) {
    // Null becomes an empty string, so a non-null ownUsage shows that SetHelp was called; Start
    // relies on this to accept leftover arguments.
    ownUsage = usage ? usage : "";
    ownHelp = help ? help : "";
}

void CRun::WriteUsage(std::FILE* to) const {
    std::fprintf(to, "usage: %s %s%s%s\n", program, kToolkitUsage, ownUsage && *ownUsage ? " " : "",
                 ownUsage ? ownUsage : "");
}

bool CRun::Start(int& argc, char* argv[]) {
    // What SetHelp gave is kept; everything else starts afresh.
    const char* const usage = ownUsage;
    const char* const help = ownHelp;
    *this = CRun{};
    ownUsage = usage;
    ownHelp = help;
    if (argc > 0 && argv[0]) program = argv[0];
    bool ok = true, helpAsked = false, ended = false;
    int kept = argc > 0 ? 1 : 0;  // argv[1 … kept − 1]: the program's arguments so far
    // Compacts argv in place: kept never passes i, so no unread argument is overwritten. For
    // example, \"prog --frames 10 a -- --help\" leaves \"prog a --help\" and argc 3. After an
    // error the remaining arguments are copied unparsed.
    for (int i = 1; i < argc; ++i) {
        char* const name = argv[i];
        if (ended || !ok) {
            argv[kept++] = name;
            continue;
        }
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        const char** into = nullptr;
        if (std::strcmp(name, "--record") == 0)
            into = &recordPath;
        else if (std::strcmp(name, "--replay") == 0)
            into = &replayPath;
        else if (std::strcmp(name, "--save-frame") == 0)
            into = &savePath;
        if (into) {
            // A missing or empty value fails, and so does giving the option twice. The value may
            // look like an option: \"--record --help\" names a file \"--help\".
            ok = value && *value && !*into;
            if (ok) *into = value;
            ++i;
        } else if (std::strcmp(name, "--frames") == 0) {
            // Zero means no limit, so it serves both to detect a repeated option and to signal a
            // bad number.
            ok = frames == 0 && (frames = FrameCount(value)) != 0;
            ++i;
        } else if (std::strcmp(name, "--help") == 0) {
            helpAsked = true;
        } else if (std::strcmp(name, "--") == 0) {
            ended = true;
        } else {
            argv[kept++] = name;
        }
    }
    if (argc > 0) {
        argc = kept;
        argv[kept] = nullptr;
    }
    // Comes before replay and recording start, so asking for help opens neither file. Help seen
    // before a bad argument still wins; after one it is not parsed.
    if (helpAsked) {
        WriteUsage(stdout);
        std::fputs(ownHelp, stdout);
        std::fputs(kToolkitHelp, stdout);
        std::fflush(stdout);
        std::exit(0);
    }
    // Without SetHelp, the program is taken to have no arguments of its own, so any leftover is an
    // error.
    if (!ok || (!ownUsage && argc > 1)) {
        WriteUsage(stderr);
        return false;
    }
    if (replayPath && !gSystem.StartReplay(replayPath)) {
        std::fprintf(stderr, "%s: cannot replay %s: %s\n", program, replayPath, gSystem.Error());
        return false;
    }
    if (recordPath && !gSystem.StartRecording(recordPath)) {
        std::fprintf(stderr, "%s: cannot record to %s: %s\n", program, recordPath, gSystem.Error());
        return false;
    }
    return true;
}

int CRun::Refuse() {
    // The refused run's recording is abandoned, not finished as in Finish.
    if (gSystem.Recording()) gSystem.AbandonRecording();
    if (gSystem.Replaying()) gSystem.StopReplay();
    WriteUsage(stderr);
    return kRefusedStatus;
}

// Frames are counted by poll calls: with a limit of 3 this holds at counts 0 to 2 and turns false
// at 3.
bool CRun::Running() const {
    return !gSystem.QuitRequested() && !gSystem.ReplayEnded() &&
           (frames == 0 || gSystem.PollCalls() < static_cast<Uint64>(frames));
}

int CRun::Finish() {
    int status = 0;
    // A failure here only sets the status, so the recording is still closed below.
    if (savePath && !gScreen.SavePNG(savePath)) {
        std::fprintf(stderr, "%s: cannot save the frame to %s: %s\n", program, savePath,
                     gScreen.Error());
        status = kFailedStatus;
    }
    if (recordPath && !gSystem.StopRecording()) {
        std::fprintf(stderr, "%s: the recording %s is not whole: %s\n", program, recordPath,
                     gSystem.Error());
        status = kFailedStatus;
    }
    // Reported only if every whole frame was replayed; a run that ended sooner, say through
    // --frames, did not reach the cut.
    if (replayPath && gSystem.ReplayCutShort() &&
        gSystem.ReplayedFrames() == gSystem.ReplayFrames()) {
        std::fprintf(stderr,
                     "%s: the recording %s was cut short: its %llu whole frames were replayed\n",
                     program, replayPath, static_cast<unsigned long long>(gSystem.ReplayFrames()));
        status = kFailedStatus;
    }
    return status;
}
