#include <kestrova/app/recording.h>

#include <SDL_endian.h>

#include <kestrova/platform/sdl.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>

namespace {

constexpr unsigned char kFrameTag = 'F';
constexpr unsigned char kEndTag = 'E';
constexpr size_t kRecordHead = 5;   // tag, length
constexpr size_t kRecordTail = 4;   // checksum
constexpr size_t kEventHead = 8;    // type, time stamp: the smallest event
constexpr size_t kMaxTextBytes = sizeof(SDL_TextInputEvent{}.text) - 1;

// ---- little-endian numbers, stored at p, which moves on past them

// The toolkit runs on little-endian machines only (raster/color.h): a number's low bytes come
// first in memory, as in the format.
static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN);

unsigned char* Store(unsigned char* p, Uint64 value, int bytes) {
    std::memcpy(p, &value, static_cast<size_t>(bytes));
    return p + bytes;
}
unsigned char* S8(unsigned char* p, unsigned value) { return Store(p, value, 1); }
unsigned char* S16(unsigned char* p, unsigned value) { return Store(p, value, 2); }
unsigned char* S32(unsigned char* p, Uint32 value) { return Store(p, value, 4); }
unsigned char* SSigned(unsigned char* p, Sint32 value) { return Store(p, static_cast<Uint32>(value), 4); }
unsigned char* S64(unsigned char* p, Uint64 value) { return Store(p, value, 8); }
unsigned char* SFloat(unsigned char* p, float value) {
    Uint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return S32(p, bits);
}

Uint64 Get(const unsigned char* at, int bytes) {
    Uint64 value = 0;
    std::memcpy(&value, at, static_cast<size_t>(bytes));
    return value;
}

// A bounded reader over one stretch of bytes: every Take checks what is left first.
struct CCursor {
    const unsigned char* at;
    size_t left;
    bool Take(int bytes, Uint64* value) {
        if (left < static_cast<size_t>(bytes)) return false;
        *value = Get(at, bytes);
        at += bytes;
        left -= static_cast<size_t>(bytes);
        return true;
    }
    template <typename T>
    bool TakeInto(T* field) {
        Uint64 value = 0;
        if (!Take(sizeof(T), &value)) return false;
        const auto narrow = static_cast<std::conditional_t<sizeof(T) == 1, Uint8,
                            std::conditional_t<sizeof(T) == 2, Uint16, Uint32>>>(value);
        static_assert(sizeof narrow == sizeof(T));
        std::memcpy(field, &narrow, sizeof(T));
        return true;
    }
};

// ---- events

// The most bytes one event takes: type, time stamp and the largest kind's fields (a wheel, or a
// text of 31 bytes).
constexpr size_t kMaxEventBytes = 8 + 36;

// Stores the event at p, at most kMaxEventBytes; returns the end.
unsigned char* EncodeEvent(const SDL_Event& event, unsigned char* p) {
    p = S32(p, event.type);
    p = S32(p, event.common.timestamp);
    switch (event.type) {
    case SDL_MOUSEMOTION: {
        const SDL_MouseMotionEvent& e = event.motion;
        p = S32(S32(S32(p, e.windowID), e.which), e.state);
        return SSigned(SSigned(SSigned(SSigned(p, e.x), e.y), e.xrel), e.yrel);
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const SDL_KeyboardEvent& e = event.key;
        // As plain numbers: an event may carry any value in these fields.
        Uint32 scancode = 0, sym = 0;
        static_assert(sizeof scancode == sizeof e.keysym.scancode && sizeof sym == sizeof e.keysym.sym);
        std::memcpy(&scancode, &e.keysym.scancode, sizeof scancode);
        std::memcpy(&sym, &e.keysym.sym, sizeof sym);
        p = S8(S8(S32(p, e.windowID), e.state), e.repeat);
        return S16(S32(S32(p, scancode), sym), e.keysym.mod);
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const SDL_MouseButtonEvent& e = event.button;
        p = S8(S8(S8(S32(S32(p, e.windowID), e.which), e.button), e.state), e.clicks);
        return SSigned(SSigned(p, e.x), e.y);
    }
    case SDL_MOUSEWHEEL: {
        const SDL_MouseWheelEvent& e = event.wheel;
        p = SSigned(SSigned(S32(S32(p, e.windowID), e.which), e.x), e.y);
        p = SFloat(SFloat(S32(p, e.direction), e.preciseX), e.preciseY);
        return SSigned(SSigned(p, e.mouseX), e.mouseY);
    }
    case SDL_TEXTINPUT: {
        const size_t length = strnlen(event.text.text, kMaxTextBytes);
        p = S8(S32(p, event.text.windowID), static_cast<unsigned>(length));
        std::memcpy(p, event.text.text, length);
        return p + length;
    }
    case SDL_WINDOWEVENT: {
        const SDL_WindowEvent& e = event.window;
        return SSigned(SSigned(S8(S32(p, e.windowID), e.event), e.data1), e.data2);
    }
    default:
        return p;
    }
}

