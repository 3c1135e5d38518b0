#pragma once

#include <SDL_stdinc.h>

// Frame pacing: a limiter that holds the loop to a frame rate, a fixed-timestep helper and
// frame statistics. All three read time through a CFrameClock; SystemClock(), the default,
// reads gSystem's performance counter and waits with gSystem.Delay. Time is kept in counter
// ticks, as integers, so schedules do not drift.

// Where pacing reads the time and how it waits. All three must be set.
struct CFrameClock {
    Uint64 (*counter)();      // the counter now, in ticks; never goes backwards
    Uint64 (*frequency)();    // ticks per second, 1 … 2^40 (SDL's: 10^9 at most); read once,
                              // when a helper is made
    void (*wait)(Uint32 ms);  // pauses for about ms milliseconds (more is allowed)
};

// gSystem.PerformanceCounter, gSystem.PerformanceFrequency and gSystem.Delay.
CFrameClock SystemClock();

// Holds a loop to framesPerSecond by deadlines: the schedule starts when the limiter is made
// (or Reset), and frame n of it ends at start + n / rate seconds, so the time the work takes
// (below a frame) and the waits' own lateness do not add up: N frames take N / rate seconds,
// give or take the last wait's lateness. Call Wait once a frame, after presenting.
//
// Waits are whole milliseconds, rounded up, so a frame ends at its deadline or up to a
// millisecond (plus the system's own lateness) after it. A frame that ends late by at most half
// a frame (at least 2 ms) is not waited for, and the next deadline stays where it was; a frame
// that ends later than that, after a stall, starts the schedule afresh from its end, so the
// frames after a stall are not rushed. A limiter made long before its loop starts therefore
// starts afresh at its first Wait.
class CFrameLimiter {
public:
    // The largest rate (the waits' resolution is a millisecond); rates above it are held to it.
    static constexpr int kMaxRate = 1000;

    // framesPerSecond 0 or less: no limit (Wait never waits).
    explicit CFrameLimiter(int framesPerSecond, CFrameClock clock = SystemClock());
    // Waits until the current frame's deadline, as above.
    void Wait();
    // Starts the schedule afresh from now: the next frame ends a frame from now.
    void Reset();
    // The rate held to (0: no limit).
    int Rate() const;

private:
    // The end of frame n of the schedule, in ticks.
    Uint64 Deadline(Uint64 n) const;

    CFrameClock clock;
    int rate;
    Uint64 frequency;
    Uint64 tolerance;   // how late a frame may end and keep the schedule, in ticks
    Uint64 start = 0;   // the counter when the schedule began
    Uint64 frames = 0;  // frames since then
};

// A fixed timestep for updates: Advance, once a frame, says how many updates of 1 / rate
// seconds are due for the time since the previous Advance. A frame that needs more than
// maxUpdates runs maxUpdates and the backlog beyond them is dropped (a long stall never makes
// every later frame slower still). Fraction says how far the time is between the last update
// and the next, for drawing between the last two states.
class CFixedStep {
public:
    // The largest values of rate and maxUpdates; larger ones are held to them.
    static constexpr int kMaxRate = 100000;
    static constexpr int kMaxUpdates = 1000;

    // updatesPerSecond and maxUpdates are held to 1 … their largest value.
    CFixedStep(int updatesPerSecond, int maxUpdates, CFrameClock clock = SystemClock());
    // The updates due now: 0 … maxUpdates. The first call starts the clock and returns 0.
    int Advance();
    // The time past the last due update, as a fraction of a step: 0 ≤ fraction < 1.
    float Fraction() const;
    // The step, in seconds: 1 / updatesPerSecond.
    float StepSeconds() const;

private:
    CFrameClock clock;
    int rate;
    int maxUpdates;
    Uint64 frequency;
    bool started = false;
    Uint64 last = 0;     // the counter at the previous Advance
    Uint64 pending = 0;  // time not yet used by an update, in ticks × rate (less than a step)
};

// The frame times of a loop: Mark once a frame; the time between two marks is one frame.
// Mean and worst are over the last `window` frames (fewer until that many have been marked).
class CFrameStats {
public:
    // The largest window; larger ones are held to it.
    static constexpr int kMaxWindow = 1024;

    // window is held to 1 … kMaxWindow.
    explicit CFrameStats(int window = 60, CFrameClock clock = SystemClock());
    // Ends a frame. The first call only starts the clock.
    void Mark();
    // Frames measured so far, at most the window.
    int Count() const;
    // The last frame, the mean and the worst over the window, in milliseconds; 0 before any.
    float LastMs() const;
    float MeanMs() const;
    float WorstMs() const;

private:
    CFrameClock clock;
    int window;
    Uint64 frequency;
    bool started = false;
    Uint64 last = 0;
    int count = 0;
    int next = 0;    // where the next frame time goes in `ticks`
    Uint64 sum = 0;  // of the times in the window
    Uint64 ticks[kMaxWindow] = {};
};
