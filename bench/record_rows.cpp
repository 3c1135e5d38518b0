#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <kestrova/app/system.h>

#include "pair.h"
#include "rows.h"

namespace {

constexpr int kEventsPerFrame = 100;
constexpr int kFramesPerFile = 4096;  // then the recording starts afresh, outside the timing

// The frame's events arrive: motion, with a key and a button press and release.
void Arrive(int frame) {
    for (int i = 0; i < kEventsPerFrame; ++i) {
        SDL_Event event{};
        switch (i) {
            case 10: event.type = SDL_KEYDOWN, event.key.keysym.scancode = SDL_SCANCODE_A; break;
            case 20: event.type = SDL_KEYUP, event.key.keysym.scancode = SDL_SCANCODE_A; break;
            case 30: event.type = SDL_MOUSEBUTTONDOWN, event.button.button = SDL_BUTTON_LEFT; break;
            case 40: event.type = SDL_MOUSEBUTTONUP, event.button.button = SDL_BUTTON_LEFT; break;
            default:
                event.type = SDL_MOUSEMOTION, event.motion.x = (frame + i) % 640,
                event.motion.y = i;
        }
        SDL_PushEvent(&event);
    }
}

// One frame of a loop: its events arrive, the poll call takes them all, the loop reads the
// counter once (as a limiter does).
void Frame(int frame) {
    Arrive(frame);
    gSystem.PollEvents();
    benchmark::DoNotOptimize(gSystem.PerformanceCounter());
    benchmark::DoNotOptimize(gSystem.mouseX);
}

std::string RecordingPath() {
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder && *folder ? folder : "/tmp") + "/kestrova-bench.krec";
}

void RecordOurs(benchmark::State& state) {
    const std::string path = RecordingPath();
    if (!gSystem.StartRecording(path.c_str())) {
        state.SkipWithError(gSystem.Error());
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        if (++frame % kFramesPerFile == 0) {
            state.PauseTiming();
            if (!gSystem.StopRecording() || !gSystem.StartRecording(path.c_str())) {
                state.SkipWithError(gSystem.Error());
                break;
            }
            state.ResumeTiming();
        }
        Frame(frame);
    }
    if (!gSystem.StopRecording()) state.SkipWithError(gSystem.Error());
    std::remove(path.c_str());
}

void RecordTheirs(benchmark::State& state) {
    int frame = 0;
    for (auto _ : state) Frame(++frame);
}

}  // namespace

void RegisterRecordRows() {
    RegisterRow({"Record", "a frame loop taking 100 events a frame, recording",
                 "the same loop, not recording", 1.05},
                RecordOurs, RecordTheirs);
}