// One event from the cursor; false when it runs past its frame or its text is too long.
bool DecodeEvent(CCursor& in, SDL_Event* event, std::string* why) {
    *event = SDL_Event{};
    bool ok = in.TakeInto(&event->type) && in.TakeInto(&event->common.timestamp);
    switch (event->type) {
    case SDL_MOUSEMOTION: {
        SDL_MouseMotionEvent& e = event->motion;
        ok = ok && in.TakeInto(&e.windowID) && in.TakeInto(&e.which) && in.TakeInto(&e.state) &&
             in.TakeInto(&e.x) && in.TakeInto(&e.y) && in.TakeInto(&e.xrel) && in.TakeInto(&e.yrel);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        SDL_KeyboardEvent& e = event->key;
        ok = ok && in.TakeInto(&e.windowID) && in.TakeInto(&e.state) && in.TakeInto(&e.repeat) &&
             in.TakeInto(&e.keysym.scancode) && in.TakeInto(&e.keysym.sym) &&
             in.TakeInto(&e.keysym.mod);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        SDL_MouseButtonEvent& e = event->button;
        ok = ok && in.TakeInto(&e.windowID) && in.TakeInto(&e.which) && in.TakeInto(&e.button) &&
             in.TakeInto(&e.state) && in.TakeInto(&e.clicks) && in.TakeInto(&e.x) && in.TakeInto(&e.y);
        break;
    }
    case SDL_MOUSEWHEEL: {
        SDL_MouseWheelEvent& e = event->wheel;
        ok = ok && in.TakeInto(&e.windowID) && in.TakeInto(&e.which) && in.TakeInto(&e.x) &&
             in.TakeInto(&e.y) && in.TakeInto(&e.direction) && in.TakeInto(&e.preciseX) &&
             in.TakeInto(&e.preciseY) && in.TakeInto(&e.mouseX) && in.TakeInto(&e.mouseY);
        break;
    }
    case SDL_TEXTINPUT: {
        Uint8 length = 0;
        ok = ok && in.TakeInto(&event->text.windowID) && in.TakeInto(&length);
        if (ok && length > kMaxTextBytes) {
            *why = "holds text of " + std::to_string(length) + " bytes, more than " +
                   std::to_string(kMaxTextBytes);
            return false;
        }
        ok = ok && in.left >= length;
        if (ok) {
            std::memcpy(event->text.text, in.at, length);
            in.at += length;
            in.left -= length;
        }
        break;
    }
    case SDL_WINDOWEVENT: {
        SDL_WindowEvent& e = event->window;
        ok = ok && in.TakeInto(&e.windowID) && in.TakeInto(&e.event) && in.TakeInto(&e.data1) &&
             in.TakeInto(&e.data2);
        break;
    }
    default:
        break;
    }
    if (!ok) *why = "runs past the end of its frame";
    return ok;
}

// ---- records

