#include <kestrova/app/recording.h>

#include <SDL_endian.h>

#include <kestrova/platform/sdl.h>

#include "app/event_fields.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace {

constexpr unsigned char kFrameTag = 'F';
constexpr unsigned char kEndTag = 'E';
constexpr size_t kRecordHead = 5;  // tag, length
constexpr size_t kRecordTail = 4;  // checksum
constexpr size_t kEventHead = 8;   // type, time stamp: the smallest event

// ---- little-endian numbers, stored at p, which moves on past them

// The toolkit runs on little-endian machines only (raster/color.h): a number's low bytes come
// first in memory, as in the format.
static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN);

// Writes the low `bytes` bytes of value at p; returns the end.
unsigned char* PutLittleEndian(unsigned char* p, Uint64 value, int bytes) {
    std::memcpy(p, &value, static_cast<size_t>(bytes));
    return p + bytes;
}
unsigned char* S8(unsigned char* p, unsigned value) { return PutLittleEndian(p, value, 1); }
unsigned char* S32(unsigned char* p, Uint32 value) { return PutLittleEndian(p, value, 4); }
unsigned char* S64(unsigned char* p, Uint64 value) { return PutLittleEndian(p, value, 8); }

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
        const auto narrow = static_cast<std::conditional_t<
            sizeof(T) == 1, Uint8, std::conditional_t<sizeof(T) == 2, Uint16, Uint32>>>(value);
        static_assert(sizeof narrow == sizeof(T));
        std::memcpy(field, &narrow, sizeof(T));
        return true;
    }
};

// ---- events, as the field table lists them

// The most bytes one event takes besides its strings: type, time stamp and the largest kind's
// fields (a wheel, or a text of 31 bytes).
constexpr size_t kMaxEventBytes = 8 + 36;

// A number field of `size` bytes copied between the event and the file (both little-endian).
inline void CopyNumber(unsigned char* to, const unsigned char* from, int size) {
    switch (size) {
        case 1: std::memcpy(to, from, 1); break;
        case 2: std::memcpy(to, from, 2); break;
        default: std::memcpy(to, from, 4); break;
    }
}

const char* StringOf(const SDL_Event& event, const CEventField& field) {
    const char* text = nullptr;
    std::memcpy(&text, reinterpret_cast<const unsigned char*>(&event) + field.offset, sizeof text);
    return text;
}

// ---- the encoder of layouts made of numbers alone, unrolled from the table at compile time

constexpr size_t kLayoutCount = sizeof kEventLayouts / sizeof kEventLayouts[0];

constexpr bool NumbersOnly(const CEventLayout& layout) {
    for (int i = 0; i < layout.FieldCount(); ++i)
        if (layout.fields[i].kind != CFieldKind::kNumber) return false;
    return true;
}

template <size_t L, size_t... F>
unsigned char* PutNumbers(const unsigned char* from, unsigned char* p, std::index_sequence<F...>) {
    ((CopyNumber(p, from + kEventLayouts[L].fields[F].offset, kEventLayouts[L].fields[F].size),
      p += kEventLayouts[L].fields[F].size),
     ...);
    return p;
}

using CNumberEncoder = unsigned char* (*)(const unsigned char* from, unsigned char* p);

template <size_t L>
constexpr CNumberEncoder NumberEncoder() {
    if constexpr (NumbersOnly(kEventLayouts[L]))
        return [](const unsigned char* from, unsigned char* p) {
            return PutNumbers<L>(
                from, p,
                std::make_index_sequence<static_cast<size_t>(kEventLayouts[L].FieldCount())>{});
        };
    else
        return nullptr;
}

template <size_t... L>
constexpr std::array<CNumberEncoder, kLayoutCount> NumberEncoders(std::index_sequence<L...>) {
    return {NumberEncoder<L>()...};
}

// For each layout of the table, its unrolled encoder, or null when it holds a text or a string.
constexpr std::array<CNumberEncoder, kLayoutCount> kNumberEncoders =
    NumberEncoders(std::make_index_sequence<kLayoutCount>{});

