#pragma once

#include <SDL_stdinc.h>

// Frame services for the loop: events, the quit flag, the last mouse position, a fixed pause
// and a millisecond stopwatch.
class CSystem {
public:
    int mouseX = 0;         // x of the last mouse-motion event, in window pixels
    int mouseY = 0;         // y of the last mouse-motion event, in window pixels
    bool quit = false;      // true once a quit event has been taken; never cleared
    Uint64 timerStart = 0;  // the counter value taken by StartTimer

    // Pauses the thread for ms milliseconds.
    void Delay(Uint32 ms);
    // True once a quit event has been taken, and from then on.
    bool QuitRequested() const;
    // Takes at most one event from SDL's queue: quit sets `quit`, mouse motion stores the
    // position, anything else is dropped. Later events wait for later calls.
    void PollEvent();
    // Starts (or restarts) the stopwatch.
    void StartTimer();
    // Milliseconds since the last StartTimer, or since counter value 0 before any.
    float ElapsedMs();
};

// Converts a tick count to milliseconds the way ElapsedMs does: the ticks are rounded to
// single precision first (so beyond 2^24 ticks the result moves in coarser steps), then
// scaled by 1000 / frequency in double precision, and the quotient rounded to single precision.
constexpr float TicksToMs(Uint64 ticks, Uint64 frequency) {
    return static_cast<float>(double{static_cast<float>(ticks)} * 1000.0 /
                              static_cast<double>(frequency));
}

// The one set of frame services of the program.
extern CSystem gSystem;