// Reads `count` 8-byte readings after their count; false with the reason when the count is
// more than the record holds.
bool TakeReadings(CCursor& in, const char* what, std::vector<Uint64>& into, size_t* first,
                  size_t* taken, std::string* why) {
    Uint64 count = 0;
    if (!in.Take(4, &count)) {
        *why = std::string("ends before its count of ") + what;
        return false;
    }
    if (count > in.left / 8) {
        *why = "declares " + std::to_string(count) + " " + what + ", more than its " +
               std::to_string(in.left) + " bytes left can hold";
        return false;
    }
    *first = into.size();
    *taken = static_cast<size_t>(count);
    for (Uint64 i = 0; i < count; ++i) {
        Uint64 value = 0;
        in.Take(8, &value);
        into.push_back(value);
    }
    return true;
}

// The payload of a frame record or of the end record: the events, then the readings.
bool TakeFrame(CCursor in, bool end, CRecording* recording, CRecordedFrame* frame, std::string* why) {
    Uint64 count = 0;
    if (!in.Take(4, &count)) {
        *why = "ends before its count of events";
        return false;
    }
    if (end && count != 0) {
        *why = "is the end record but holds " + std::to_string(count) + " events";
        return false;
    }
    if (count > in.left / kEventHead) {
        *why = "declares " + std::to_string(count) + " events, more than its " +
               std::to_string(in.left) + " bytes left can hold";
        return false;
    }
    frame->firstEvent = recording->events.size();
    frame->events = static_cast<size_t>(count);
    for (Uint64 i = 0; i < count; ++i) {
        SDL_Event event;
        std::string problem;
        if (!DecodeEvent(in, &event, &problem)) {
            *why = "event " + std::to_string(i + 1) + " " + problem;
            return false;
        }
        recording->events.push_back(event);
    }
    if (!TakeReadings(in, "counter readings", recording->counters, &frame->firstCounter,
                      &frame->counters, why) ||
        !TakeReadings(in, "frequency readings", recording->frequencies, &frame->firstFrequency,
                      &frame->frequencies, why))
        return false;
    if (in.left != 0) {
        *why = "has " + std::to_string(in.left) + " bytes after its last reading";
        return false;
    }
    return true;
}

// a + b, held at the largest value.
Uint64 AddHeld(Uint64 a, Uint64 b) { return a > ~Uint64{0} - b ? ~Uint64{0} : a + b; }

bool Refuse(std::string* reason, const std::string& text) {
    *reason = text;
    return false;
}

}  // namespace

Uint32 RecordingChecksum(const unsigned char* data, size_t size) {
    constexpr Uint64 kPrime = 0x100000001B3ull;
    // Four lanes, word i in lane i mod 4, so that the multiplications overlap.
    Uint64 lane[4] = {0xCBF29CE484222325ull, 0x84222325CBF29CE4ull, 0x9E3779B97F4A7C15ull,
                      0xC2B2AE3D27D4EB4Full};
    size_t i = 0;
    for (; i + 32 <= size; i += 32)
        for (int k = 0; k < 4; ++k) lane[k] = (lane[k] ^ Get(data + i + 8 * k, 8)) * kPrime;
    for (int k = 0; i < size; i += 8, ++k) {
        const size_t bytes = size - i < 8 ? size - i : 8;
        lane[k] = (lane[k] ^ Get(data + i, static_cast<int>(bytes))) * kPrime;
    }
    Uint64 hash = 0xCBF29CE484222325ull;
    for (Uint64 value : lane) hash = (hash ^ value) * kPrime;
    hash = (hash ^ static_cast<Uint64>(size)) * kPrime;
    return static_cast<Uint32>(hash ^ hash >> 32);
}

