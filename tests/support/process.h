#pragma once

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>
#include <optional>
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

// Changes variables of this process's environment, so that the programs it starts run with them
// so; puts them all back at the end of the scope. Built from names, it takes those out.
class ChangedVariables {
public:
    ChangedVariables() = default;
    explicit ChangedVariables(std::initializer_list<const char*> names) {
        for (const char* name : names) Unset(name);
    }
    ChangedVariables(const ChangedVariables&) = delete;
    ChangedVariables& operator=(const ChangedVariables&) = delete;
    ~ChangedVariables() {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
    }
    void Unset(const char* name) {
        Save(name);
        unsetenv(name);
    }
    void Set(const char* name, const std::string& value) {
        Save(name);
        setenv(name, value.c_str(), 1);
    }

private:
    void Save(const char* name) {
        const char* value = getenv(name);
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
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

// The lines of a text (a program's output), without their line ends.
std::vector<std::string> TextLines(const std::string& text);

// How many lines of an interposer log (SHIM_LOG) are calls starting with prefix.
int CountCalls(const std::vector<std::string>& log, const std::string& prefix);
// The frames a shim log shows presented, by either road: SDL_RenderPresent calls and
// SDL_UpdateWindowSurfaceRects calls.
int CountFrames(const std::vector<std::string>& log);