// Stores the event at buffer[at …], growing the buffer for its strings (room for kMaxEventBytes
// must be there); returns the end.
size_t EncodeEvent(const SDL_Event& event, std::vector<unsigned char>& buffer, size_t at) {
    unsigned char* p = S32(S32(buffer.data() + at, event.type), event.common.timestamp);
    const CEventLayout* layout = FindEventLayout(event.type, kRecordingVersion);
    if (!layout) return static_cast<size_t>(p - buffer.data());
    const auto* from = reinterpret_cast<const unsigned char*>(&event);
    if (const CNumberEncoder numbers = kNumberEncoders[static_cast<size_t>(layout - kEventLayouts)])
        return static_cast<size_t>(numbers(from, p) - buffer.data());
    for (int i = 0; i < layout->FieldCount(); ++i) {
        const CEventField& field = layout->fields[i];
        switch (field.kind) {
            case CFieldKind::kNumber:
                CopyNumber(p, from + field.offset, field.size);
                p += field.size;
                break;
            case CFieldKind::kText: {
                const char* text = reinterpret_cast<const char*>(from + field.offset);
                const size_t length = strnlen(text, kMaxRecordedText);
                p = S8(p, static_cast<unsigned>(length));
                std::memcpy(p, text, length);
                p += length;
                break;
            }
            case CFieldKind::kString: {
                const char* text = StringOf(event, field);
                const size_t length = text ? std::strlen(text) : 0;
                // Room for the string and the rest of the event's fields.
                const size_t end = static_cast<size_t>(p - buffer.data());
                if (end + 4 + length + kMaxEventBytes > buffer.size())
                    buffer.resize(2 * (end + 4 + length + kMaxEventBytes));
                p = S32(buffer.data() + end, static_cast<Uint32>(length));
                if (length > 0) std::memcpy(p, text, length);
                p += length;
                break;
            }
        }
    }
    return static_cast<size_t>(p - buffer.data());
}

// One event of a recording of the given version from the cursor; false when it runs past its
// frame or a length is beyond its limit.
bool DecodeEvent(CCursor& in, Uint32 version, SDL_Event* event, std::deque<std::string>& strings,
                 std::string* why) {
    *event = SDL_Event{};
    if (!in.TakeInto(&event->type) || !in.TakeInto(&event->common.timestamp)) {
        *why = "runs past the end of its frame";
        return false;
    }
    const CEventLayout* layout = FindEventLayout(event->type, version);
    if (!layout) return true;
    auto* to = reinterpret_cast<unsigned char*>(event);
    for (int i = 0; i < layout->FieldCount(); ++i) {
        const CEventField& field = layout->fields[i];
        Uint64 value = 0;
        if (!in.Take(field.size, &value)) {
            *why = "runs past the end of its frame";
            return false;
        }
        if (field.kind == CFieldKind::kNumber) {
            CopyNumber(to + field.offset, reinterpret_cast<const unsigned char*>(&value),
                       field.size);
            continue;
        }
        if (field.kind == CFieldKind::kText && value > kMaxRecordedText) {
            *why = "holds text of " + std::to_string(value) + " bytes, more than " +
                   std::to_string(kMaxRecordedText);
            return false;
        }
        if (in.left < value) {
            *why = "runs past the end of its frame";
            return false;
        }
        const auto length = static_cast<size_t>(value);
        if (field.kind == CFieldKind::kText) {
            std::memcpy(to + field.offset, in.at, length);
        } else {
            strings.emplace_back(reinterpret_cast<const char*>(in.at), length);
            const char* text = strings.back().c_str();
            std::memcpy(to + field.offset, &text, sizeof text);
        }
        in.at += length;
        in.left -= length;
    }
    return true;
}

// ---- records

