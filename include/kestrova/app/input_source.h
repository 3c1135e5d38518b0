#pragma once

#include <SDL_events.h>
#include <SDL_stdinc.h>

// Where a frame's outside input comes from: the events of each poll cycle, the readings of the
// performance counter and of its frequency, the seeds of random numbers, the answers of the
// window system's calls that can be refused, and the pauses. CLiveInput
// takes them from SDL, CReplayInput from a recording, and CRecorder passes on whichever runs while
// writing it down. A small virtual interface: the three are chosen while the program runs, and each
// call stands for an SDL call (or a lookup in memory) that costs far more than the dispatch.
class CInputSource {
public:
    virtual ~CInputSource() = default;

    // A poll call begins: what the previous one handed out (events and their strings) may go.
    virtual void BeginFrame() = 0;
    // The next event of this poll cycle into *event; false when the cycle has no more. The
    // event, and any string it points to, stays valid until the next BeginFrame.
    virtual bool NextEvent(SDL_Event* event) = 0;
    // The poll call that ends the frame has taken its events.
    virtual void EndFrame() = 0;
    // The performance counter, in ticks, and its ticks per second.
    virtual Uint64 Counter() = 0;
    virtual Uint64 Frequency() = 0;
    // A seed for random numbers (CRandom::SeedFromInput).
    virtual Uint64 Seed() = 0;
    // Relative mouse mode turned on or off (CSystem::SetRelativeMouse): true when done as asked,
    // false when refused.
    virtual bool SetRelativeMouse(bool on) = 0;
    // A pause of ms milliseconds.
    virtual void Pause(Uint32 ms) = 0;
};
