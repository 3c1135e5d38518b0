#pragma once

#include <SDL_events.h>
#include <SDL_rwops.h>
#include <SDL_stdinc.h>

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include <kestrova/platform/result.h>

// Recordings of a run's outside input, as docs/recording.md describes them: a header (a
// signature, a version, the counter's frequency and value when the recording began), then one
// record per frame, then an end record. Every number is little-endian.
//
// A frame of a recording ends with a poll call (CSystem::PollEvent or PollEvents): it holds the
// events that poll call took, in order, and the counter readings and the frequency readings
// made since the previous poll call (or since the recording began), each kind in the order
// they were made, and (since version 4) the answers of the window system's calls that can be
// refused (CSystem::SetRelativeMouse). The end record holds the readings made after the last
// poll call. Each record
// has a length before it and a checksum after it, so a recording cut short (a crash, a kill, a
// full disk, even in the middle of a write) reads as its whole frames.
//
// Of an event, the fields the input state reads are kept for each type, with the fields beside
// them (window, device, state), as one table lists them (src/app/event_fields.h, the table of
// docs/recording.md): quit; mouse motion; key down and up; mouse button down and up; wheel; text
// input; window events; since version 2 also game controller axes, buttons and devices, and
// drops (a file's path, a text). Of any other type only the type and the time stamp are kept.

// The first eight bytes of every recording.
constexpr unsigned char kRecordingSignature[8] = {'K', 'E', 'S', 'T', 'R', 'E', 'C', 0x1A};
// The version this release writes; it reads every version from 1 up to it.
constexpr Uint32 kRecordingVersion = 4;
// The header's size (the same in every version): signature, version, flags, frequency, start
// counter, checksum.
constexpr size_t kRecordingHeaderBytes = 36;
// The largest file the reader takes, and the largest record (its payload) it takes.
constexpr size_t kMaxRecordingBytes = size_t{1} << 30;
constexpr Uint32 kMaxRecordBytes = Uint32{1} << 24;
// The largest counter frequency a header may state (as CFrameClock allows).
constexpr Uint64 kMaxRecordedFrequency = Uint64{1} << 40;

// The checksum of a record or of the header: FNV-1a-style multiplications over the bytes taken
// as little-endian 8-byte words (the last one padded with zero bytes) in four lanes, the lanes
// and the length combined, folded to 32 bits. Written out exactly in docs/recording.md.
Uint32 RecordingChecksum(const unsigned char* data, size_t size);

// One frame of a recording that was read: where its readings and events are in CRecording's
// arrays.
struct CRecordedFrame {
    size_t firstCounter = 0, counters = 0;
    size_t firstFrequency = 0, frequencies = 0;
    size_t firstSeed = 0, seeds = 0;      // none before version 3
    size_t firstAnswer = 0, answers = 0;  // none before version 4
    size_t firstEvent = 0, events = 0;
};

// A recording as the reader took it. Move it, do not copy it: its events' strings (a dropped
// file's path) point into `strings`.
struct CRecording {
    CRecording() = default;
    CRecording(CRecording&&) = default;
    CRecording& operator=(CRecording&&) = default;
    CRecording(const CRecording&) = delete;
    CRecording& operator=(const CRecording&) = delete;

    Uint32 version = 0;       // the file's version: which fields its events keep
    Uint64 frequency = 0;     // the counter's frequency when the recording began
    Uint64 startCounter = 0;  // the counter's value then
    std::vector<CRecordedFrame> frames;
    CRecordedFrame tail;    // the readings after the last poll call (only when complete)
    bool complete = false;  // true: it ends with its end record; false: it was cut short
    std::vector<Uint64> counters;
    std::vector<Uint64> frequencies;
    std::vector<Uint64> seeds;
    std::vector<Uint8> answers;       // 1: the call did as asked, 0: it was refused
    std::vector<SDL_Event> events;    // every field the format does not keep is zero
    std::deque<std::string> strings;  // what the events' string fields point to
};

