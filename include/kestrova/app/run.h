#pragma once

#include <cstdio>

// What a program's command line asks of its run, read in one call at the start of main. The
// toolkit's own arguments:
//
//   --record FILE      record the run's input to FILE (gSystem.StartRecording)
//   --replay FILE      take the run's input from the recording FILE (gSystem.StartReplay)
//   --frames N         end the run after N frames (N poll calls), N from 1 to 2147483647
//   --save-frame PATH  when the run ends, write the framebuffer to PATH as a PNG file
//   --help             print the usage line and the help, then end the process with status 0
//   --                 ends the toolkit's arguments: everything after it is the program's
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
//
// A program that takes arguments of its own says so before Start with SetHelp, giving their
// usage and help. Start then takes the toolkit's arguments out of argv and leaves every other
// one to the program, in order (options beginning with "-" or "--" included): argc and argv
// are what the command line would have been without the toolkit's. The program reads them
// after Start and refuses those it does not take with `return gRun.Refuse();`. A program that
// does not call SetHelp takes no arguments: anything the toolkit does not know is refused.
class CRun {
public:
    // The status for arguments that cannot be used: unknown, incomplete or repeated ones, a
    // recording the reader refuses, a recording file that cannot be made.
    static constexpr int kRefusedStatus = 2;
    // The status Finish gives when the run went wrong: its replay was cut short, its recording
    // could not be written whole, its frame could not be saved.
    static constexpr int kFailedStatus = 1;

    // Before Start: the program takes arguments of its own. `usage` is their part of the usage
    // line (e.g. "[--level N] [--mute]"), `help` what --help prints about them (lines ending in
    // '\n'); either may be empty, not null. The strings must last until the process ends.
    void SetHelp(const char* usage, const char* help);
    // Reads argv[1] … argv[argc − 1] (argv[0] names the program in messages), takes the
    // toolkit's arguments out of them and starts the replay and the recording they ask for.
    // Afterwards argv[1] … argv[argc − 1] are the arguments left to the program, in their order,
    // and argv[argc] is null; a "--" is taken out, and whatever follows it is left as it stands.
    // False after writing on standard error the usage line
    //   "usage: PROGRAM [--record FILE] [--replay FILE] [--frames N] [--save-frame PATH] [--help]"
    // (then the program's usage from SetHelp) for toolkit arguments that are incomplete,
    // repeated or out of range, or arguments left over when the program did not call SetHelp;
    // or after one line with the reason a recording cannot be replayed ("PROGRAM: cannot replay
    // FILE: not a Kestrova recording: its signature is missing") or recorded to. --help,
    // anywhere before a "--", writes the usage line, the program's help and the toolkit's on
    // standard output and ends the process with status 0 (std::exit) before anything is
    // started, whatever the other arguments. The strings of argv must last until Finish.
    bool Start(int& argc, char* argv[]);
    // For a program that refuses an argument Start left it: writes the usage line on standard
    // error and returns kRefusedStatus, for main to return. A recording Start began is
    // abandoned: its file, which holds no frame yet, is removed.
    int Refuse();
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
    void WriteUsage(std::FILE* to) const;

    const char* program = "";
    const char* ownUsage = nullptr;  // null: the program takes no arguments of its own
    const char* ownHelp = "";
    const char* recordPath = nullptr;
    const char* replayPath = nullptr;
    const char* savePath = nullptr;
    long long frames = 0;  // 0: no limit
};

// The run of the program.
extern CRun gRun;