namespace {

// ReadRecording, but for want of memory, which throws.
bool ReadWhole(const unsigned char* data, size_t size, CRecording* recording, std::string* reason) {
    *recording = CRecording{};
    const size_t signature = sizeof kRecordingSignature;
    if (size == 0 || (data && std::memcmp(data, kRecordingSignature, size < signature ? size : signature) != 0))
        return Refuse(reason, size == 0 ? "not a Kestrova recording: the file is empty"
                                        : "not a Kestrova recording: its signature is missing");
    if (size < signature + 4)
        return Refuse(reason, "truncated header: " + std::to_string(size) + " bytes");
    const Uint64 version = Get(data + signature, 4);
    if (version == 0) return Refuse(reason, "version 0: recordings begin at version 1");
    if (version > kRecordingVersion)
        return Refuse(reason, "version " + std::to_string(version) +
                                  " is newer than this release reads (versions 1 to " +
                                  std::to_string(kRecordingVersion) + ")");
    if (size < kRecordingHeaderBytes)
        return Refuse(reason, "truncated header: " + std::to_string(size) + " of " +
                                  std::to_string(kRecordingHeaderBytes) + " bytes");
    if (RecordingChecksum(data, kRecordingHeaderBytes - 4) != Get(data + kRecordingHeaderBytes - 4, 4))
        return Refuse(reason, "damaged header: its checksum does not match");
    const Uint64 flags = Get(data + 12, 4);
    if (flags != 0) return Refuse(reason, "header flags " + std::to_string(flags) + " are not known");
    recording->version = static_cast<Uint32>(version);
    recording->frequency = Get(data + 16, 8);
    recording->startCounter = Get(data + 24, 8);
    if (recording->frequency == 0 || recording->frequency > kMaxRecordedFrequency)
        return Refuse(reason, "a counter frequency of " + std::to_string(recording->frequency) +
                                  " ticks a second is not 1 to 2^40");

    size_t at = kRecordingHeaderBytes;
    while (at < size) {
        const size_t left = size - at;
        const std::string name = "record " + std::to_string(recording->frames.size() + 1) + " ";
        if (left < kRecordHead) return true;  // cut short inside a record's head
        const unsigned char tag = data[at];
        if (tag != kFrameTag && tag != kEndTag)
            return Refuse(reason, name + "has the unknown type " + std::to_string(tag));
        const Uint64 length = Get(data + at + 1, 4);
        if (length > kMaxRecordBytes)
            return Refuse(reason, name + "declares " + std::to_string(length) +
                                      " bytes, more than the limit of " + std::to_string(kMaxRecordBytes));
        const size_t whole = kRecordHead + static_cast<size_t>(length) + kRecordTail;
        if (left < whole) return true;  // cut short inside a record
        const size_t body = kRecordHead + static_cast<size_t>(length);
        if (RecordingChecksum(data + at, body) != Get(data + at + body, 4)) {
            if (left == whole) return true;  // a torn last write
            return Refuse(reason, name + "is damaged: its checksum does not match");
        }
        CRecordedFrame frame;
        std::string why;
        if (!TakeFrame(CCursor{data + at + kRecordHead, static_cast<size_t>(length)}, tag == kEndTag,
                       recording, &frame, &why))
            return Refuse(reason, name + why);
        at += whole;
        if (tag == kEndTag) {
            recording->tail = frame;
            recording->complete = true;
            if (at != size)
                return Refuse(reason, std::to_string(size - at) + " bytes follow the end record");
            return true;
        }
        recording->frames.push_back(frame);
    }
    return true;
}

}  // namespace

bool ReadRecording(const unsigned char* data, size_t size, CRecording* recording,
                   std::string* reason) {
    try {
        return ReadWhole(data, size, recording, reason);
    } catch (const std::bad_alloc&) {
        *recording = CRecording{};
        return Refuse(reason, "out of memory: the frames of a recording of " + std::to_string(size) +
                                  " bytes do not fit");
    }
}

namespace {

// The reason of a failed stream call: the system's text when the C library left one (SDL's
// file streams sit on it where there is one), else SDL's.
std::string StreamReason() {
    return errno != 0 ? std::strerror(errno) : gSDL.GetError();
}

}  // namespace