// Reads a recording from size bytes at data (null with size 0 is allowed). True when it is a
// recording this release reads: then *recording holds its whole frames, and `complete` says
// whether it ended with its end record or was cut short (a last record incomplete, or complete
// but with a wrong checksum, which is what a torn last write leaves). A failure, with the
// reason, when it is not a recording, its header is truncated or damaged, its version is newer,
// or a record is damaged or declares counts or lengths beyond its size or the limits above, and
// when its frames do not fit in memory. Never reserves memory for a count before checking it
// against the bytes that are there.
CResult ReadRecording(const unsigned char* data, size_t size, CRecording* recording);
// The same for a file, read whole; a failure also when it cannot be read, is larger than
// kMaxRecordingBytes (checked before it is read) or does not fit in memory.
CResult LoadRecording(const char* path, CRecording* recording);
// How many frames the recording at path holds: the whole frames a replay of it plays (*frames),
// and whether it ends with its end record (*complete, unless null). A failure, with the
// reader's reason, when LoadRecording refuses it.
CResult RecordingFrames(const char* path, Uint64* frames, bool* complete = nullptr);

// Whole frames wait in memory and go to the file in blocks: once kRecordingBlockBytes are
// waiting, once kRecordingBlockFrames frames are, on Flush and on Close. So a crash or a kill
// loses at most the frames of one block, and the file ends at its last whole frame or inside
// the frame after it (what a torn block write leaves), which the reader takes as cut short.
constexpr size_t kRecordingBlockBytes = size_t{1} << 16;
constexpr size_t kRecordingBlockFrames = 60;

// Writes a recording to a file (an SDL file stream), frame by frame. Used by CRecorder; the calls
// below do nothing once a write has failed, and the file then reads as cut short at its last
// whole frame.
class CRecordingWriter {
public:
    // Creates (or replaces) the file at path and writes the header to it. False, with the
    // reason in Error(), when it cannot; then no file is left at path.
    bool Open(const char* path, Uint64 frequency, Uint64 startCounter);
    // The frame's inputs, in the order they are made.
    void AddCounter(Uint64 value) { counters.push_back(value); }
    void AddFrequency(Uint64 value) { frequencies.push_back(value); }
    void AddSeed(Uint64 value) { seeds.push_back(value); }
    void AddAnswer(bool done) { answers.push_back(done ? 1 : 0); }
    void AddEvent(const SDL_Event& event);
    // Ends the frame so far as one record, and writes the waiting frames as a block when they
    // are kRecordingBlockBytes or kRecordingBlockFrames; false when that write failed (the
    // file is closed; the reason is in Error()).
    bool EndFrame();
    // Writes the waiting whole frames to the file now; false, as EndFrame, when that fails.
    bool Flush();
    // Writes the waiting frames and the end record (the readings since the last frame) and
    // closes the file: true when the whole recording is in the file.
    bool Close();
    // Ends the recording without its end record, as a process that ends while recording leaves
    // it: the waiting whole frames are written (the frame being made is dropped) and the file
    // closed, so it reads as cut short at its last frame; a file that would hold no frame is
    // removed instead. True when the waiting frames were written (or there were none).
    bool Abandon();
    // Why the last Open or write failed; empty when none did.
    const char* Error() const { return error.c_str(); }

private:
    bool WriteRecord(unsigned char tag);
    bool WriteBlock();  // writes the waiting records; keeps the one being made
    void Fail(const std::string& why);
    void Reserve(size_t bytes);  // room for `bytes` more after `used`

    SDL_RWops* file = nullptr;
    std::string path;          // the file's, for Abandon
    size_t writtenFrames = 0;  // whole frames in the file
    std::vector<Uint64> counters, frequencies, seeds;
    std::vector<Uint8> answers;
    size_t eventCount = 0;
    // The waiting whole records (bytes 0 … pending − 1), then the record being made: its head,
    // then its events so far (up to used).
    std::vector<unsigned char> buffer;
    size_t pending = 0, used = 0;
    size_t pendingFrames = 0;
    std::string error;
};