// Reads `count` readings of sizeof(Value) bytes each after their count; false with the reason
// when the count is more than the record holds.
template <class Value>
bool TakeReadings(CCursor& in, const char* what, std::vector<Value>& into, size_t* first,
                  size_t* taken, std::string* why) {
    constexpr int kBytes = static_cast<int>(sizeof(Value));
    Uint64 count = 0;
    if (!in.Take(4, &count)) {
        *why = std::string("ends before its count of ") + what;
        return false;
    }
    if (count > in.left / kBytes) {
        *why = "declares " + std::to_string(count) + " " + what + ", more than its " +
               std::to_string(in.left) + " bytes left can hold";
        return false;
    }
    *first = into.size();
    *taken = static_cast<size_t>(count);
    for (Uint64 i = 0; i < count; ++i) {
        Uint64 value = 0;
        in.Take(kBytes, &value);
        into.push_back(static_cast<Value>(value));
    }
    return true;
}

// The payload of a frame record or of the end record: the events, then the readings.
bool TakeFrame(CCursor in, bool end, CRecording* recording, CRecordedFrame* frame,
               std::string* why) {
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
        if (!DecodeEvent(in, recording->version, &event, recording->strings, &problem)) {
            *why = "event " + std::to_string(i + 1) + " " + problem;
            return false;
        }
        recording->events.push_back(event);
    }
    if (!TakeReadings(in, "counter readings", recording->counters, &frame->firstCounter,
                      &frame->counters, why) ||
        !TakeReadings(in, "frequency readings", recording->frequencies, &frame->firstFrequency,
                      &frame->frequencies, why) ||
        (recording->version >= 3 &&
         !TakeReadings(in, "seeds", recording->seeds, &frame->firstSeed, &frame->seeds, why)) ||
        (recording->version >= 4 && !TakeReadings(in, "answers", recording->answers,
                                                  &frame->firstAnswer, &frame->answers, why)))
        return false;
    for (size_t i = 0; i < frame->answers; ++i) {
        const Uint8 answer = recording->answers[frame->firstAnswer + i];
        if (answer > 1) {
            *why = "holds the answer " + std::to_string(answer) + ", neither 0 nor 1";
            return false;
        }
    }
    if (in.left != 0) {
        *why = "has " + std::to_string(in.left) + " bytes after its last reading";
        return false;
    }
    return true;
}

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
    if (size == 0 ||
        (data && std::memcmp(data, kRecordingSignature, size < signature ? size : signature) != 0))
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
    if (RecordingChecksum(data, kRecordingHeaderBytes - 4) !=
        Get(data + kRecordingHeaderBytes - 4, 4))
        return Refuse(reason, "damaged header: its checksum does not match");
    const Uint64 flags = Get(data + 12, 4);
    if (flags != 0)
        return Refuse(reason, "header flags " + std::to_string(flags) + " are not known");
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
                                      " bytes, more than the limit of " +
                                      std::to_string(kMaxRecordBytes));
        const size_t whole = kRecordHead + static_cast<size_t>(length) + kRecordTail;
        if (left < whole) return true;  // cut short inside a record
        const size_t body = kRecordHead + static_cast<size_t>(length);
        if (RecordingChecksum(data + at, body) != Get(data + at + body, 4)) {
            if (left == whole) return true;  // a torn last write
            return Refuse(reason, name + "is damaged: its checksum does not match");
        }
        CRecordedFrame frame;
        std::string why;
        if (!TakeFrame(CCursor{data + at + kRecordHead, static_cast<size_t>(length)},
                       tag == kEndTag, recording, &frame, &why))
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

CResult ReadRecording(const unsigned char* data, size_t size, CRecording* recording) {
    std::string reason;
    try {
        if (ReadWhole(data, size, recording, &reason)) return CResult::Ok();
    } catch (const std::bad_alloc&) {
        *recording = CRecording{};
        reason = "out of memory: the frames of a recording of " + std::to_string(size) +
                 " bytes do not fit";
    }
    return CResult::Failure("%s", reason.c_str());
}

namespace {

// The reason of a failed stream call: the system's text when the C library left one (SDL's
// file streams sit on it where there is one), else SDL's.
std::string StreamReason() { return errno != 0 ? std::strerror(errno) : gSDL.GetError(); }

}  // namespace