bool LoadRecording(const char* path, CRecording* recording, std::string* reason) {
    *recording = CRecording{};
    errno = 0;
    SDL_RWops* file = gSDL.RWFromFile(path, "rb");
    if (!file) return Refuse(reason, std::string("cannot open ") + path + ": " + StreamReason());
    const Sint64 size = gSDL.RWsize(file);
    if (size >= 0 && static_cast<Uint64>(size) > kMaxRecordingBytes) {
        gSDL.RWclose(file);
        return Refuse(reason, std::string(path) + " is " + std::to_string(size) +
                                  " bytes, more than the limit of " + std::to_string(kMaxRecordingBytes));
    }
    std::vector<unsigned char> bytes;
    bool ok = size >= 0;
    if (ok) {
        try {
            bytes.resize(static_cast<size_t>(size));
        } catch (const std::bad_alloc&) {
            gSDL.RWclose(file);
            return Refuse(reason, "out of memory: " + std::string(path) + " is " + std::to_string(size) +
                                      " bytes");
        }
        ok = bytes.empty() || gSDL.RWread(file, bytes.data(), bytes.size(), 1) == 1;
    }
    gSDL.RWclose(file);
    if (!ok) return Refuse(reason, std::string("cannot read ") + path);
    return ReadRecording(bytes.data(), bytes.size(), recording, reason);
}

// ---- the writer

namespace {

constexpr size_t kFrameHead = kRecordHead + 4;  // tag, length, event count

}  // namespace

void CRecordingWriter::Reserve(size_t bytes) {
    if (used + bytes > buffer.size()) buffer.resize(2 * (used + bytes));
}

bool CRecordingWriter::Open(const char* path, Uint64 frequency, Uint64 startCounter) {
    error.clear();
    errno = 0;
    file = gSDL.RWFromFile(path, "wb");
    if (!file) {
        error = std::string("cannot create ") + path + ": " + StreamReason();
        return false;
    }
    buffer.resize(kRecordingBlockBytes + kRecordingBlockBytes / 2);
    std::memcpy(buffer.data(), kRecordingSignature, sizeof kRecordingSignature);
    unsigned char* p = S64(S64(S32(S32(buffer.data() + sizeof kRecordingSignature, kRecordingVersion), 0),
                               frequency),
                           startCounter);
    S32(p, RecordingChecksum(buffer.data(), kRecordingHeaderBytes - 4));
    pending = kRecordingHeaderBytes;
    used = pending + kFrameHead;
    if (!WriteBlock()) {
        error = std::string("cannot write the header: ") + StreamReason();
        gSDL.RWclose(file);
        file = nullptr;
        std::remove(path);
        return false;
    }
    return true;
}

void CRecordingWriter::AddEvent(const SDL_Event& event) {
    Reserve(kMaxEventBytes);
    used = static_cast<size_t>(EncodeEvent(event, buffer.data() + used) - buffer.data());
    ++eventCount;
}

bool CRecordingWriter::WriteBlock() {
    // A seek to where the stream stands makes the C library hand what it still holds to the
    // system (and report it when that fails): a written block is in the file, not in a buffer.
    errno = 0;
    const bool written = (pending == 0 || gSDL.RWwrite(file, buffer.data(), pending, 1) == 1) &&
                         gSDL.RWseek(file, 0, RW_SEEK_CUR) >= 0;
    // The record being made moves to the front.
    std::memmove(buffer.data(), buffer.data() + pending, used - pending);
    used -= pending;
    pending = 0;
    pendingFrames = 0;
    return written;
}

void CRecordingWriter::Fail(const std::string& why) {
    error = why;
    // What reached the file of a block that failed ends inside a frame, which the reader takes
    // as a recording cut short at its last whole frame.
    gSDL.RWclose(file);
    file = nullptr;
}

