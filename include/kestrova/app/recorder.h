#pragma once

#include <kestrova/app/input_source.h>
#include <kestrova/app/recording.h>

// A tee on the running input source: it hands on everything the source gives and writes it
// down as a recording (CRecordingWriter), frame by frame. A write that fails ends the
// recording (Failed); the inputs still pass.
class CRecorder final : public CInputSource {
public:
    // Creates the file and writes its header, with the counter's frequency and value now; false,
    // with the reason in Error(), when it cannot (then no file is left at path).
    bool Open(const char* path, Uint64 frequency, Uint64 startCounter);
    // The source the inputs come from from now on (the live one or a replay).
    void Tee(CInputSource* running) { source = running; }

    void BeginFrame() override { source->BeginFrame(); }
    bool NextEvent(SDL_Event* event) override { return NextEventFrom(*source, event); }
    // The same from the running source given as what it is (the one Tee named), so that its
    // call is made directly.
    template <class SourceKind>
    bool NextEventFrom(SourceKind& running, SDL_Event* event) {
        if (!running.NextEvent(event)) return false;
        if (!failed) writer.AddEvent(*event);
        return true;
    }
    // Ends the recorded frame (a block may be written), then the source's.
    void EndFrame() override;
    Uint64 Counter() override;
    Uint64 Frequency() override;
    Uint64 Seed() override;
    bool SetRelativeMouse(bool on) override;
    // Not recorded: the readings hold the time pauses took.
    void Pause(Uint32 ms) override { source->Pause(ms); }

    // Writes the waiting frames now; false, with the reason, when that fails.
    bool Flush();
    // Writes the waiting frames and the end record and closes the file; true when the whole
    // recording is in it.
    bool Close();
    // Writes the waiting frames and closes the file without the end record; a file that would
    // hold no frame is removed (CRecordingWriter::Abandon).
    bool Abandon();
    // True once a write failed: the file ends at its last whole frame, nothing more is written.
    bool Failed() const { return failed; }
    // Why the last Open or write failed; empty when none did.
    const char* Error() const { return writer.Error(); }

private:
    CInputSource* source = nullptr;
    CRecordingWriter writer;
    bool failed = false;
};
