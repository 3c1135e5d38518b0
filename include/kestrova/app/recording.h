#pragma once

#include <SDL_events.h>
#include <SDL_rwops.h>
#include <SDL_stdinc.h>

#include <cstddef>
#include <string>
#include <vector>

// Recordings of a run's outside input, as docs/recording.md describes them: a header (a
// signature, a version, the counter's frequency and value when the recording began), then one
// record per frame, then an end record. Every number is little-endian.
//
// A frame of a recording ends with a poll call (CSystem::PollEvent or PollEvents): it holds the
// events that poll call took, in order, and the counter readings and the frequency readings
// made since the previous poll call (or since the recording began), each kind in the order
// they were made. The end record holds the readings made after the last poll call. Each record
// has a length before it and a checksum after it, so a recording cut short (a crash, a kill, a
// full disk, even in the middle of a write) reads as its whole frames.
//
// Of an event, the fields CSystem's handler reads are kept for each type, with the fields
// beside them (window, device, state): quit; mouse motion; key down and up (scancode, key code,
// modifiers, repeat); mouse button down and up; wheel (steps, direction, precise steps, pointer);
// text input (its bytes); window events (which, and their two numbers). Of any other type only
// the type and the time stamp are kept.

// The first eight bytes of every recording.
constexpr unsigned char kRecordingSignature[8] = {'K', 'E', 'S', 'T', 'R', 'E', 'C', 0x1A};
// The version this release writes; it reads every version from 1 up to it.
constexpr Uint32 kRecordingVersion = 1;
// The header's size in version 1: signature, version, flags, frequency, start counter, checksum.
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
    size_t firstEvent = 0, events = 0;
};

// A recording as the reader took it.
struct CRecording {
    Uint32 version = 0;
    Uint64 frequency = 0;     // the counter's frequency when the recording began
    Uint64 startCounter = 0;  // the counter's value then
    std::vector<CRecordedFrame> frames;
    CRecordedFrame tail;      // the readings after the last poll call (only when complete)
    bool complete = false;    // true: it ends with its end record; false: it was cut short
    std::vector<Uint64> counters;
    std::vector<Uint64> frequencies;
    std::vector<SDL_Event> events;  // every field the format does not keep is zero
};

// Reads a recording from size bytes at data (null with size 0 is allowed). True when it is a
// recording this release reads: then *recording holds its whole frames, and `complete` says
// whether it ended with its end record or was cut short (a last record incomplete, or complete
// but with a wrong checksum, which is what a torn last write leaves). False, with the reason in
// *reason, when it is not a recording, its header is truncated or damaged, its version is newer,
// or a record is damaged or declares counts or lengths beyond its size or the limits above, and
// when its frames do not fit in memory. Never reserves memory for a count before checking it
// against the bytes that are there.
bool ReadRecording(const unsigned char* data, size_t size, CRecording* recording,
                   std::string* reason);
// The same for a file, read whole; false also when it cannot be read, is larger than
// kMaxRecordingBytes (checked before it is read) or does not fit in memory.
bool LoadRecording(const char* path, CRecording* recording, std::string* reason);

// Whole frames wait in memory and go to the file in blocks: once kRecordingBlockBytes are
// waiting, once kRecordingBlockFrames frames are, on Flush and on Close. So a crash or a kill
// loses at most the frames of one block, and the file ends at its last whole frame or inside
// the frame after it (what a torn block write leaves), which the reader takes as cut short.
constexpr size_t kRecordingBlockBytes = size_t{1} << 16;
constexpr size_t kRecordingBlockFrames = 60;

// Writes a recording to a file (an SDL file stream), frame by frame. Used by CSystem; the calls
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
    // Why the last Open or write failed; empty when none did.
    const char* Error() const { return error.c_str(); }

private:
    bool WriteRecord(unsigned char tag);
    bool WriteBlock();  // writes the waiting records; keeps the one being made
    void Fail(const std::string& why);
    void Reserve(size_t bytes);  // room for `bytes` more after `used`

    SDL_RWops* file = nullptr;
    std::vector<Uint64> counters, frequencies;
    size_t eventCount = 0;
    // The waiting whole records (bytes 0 … pending − 1), then the record being made: its head,
    // then its events so far (up to used).
    std::vector<unsigned char> buffer;
    size_t pending = 0, used = 0;
    size_t pendingFrames = 0;
    std::string error;
};

// A recording played back: the frames' inputs in order. Used by CSystem.
class CReplay {
public:
    // Reads the file; false with the reason in *reason when the reader refuses it.
    bool Load(const char* path, std::string* reason);
    // The next reading of the current frame. Once the frame has no more, the last value handed
    // out (at first the header's) comes back, moved on by the pauses made since its reading
    // (Paused): so a program that reads the counter more often than the recorded run did still
    // gets through a wait loop.
    Uint64 NextCounter();
    Uint64 NextFrequency();
    // A pause of ms milliseconds, which is not waited for: it only moves on the readings that
    // the recording does not hold.
    void Paused(Uint32 ms);
    // The next event of the current frame into *event; false when it has no more.
    bool NextEvent(SDL_Event* event);
    // The poll call that ends the current frame has been made: the next frame begins.
    void EndFrame();
    // True once every whole frame has been played (the last one's poll call made).
    bool Ended() const { return next >= recording.frames.size(); }
    // Whether the recording ended with its end record.
    bool Complete() const { return recording.complete; }
    // Frames in the recording, and frames played so far.
    size_t Frames() const { return recording.frames.size(); }
    size_t Played() const { return next < Frames() ? next : Frames(); }

private:
    const CRecordedFrame& Current() const;

    CRecording recording;
    size_t next = 0;  // the frame being played; Frames() for the tail, and beyond it after that
    size_t counterTaken = 0, frequencyTaken = 0, eventTaken = 0;  // of the current frame
    Uint64 lastCounter = 0, lastFrequency = 1;
    Uint64 paused = 0;  // ticks of the pauses since lastCounter was read
};