bool CRecordingWriter::WriteRecord(unsigned char tag) {
    // The events are in place after the head; the readings follow them, then the checksum, then
    // room for the next record's head.
    Reserve(8 + 8 * (counters.size() + frequencies.size()) + kRecordTail + kFrameHead);
    unsigned char* const head = buffer.data() + pending;
    unsigned char* p = S32(buffer.data() + used, static_cast<Uint32>(counters.size()));
    for (Uint64 value : counters) p = S64(p, value);
    p = S32(p, static_cast<Uint32>(frequencies.size()));
    for (Uint64 value : frequencies) p = S64(p, value);
    const size_t length = static_cast<size_t>(p - head) - kRecordHead;
    S32(S32(S8(head, tag), static_cast<Uint32>(length)), static_cast<Uint32>(eventCount));
    counters.clear();
    frequencies.clear();
    eventCount = 0;
    if (length > kMaxRecordBytes) {
        used = pending;  // the frame is dropped; the whole ones before it are written
        const bool written = WriteBlock();
        Fail(written ? "a frame too large to record: " + std::to_string(length) +
                           " bytes, more than the limit of " + std::to_string(kMaxRecordBytes)
                     : "cannot write a frame: " + StreamReason());
        return false;
    }
    p = S32(p, RecordingChecksum(head, kRecordHead + length));
    pending = static_cast<size_t>(p - buffer.data());
    used = pending + kFrameHead;
    ++pendingFrames;
    return true;
}

bool CRecordingWriter::Flush() {
    if (!file) return false;
    if (WriteBlock()) return true;
    Fail("cannot write a frame: " + StreamReason());
    return false;
}

bool CRecordingWriter::EndFrame() {
    if (!file || !WriteRecord(kFrameTag)) return false;
    return (pending < kRecordingBlockBytes && pendingFrames < kRecordingBlockFrames) || Flush();
}

bool CRecordingWriter::Close() {
    if (!file) return false;
    if (eventCount > 0) {
        used = pending;
        WriteBlock();
        Fail("events after the last frame");
        return false;
    }
    if (!WriteRecord(kEndTag)) return false;
    const bool written = WriteBlock();
    error = written ? "" : "cannot write a frame: " + StreamReason();
    errno = 0;
    const bool closed = gSDL.RWclose(file) == 0;
    file = nullptr;
    if (written && !closed) error = "cannot close the file: " + StreamReason();
    return written && closed;
}

// ---- the replay

bool CReplay::Load(const char* path, std::string* reason) {
    if (!LoadRecording(path, &recording, reason)) return false;
    next = 0;
    counterTaken = frequencyTaken = eventTaken = 0;
    lastCounter = recording.startCounter;
    lastFrequency = recording.frequency;
    return true;
}

const CRecordedFrame& CReplay::Current() const {
    static const CRecordedFrame kNone;
    if (next < recording.frames.size()) return recording.frames[next];
    return next == recording.frames.size() ? recording.tail : kNone;
}

Uint64 CReplay::NextCounter() {
    const CRecordedFrame& frame = Current();
    if (counterTaken < frame.counters) {
        lastCounter = recording.counters[frame.firstCounter + counterTaken++];
        paused = 0;
        return lastCounter;
    }
    return AddHeld(lastCounter, paused);
}

void CReplay::Paused(Uint32 ms) {
    // ms × frequency / 1000 in two parts, so that no product overflows.
    const Uint64 perMs = lastFrequency / 1000;
    const Uint64 whole = ms > 0 && perMs > ~Uint64{0} / ms ? ~Uint64{0} : Uint64{ms} * perMs;
    paused = AddHeld(paused, AddHeld(whole, Uint64{ms} * (lastFrequency % 1000) / 1000));
}

Uint64 CReplay::NextFrequency() {
    const CRecordedFrame& frame = Current();
    if (frequencyTaken < frame.frequencies)
        lastFrequency = recording.frequencies[frame.firstFrequency + frequencyTaken++];
    return lastFrequency;
}

bool CReplay::NextEvent(SDL_Event* event) {
    if (next >= recording.frames.size()) return false;
    const CRecordedFrame& frame = recording.frames[next];
    if (eventTaken >= frame.events) return false;
    *event = recording.events[frame.firstEvent + eventTaken++];
    return true;
}

void CReplay::EndFrame() {
    // After the last frame the tail's readings come, and after the next poll call none.
    if (next <= recording.frames.size()) ++next;
    counterTaken = frequencyTaken = eventTaken = 0;
}
