#pragma once

#include <SDL_events.h>
#include <SDL_scancode.h>
#include <SDL_stdinc.h>

#include <memory>
#include <string>
#include <vector>

#include <kestrova/app/input_state.h>
#include <kestrova/app/live_input.h>
#include <kestrova/app/recorder.h>
#include <kestrova/app/replay_input.h>

// Frame services for the loop: events, the quit flag, the last mouse position, the keyboard,
// the mouse buttons, the mouse's motion, the wheel and typed text, the cursor and relative mouse
// mode, game controllers, window events and dropped
// files, a fixed pause, the performance counter, a millisecond stopwatch, and the recording and
// replay of all of these inputs.
//
// A poll call is PollEvent or PollEvents. At the start of each poll call the frame's edges
// start afresh (CInputState::BeginPoll): no key or button has been pressed or released, the
// mouse and the wheel have not moved, no text has been typed, no pad added or removed, no window
// event and no drop seen. What is down, the axes, the window's state, the mouse position and the
// quit flag carry over. The events the call takes then update all of these, each in queue order.
//
// What the application reads is one input state (CInputState, Input()), fed by one input
// source: the live one (SDL, CLiveInput) or a replay (CReplayInput), with a recorder (CRecorder)
// as a tee on whichever runs. Every event, counter reading and frequency reading, whoever asks
// for it (the stopwatch, the pacing), and every pause, comes through that source (Source()).
//
// So a run can be recorded and replayed (docs/recording.md). A frame, for a recording, is what
// happens from one poll call to the next and ends with the next: the counter and frequency
// readings made after the previous poll call (or after the recording began), then the events
// the poll call takes. While recording, each frame ends as the poll call that ends it returns
// and waits in memory; the waiting frames are written to the file as one block once they are
// 64 KiB or 60 frames, on FlushRecording and on StopRecording, so a crash or a kill loses at
// most the frames of one block. While replaying, the inputs come from the recording instead of
// SDL: each poll call takes the events of the recording's next frame, and the readings made
// before it that frame's readings, in order; so a program that draws from its inputs alone
// draws the recorded run's frames, bit for bit.
//
// Calls that can fail (StartRecording … StopReplay, StartGamepads, SetRelativeMouse) answer
// false and keep their reason in Error().
class CSystem {
public:
    // The most text one poll call keeps, in bytes; text typed beyond that in the same call is
    // dropped, whole events at a time, so what is kept is always whole UTF-8 characters.
    static constexpr int kMaxText = CInputState::kMaxText;
    // The most events one PollEvents call takes: more than SDL's queue holds, so every event
    // queued when the call begins is taken, while events that keep arriving during the call
    // cannot hold the frame up for ever.
    static constexpr int kMaxEventsPerPoll = 65536;

    // The last mouse-motion event's position, in framebuffer pixels: in a letterboxed window
    // rounded down, so a point in the bar left of (above) the picture has x (y) below 0.
    int mouseX = 0;
    int mouseY = 0;
    bool quit = false;      // true once a quit event has been taken; never cleared
    Uint64 timerStart = 0;  // the counter value taken by StartTimer

    // Pauses the thread for ms milliseconds; returns at once while replaying (the recorded
    // counter readings already hold the time the pauses took; readings beyond the recorded ones
    // move on by the pauses, see ReplayEnded).
    void Delay(Uint32 ms);
    // True once a quit event has been taken, and from then on.
    bool QuitRequested() const;
    // Takes at most one event from SDL's queue (one gSDL.PollEvent call): quit sets `quit`,
    // mouse motion stores the position, keys, buttons, wheel and text update their state, and
    // anything else is dropped. Later events wait for later calls.
    void PollEvent();
    // Takes every event queued when it is called, in order, each handled as PollEvent handles
    // it (the last motion gives the position), until SDL's poll cycle ends (SDL marks the end
    // of its queue when the call begins; events that arrive later wait for the next call) or
    // kMaxEventsPerPoll events have been taken.
    void PollEvents();
    // Starts (or restarts) the stopwatch.
    void StartTimer();
    // Milliseconds since the last StartTimer, or since counter value 0 before any.
    float ElapsedMs();

    // True while the key is held: it went down in a key event and has not come up since.
    // False for any value outside 0 … SDL_NUM_SCANCODES − 1.
    bool KeyDown(SDL_Scancode key) const;
    // True when the key went down during the last poll call; SDL's key repeats are not
    // presses. A press and a release in the same call report both edges, and KeyDown false.
    bool KeyPressed(SDL_Scancode key) const;
    // True when the key came up during the last poll call.
    bool KeyReleased(SDL_Scancode key) const;

