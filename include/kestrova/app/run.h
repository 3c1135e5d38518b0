#pragma once

// What a program's command line asks of its run, read in one call at the start of main:
//
//   --record FILE      record the run's input to FILE (gSystem.StartRecording)
//   --replay FILE      take the run's input from the recording FILE (gSystem.StartReplay)
//   --frames N         end the run after N frames (N poll calls), N from 1 to 2147483647
//   --save-frame PATH  when the run ends, write the framebuffer to PATH as a PNG file
//
// Each at most once, in any order; --record and --replay together copy the replayed frames.
// A program written as
//
//   if (!gRun.Start(argc, argv)) return CRun::kRefusedStatus;
//   ...
//   while (gRun.Running()) { draw, present, wait, gSystem.PollEvents(); }
//   const int status = gRun.Finish();
//   gScreen.Destroy();
//   return status;
//
// ends when a quit event is taken, when its replay has ended (a complete recording's quit comes
// with its last frame) or after N frames, whichever comes first.
class CRun {
public:
    // The status for arguments that cannot be used: unknown, incomplete or repeated ones, a
    // recording the reader refuses, a recording file that cannot be made.
    static constexpr int kRefusedStatus = 2;
    // The status Finish gives when the run went wrong: its replay was cut short, its recording
    // could not be written whole, its frame could not be saved.
    static constexpr int kFailedStatus = 1;

    // Reads argv[1] … argv[argc − 1] (argv[0] names the program in messages) and starts the
    // replay and the recording they ask for. False after writing on standard error the line
    // "usage: PROGRAM [--record FILE] [--replay FILE] [--frames N] [--save-frame PATH]" for
    // arguments that are unknown, incomplete, repeated or out of range, or one line with the
    // reason a recording cannot be replayed ("PROGRAM: cannot replay FILE: not a Kestrova
    // recording: its signature is missing") or recorded to. The strings of argv must last
    // until Finish.
    bool Start(int argc, char* argv[]);
    // The loop's condition, once a frame: false once a quit event was taken, the replay has
    // ended (gSystem.ReplayEnded) or N frames have been run.
    bool Running() const;
    // After the loop and before gScreen.Destroy: writes the frame (--save-frame), stops the
    // recording, and returns the exit status: 0, or kFailedStatus after one line on standard
    // error for each of these: the replay reached the end of a recording cut short ("...: the
    // recording FILE was cut short: its 41 whole frames were replayed"), the recording was not
    // written whole (with gSystem.Error()'s reason), the frame could not be saved (with SDL's).
    int Finish();

private:
    const char* program = "";
    const char* recordPath = nullptr;
    const char* replayPath = nullptr;
    const char* savePath = nullptr;
    long long frames = 0;  // 0: no limit
};

// The run of the program.
extern CRun gRun;