CResult LoadRecording(const char* path, CRecording* recording) {
    *recording = CRecording{};
    errno = 0;
    SDL_RWops* file = gSDL.RWFromFile(path, "rb");
    if (!file) return CResult::Failure("cannot open %s: %s", path, StreamReason().c_str());
    const Sint64 size = gSDL.RWsize(file);
    if (size >= 0 && static_cast<Uint64>(size) > kMaxRecordingBytes) {
        gSDL.RWclose(file);
        return CResult::Failure("%s is %lld bytes, more than the limit of %zu", path,
                                static_cast<long long>(size), kMaxRecordingBytes);
    }
    std::vector<unsigned char> bytes;
    bool ok = size >= 0;
    if (ok) {
        try {
            bytes.resize(static_cast<size_t>(size));
        } catch (const std::bad_alloc&) {
            gSDL.RWclose(file);
            return CResult::Failure("out of memory: %s is %lld bytes", path,
                                    static_cast<long long>(size));
        }
        ok = bytes.empty() || gSDL.RWread(file, bytes.data(), bytes.size(), 1) == 1;
    }
    gSDL.RWclose(file);
    if (!ok) return CResult::Failure("cannot read %s", path);
    return ReadRecording(bytes.data(), bytes.size(), recording);
}

CResult RecordingFrames(const char* path, Uint64* frames, bool* complete) {
    CRecording recording;
    CResult read = LoadRecording(path, &recording);
    *frames = read ? recording.frames.size() : 0;
    if (complete) *complete = read && recording.complete;
    return read;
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
    writtenFrames = 0;
    file = gSDL.RWFromFile(path, "wb");
    if (!file) {
        error = std::string("cannot create ") + path + ": " + StreamReason();
        return false;
    }
    buffer.resize(kRecordingBlockBytes + kRecordingBlockBytes / 2);
    std::memcpy(buffer.data(), kRecordingSignature, sizeof kRecordingSignature);
    unsigned char* p = S64(
        S64(S32(S32(buffer.data() + sizeof kRecordingSignature, kRecordingVersion), 0), frequency),
        startCounter);
    S32(p, RecordingChecksum(buffer.data(), kRecordingHeaderBytes - 4));
    pending = kRecordingHeaderBytes;
    used = pending + kFrameHead;
    this->path = path;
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
    used = EncodeEvent(event, buffer, used);
    ++eventCount;
}

bool CRecordingWriter::WriteBlock() {
    // A seek to where the stream stands makes the C library hand what it still holds to the
    // system (and report it when that fails): a written block is in the file, not in a buffer.
    errno = 0;
    const bool written = (pending == 0 || gSDL.RWwrite(file, buffer.data(), pending, 1) == 1) &&
                         gSDL.RWseek(file, 0, RW_SEEK_CUR) >= 0;
    if (written) writtenFrames += pendingFrames;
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
    Reserve(16 + 8 * (counters.size() + frequencies.size() + seeds.size()) + answers.size() +
            kRecordTail + kFrameHead);
    unsigned char* const head = buffer.data() + pending;
    unsigned char* p = S32(buffer.data() + used, static_cast<Uint32>(counters.size()));
    for (Uint64 value : counters) p = S64(p, value);
    p = S32(p, static_cast<Uint32>(frequencies.size()));
    for (Uint64 value : frequencies) p = S64(p, value);
    p = S32(p, static_cast<Uint32>(seeds.size()));
    for (Uint64 value : seeds) p = S64(p, value);
    p = S32(p, static_cast<Uint32>(answers.size()));
    for (Uint8 value : answers) p = S8(p, value);
    const size_t length = static_cast<size_t>(p - head) - kRecordHead;
    S32(S32(S8(head, tag), static_cast<Uint32>(length)), static_cast<Uint32>(eventCount));
    counters.clear();
    frequencies.clear();
    seeds.clear();
    answers.clear();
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

bool CRecordingWriter::Abandon() {
    if (!file) return false;
    used = pending;  // the frame being made is dropped
    const bool written = WriteBlock();
    if (!written) error = "cannot write a frame: " + StreamReason();
    gSDL.RWclose(file);
    file = nullptr;
    if (writtenFrames == 0) std::remove(path.c_str());
    return written;
}