    // The same for a mouse button, by SDL's numbers SDL_BUTTON_LEFT … SDL_BUTTON_X2; any other
    // number answers false.
    bool MouseDown(int button) const;
    bool MousePressed(int button) const;
    bool MouseReleased(int button) const;

    // The wheel steps taken by the last poll call, summed: positive x to the right, positive y
    // away from the user, whatever the system's scrolling direction (SDL_MOUSEWHEEL_FLIPPED
    // events count negated). The sums stop at the int range instead of overflowing.
    int WheelX() const;
    int WheelY() const;

    // The mouse's motion during the last poll call: the deltas (xrel, yrel) of its motion
    // events, summed and held to the int range, positive x to the right, positive y downwards,
    // in framebuffer pixels in a letterboxed window. They keep coming in relative mouse mode,
    // where the position does not move; recorded and replayed with the events.
    int MouseDX() const;
    int MouseDY() const;

    // Shows (true) or hides (false) the cursor over the program's window, live and while
    // replaying alike (it is the program's output, not an input: nothing is recorded). Call it
    // after gScreen.Create: SDL's video starts there with the cursor shown, each time a screen
    // is made.
    void ShowCursor(bool show);
    // True when the cursor is shown (SDL's answer): from gScreen.Create until it is hidden.
    bool CursorShown();
    // Relative mouse mode on or off: on, the cursor is hidden and the pointer held in the
    // window, and motion events keep bringing deltas (MouseDX, MouseDY) at the window's edges.
    // False, with the reason in Error(), when the video driver cannot (SDL's offscreen driver
    // cannot turn it on, nor SDL before gScreen.Create starts its video); then nothing changes. The
    // answer is an input: it is recorded, and a replay gives the recorded run's answers in their
    // frames, without asking SDL (the pointer is not grabbed, the motion comes from the recording);
    // a refusal's reason then ends in "refused in the recorded run". Beyond the answers a frame
    // recorded, and in recordings made before version 4, a replay answers true.
    bool SetRelativeMouse(bool on);
    // True after a SetRelativeMouse(true) that succeeded, until a SetRelativeMouse(false) that
    // succeeded: what the program set, the same in a replay. gScreen.Destroy stops SDL, and its
    // relative mode with it, without changing this: a program that makes its screen again calls
    // this again.
    bool RelativeMouse() const { return relativeMouse; }

    // The UTF-8 text typed during the last poll call (SDL's text input events, joined), null
    // terminated; empty when none. Valid until the next poll call.
    const char* Text() const;
    // Text input on or off (SDL turns it on when its video starts, on desktop systems).
    void StartTextInput();
    void StopTextInput();
    bool TextInputActive();

    // The performance counter, in ticks, and its ticks per second: what the stopwatch and the
    // frame pacing read.
    Uint64 PerformanceCounter();
    Uint64 PerformanceFrequency();

    // A seed for random numbers, taken through the input source: live, from the system's
    // entropy and the counter; recorded with the frame's readings; while replaying, the
    // recorded one (CRandom::SeedFromInput takes it).
    Uint64 RandomSeed();

    // Poll calls made so far.
    Uint64 PollCalls() const;

    // The whole input state after the last poll call: everything above, and game controllers
    // and window events (focus, size, minimised, dropped files).
    const CInputState& Input() const { return state; }
    // From the next poll call on (keep true) or not, every event a poll call takes is kept for
    // Events(). Off at first: a loop that does not look at them does not pay for copying them.
    void KeepEvents(bool keep) { keepEvents = keep; }
    // Every event the last poll call took, in order, read-only, while KeepEvents is on (a
    // program that wants more of them than the input state keeps looks here rather than at
    // SDL's queue); none while it is off, or beyond the memory there is. Valid, with the
    // strings they point to, until the next poll call.
    const SDL_Event* Events() const { return taken.get(); }
    int EventCount() const { return takenCount; }

    // ---- game controllers

    // Starts SDL's game-controller subsystem: from the next poll call on, pads already
    // connected and those connected later are opened and reach Input().Pad(i). False, with
    // the reason in Error(), when SDL cannot start it. Nothing else starts it.
    bool StartGamepads();
    // Closes the pads and stops the subsystem (paired with a StartGamepads that succeeded; call
    // it before SDL shuts down). Input() keeps the pads it knew, as no removal reaches it.
    void StopGamepads();

    // ---- recording

