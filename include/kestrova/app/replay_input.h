#pragma once

#include <cstddef>

#include <kestrova/app/input_source.h>
#include <kestrova/app/recording.h>
#include <kestrova/platform/result.h>

// A recording played back as the input: each poll cycle's events are those of the recording's
// next frame, and the readings made before it that frame's readings, in order. SDL's own queue
// is drained at the end of every poll call, its events dropped; a quit among them stops the
// replay (Stopped).
class CReplayInput final : public CInputSource {
public:
    // Reads the file whole; a failure with the reader's reason when it refuses it (then nothing
    // changes).
    CResult Load(const char* path);

    void BeginFrame() override {}
    // The next event of the current frame; false when it has no more, or after the last frame.
    bool NextEvent(SDL_Event* event) override;
    // The next frame begins; SDL's queue is drained.
    void EndFrame() override;
    // The next reading of the current frame. Once the frame has no more, the last value handed
    // out (at first the header's) comes back, moved on by the pauses made since its reading:
    // so a program that reads the counter more often than the recorded run did still gets
    // through a wait loop.
    Uint64 Counter() override;
    Uint64 Frequency() override;
    // The next seed of the current frame; once it has no more (or in a recording of a version
    // before 3, which holds none), the seeds follow one rule from the header's counter and
    // the count handed out, so that every replay of the recording gets the same ones.
    Uint64 Seed() override;
    // The next answer of the current frame; SDL is not asked (the live pointer is left alone:
    // the motion comes from the recording). Once the frame has no more (or in a recording of a
    // version before 4, which holds none), true.
    bool SetRelativeMouse(bool on) override;
    // Not waited for: it only moves on the readings the recording does not hold.
    void Pause(Uint32 ms) override;

    // True once every whole frame has been played (the last one's poll call made).
    bool Ended() const { return next >= recording.frames.size(); }
    // True once SDL reported a quit while replaying.
    bool Stopped() const { return stopped; }
    // Whether the recording ended with its end record.
    bool Complete() const { return recording.complete; }
    // Frames in the recording, and frames played so far.
    size_t Frames() const { return recording.frames.size(); }
    size_t Played() const { return next < Frames() ? next : Frames(); }

private:
    const CRecordedFrame& Current() const;

    CRecording recording;
    size_t next = 0;  // the frame being played; Frames() for the tail, and beyond it after that
    // Of this frame.
    size_t counterTaken = 0, frequencyTaken = 0, seedTaken = 0, answerTaken = 0, eventTaken = 0;
    Uint64 seedsGiven = 0;  // in the whole replay
    Uint64 lastCounter = 0, lastFrequency = 1;
    Uint64 paused = 0;  // ticks of the pauses since lastCounter was read
    bool stopped = false;
};
