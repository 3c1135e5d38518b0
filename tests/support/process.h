#pragma once

#include <signal.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

// What a finished child process left behind.
struct ProcessResult {
    bool exited = false;  // ended through exit or a return from main
    int status = -1;      // its exit status, when exited
    int signal = 0;       // the signal that ended it, when it did not exit
    std::string output;   // everything it wrote on standard output
    std::string errors;   // everything it wrote on standard error (RunCommand only)
};

using Environment = std::vector<std::pair<std::string, std::string>>;

// Runs program with no arguments and no standard input, in the current environment plus env,
// and waits for it. A program still running after timeoutSeconds is killed (signal 9).
// onStart, if given, is called with the child's pid once it runs.
ProcessResult RunProcess(const std::string& program, const Environment& env,
                         double timeoutSeconds = 20,
                         void (*onStart)(int pid, void* context) = nullptr,
                         void* context = nullptr);

// The same with arguments after the program's name; standard error is kept apart in `errors`.
ProcessResult RunCommand(const std::string& program, const std::vector<std::string>& args,
                         const Environment& env, double timeoutSeconds = 20,
                         void (*onStart)(int pid, void* context) = nullptr,
                         void* context = nullptr);

// Kills the child at the end of the scope unless `closed` says the checks got as far as asking
// it to close, so that a failed check never waits for the run's timeout.
struct KillUnlessClosed {
    pid_t pid;
    const bool& closed;
    ~KillUnlessClosed() {
        if (!closed) kill(pid, SIGKILL);
    }
};

// Seconds on a clock that only moves forwards.
double MonotonicSeconds();

// Polls condition every 10 ms: true as soon as it holds, false once `seconds` have passed.
template <typename Condition>
bool WaitFor(Condition condition, double seconds) {
    for (const double deadline = MonotonicSeconds() + seconds; !condition(); usleep(10000))
        if (MonotonicSeconds() > deadline) return false;
    return true;
}

// A fresh empty folder under the system's temporary folder.
std::string MakeTempDir();

// The lines of a text file; none when it does not exist.
std::vector<std::string> ReadLines(const std::string& path);

// How many lines of an interposer log (SHIM_LOG) are calls starting with prefix.
int CountCalls(const std::vector<std::string>& log, const std::string& prefix);
// The frames a shim log shows presented, by either road: SDL_RenderPresent calls and
// SDL_UpdateWindowSurfaceRects calls.
int CountFrames(const std::vector<std::string>& log);