    // Starts writing every frame's inputs to a new file at path (replacing one there); the first
    // frame ends with the next poll call. Inputs made while replaying are recorded as replayed.
    // False, with the reason in Error(), when already recording or when the file cannot be
    // created or its header written; then no file is left at path.
    bool StartRecording(const char* path);
    // Writes the waiting frames and the end record (the readings made after the last poll
    // call) and closes the file. True when the whole recording is in it. False, with the reason
    // in Error(), when no recording was started or a write failed: a block that cannot
    // be written ends the recording there (the program goes on, nothing more is written), and
    // the file reads as a recording cut short at its last whole frame (it holds every frame
    // before the block, and may end with a part of it).
    bool StopRecording();
    // Writes the frames that wait in memory to the file now (a crash from here on loses none of
    // them). True when they were written; false, with the reason in Error(), when not
    // recording or the write failed (then the recording ends as a failed block ends it, and
    // StopRecording returns false too).
    bool FlushRecording();
    // Ends the recording without its end record, as the end of the process does to a recording
    // that was not stopped (main returning, std::exit: a call the program cannot do without
    // failed, or the X server's error handler ending it): the waiting whole frames are written
    // and the file reads as cut short at its last frame, or, holding no frame at all (a start
    // that failed before the first poll call), it is removed. True when the waiting frames were
    // written; false, with the reason in Error(), when not recording or the write failed.
    bool AbandonRecording();
    // True from a successful StartRecording until StopRecording, AbandonRecording or a failed
    // write.
    bool Recording() const;

    // ---- replay

    // Reads the recording at path whole and from now on takes every input from it. False, with
    // the reader's reason in Error(), when already replaying or the file is refused (not a
    // recording, a truncated or damaged header, a newer version, a damaged record, counts or
    // lengths beyond its size or limits); then nothing changes. A recording cut short is taken:
    // its whole frames are replayed.
    bool StartReplay(const char* path);
    // Ends the replay: the inputs come from SDL again. False, with the reason in Error(), when
    // not replaying.
    bool StopReplay();
    // True from a successful StartReplay until StopReplay.
    bool Replaying() const;
    // True once the poll call of the recording's last frame has been made: every frame was
    // replayed (a complete recording's quit, if it had one, came with its frame). Poll calls
    // after that take no events. A counter reading beyond the ones a frame recorded (after the
    // end, or in a program that does not draw from its inputs alone) gives the last value again,
    // moved on by the pauses made since, so a wait loop still ends. Also true
    // once SDL reports a quit (the window closed, Ctrl-C) during the replay: SDL's own events
    // are taken and dropped at every poll call of a replay, a quit stopping it. The application
    // decides what to do next.
    bool ReplayEnded() const;
    // True when the recording being replayed did not end with its end record: it was cut short.
    bool ReplayCutShort() const;
    // The frames in the recording, and how many have been replayed.
    Uint64 ReplayFrames() const;
    Uint64 ReplayedFrames() const;

    // ---- errors

    // Why the last of the calls that can fail failed (StartRecording, StopRecording,
    // FlushRecording, StartReplay, StopReplay, StartGamepads, SetRelativeMouse), or the block write
    // of a poll call that ended the recording: the system's reason, e.g. "cannot write a frame: No
    // space left on device". A call that succeeds clears it; StopRecording and FlushRecording after
    // a failed block write keep that write's reason. Never null.
    const char* Error() const { return error.c_str(); }

private:
    // The one place every input comes from: the recorder, when recording, as a tee on the
    // running source, a replay or the live input.
    CInputSource& Source();
    // The start of a poll call: the source's frame and the state's edges start afresh.
    void BeginPoll(CInputSource& source);
    // Room for one more event in `taken`; false when there is no memory for it.
    bool RoomForOne();
    // The end of a poll call, and of a frame: it is recorded, or the replay moves on.
    void EndPoll(CInputSource& source);
    // Takes and handles events until the source's poll cycle ends or `limit` are taken; how many.
    int TakeUntilEmpty(CInputSource& source, int limit);
    // The same from a source of a known kind, its calls made directly.
    template <class SourceKind>
    int TakeFrom(SourceKind& source, int limit);
    // Sets Error() and answers false.
    bool Fail(const char* reason);
    // A block of the recording could not be written: the recording ends, its reason in Error().
    void RecordingFailed();

    bool cycleOpen = false;  // the last poll call was a PollEvent that took an event
    Uint64 pollCalls = 0;
    bool padsStarted = false;
    bool keepEvents = false;
    bool recordingFailed = false;  // a block of the last recording was not written
    bool relativeMouse = false;

    CInputState state;
    CLiveInput live;
    std::unique_ptr<CReplayInput> replay;  // while replaying
    std::unique_ptr<CRecorder> recorder;   // while recording
    // The events of the last poll call: the source writes each one here, the state reads it.
    std::unique_ptr<SDL_Event[]> taken;
    int takenCount = 0, takenRoom = 0;
    std::string error;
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
