/*
 * Runs a program as a child process, collects what it writes through pipes until they close or a
 * deadline passes, and turns its wait status into a result. RunProcess and RunCommand both go
 * through Run, which forks, execs, polls and reaps in that order. The remaining helpers give tests
 * temporary folders and split files or captured text into lines, which the counting functions then
 * search by prefix.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

double MonotonicSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

namespace {

// Null args means that only standard output is captured and standard error stays the caller's;
// otherwise, even with an empty list, both are piped. A failed pipe returns the result as it was
// constructed.
ProcessResult Run(const std::string& program, const std::vector<std::string>* args,
                  const Environment& env, double timeoutSeconds, void (*onStart)(int, void*),
                  void* context) {
    ProcessResult result;
    int out[2], err[2];
    if (pipe(out) != 0) return result;
    if (args && pipe(err) != 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    std::vector<std::string> words = {program};
    if (args) words.insert(words.end(), args->begin(), args->end());
    // The pointers lead into the strings of words, so words must not change between here and
    // execv.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        if (args) {
            dup2(err[1], 2);
            close(err[0]);
            close(err[1]);
        }
        // Set after the fork, so the variables reach the program without altering the caller's own
        // environment.
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent, which would otherwise run or be flushed twice.
        _exit(127);
    }
    // The parent must drop its write ends, or read would never report end of file.
    close(out[1]);
    if (args) close(err[1]);
    if (onStart) onStart(pid, context);
    const double deadline = MonotonicSeconds() + timeoutSeconds;
    char buffer[4096];
    // poll ignores an entry whose fd is -1, which serves both for an uncaptured stream and for one
    // that has ended.
    pollfd p[2] = {{out[0], POLLIN, 0}, {args ? err[0] : -1, POLLIN, 0}};
    for (int streams = args ? 2 : 1; streams > 0;) {
        const double left = deadline - MonotonicSeconds();
        if (left <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        // The added millisecond keeps a short remainder from becoming a zero timeout: 0.0004 s
        // left waits 1 ms instead of spinning. A timeout or an interrupted call goes back to the
        // deadline check.
        if (poll(p, 2, static_cast<int>(left * 1000) + 1) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (p[i].fd < 0 || !(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(p[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                p[i].fd = -1;
                --streams;
                continue;
            }
            (i == 0 ? result.output : result.errors).append(buffer, static_cast<size_t>(n));
        }
    }
    close(out[0]);
    if (args) close(err[0]);
    int status = 0;
    // Also reaps a child killed at the deadline, which then shows up as signal SIGKILL.
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
        result.exited = true;
        result.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

}  // namespace

ProcessResult RunProcess(const std::string& program, const Environment& env, double timeoutSeconds,
                         void (*onStart)(int, void*), void* context) {
    return Run(program, nullptr, env, timeoutSeconds, onStart, context);
}

ProcessResult RunCommand(const std::string& program, const std::vector<std::string>& args,
                         const Environment& env, double timeoutSeconds, void (*onStart)(int, void*),
                         void* context) {
    return Run(program, &args, env, timeoutSeconds, onStart, context);
}

namespace {

// The folders MakeTempDir made, removed with what they hold when the test program ends (not
// when a forked child does).
struct TempDirs {
    pid_t owner = getpid();
    std::vector<std::string> paths;
    ~TempDirs() {
        if (getpid() != owner) return;
        std::error_code ignored;
        for (const std::string& path : paths) std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

std::string MakeTempDir() {
    static TempDirs made;
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kestrova-test-XXXXXX";
    // mkdtemp fills in the X's in place, so pattern becomes the folder's path. The fallback is not
    // recorded in made, so the shared /tmp is never removed at exit.
    if (!mkdtemp(pattern.data())) return "/tmp";
    made.paths.push_back(pattern);
    return pattern;
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A final newline adds no empty line: "a\nb\n" gives two lines, and empty text none.
std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

int CountCalls(const std::vector<std::string>& log, const std::string& prefix) {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
        return line.rfind(prefix, 0) == 0;
    }));
}

int CountFrames(const std::vector<std::string>& log) {
    // The trailing space ends the name, so a longer name with the same beginning is not counted.
    return CountCalls(log, "SDL_RenderPresent ") + CountCalls(log, "SDL_UpdateWindowSurfaceRects ");
}
