/*
 * Sits between the program and its input source, handing on the source's answers while writing
 * them to a recording. A failed frame or flush sets failed, which stops the recording but not the
 * source.
 */
#include <kestrova/app/recorder.h>

bool CRecorder::Open(const char* path, Uint64 frequency, Uint64 startCounter) {
    failed = false;
    return writer.Open(path, frequency, startCounter);
}

void CRecorder::EndFrame() {
    if (!failed && !writer.EndFrame()) failed = true;
    // Runs even after a failure, so the source still ends its frame.
    source->EndFrame();
}

Uint64 CRecorder::Counter() {
    const Uint64 value = source->Counter();
    if (!failed) writer.AddCounter(value);
    return value;
}

Uint64 CRecorder::Frequency() {
    const Uint64 value = source->Frequency();
    if (!failed) writer.AddFrequency(value);
    return value;
}

Uint64 CRecorder::Seed() {
    const Uint64 value = source->Seed();
    if (!failed) writer.AddSeed(value);
    return value;
}

bool CRecorder::SetRelativeMouse(bool on) {
    const bool done = source->SetRelativeMouse(on);
    if (!failed) writer.AddAnswer(done);
    return done;
}

bool CRecorder::Flush() {
    if (failed) return false;
    if (writer.Flush()) return true;
    failed = true;
    return false;
}

bool CRecorder::Close() {
    if (failed) return false;
    failed = !writer.Close();
    return !failed;
}

bool CRecorder::Abandon() {
    if (failed) return false;
    // Keeps later readings from the writer and makes a second call return false.
    failed = true;
    return writer.Abandon();
}
