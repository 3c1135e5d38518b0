// Fuzz target for the recording reader: any bytes, read from memory. The reader must refuse or
// take them without a sanitizer report, and what it takes must hold together: every frame's
// readings and events lie inside the arrays it filled, in order, with text null-terminated and
// every drop's string one of the recording's own.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <kestrova/app/recording.h>

namespace {

void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "recording reader: %s\n", what);
    std::abort();
}

void CheckFrame(const CRecording& r, const CRecordedFrame& frame, size_t* counters,
                size_t* frequencies, size_t* seeds, size_t* events) {
    Check(frame.firstCounter == *counters && frame.firstFrequency == *frequencies &&
              frame.firstSeed == *seeds && frame.firstEvent == *events,
          "frames out of order");
    *counters += frame.counters;
    *frequencies += frame.frequencies;
    *seeds += frame.seeds;
    *events += frame.events;
    Check(*counters <= r.counters.size() && *frequencies <= r.frequencies.size() &&
              *seeds <= r.seeds.size() && *events <= r.events.size(),
          "a frame beyond its arrays");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CRecording recording;
    if (const CResult read = ReadRecording(data, size, &recording); !read) {
        Check(*read.Error() != '\0', "a refusal without a reason");
        return 0;
    }
    Check(recording.version >= 1 && recording.version <= kRecordingVersion,
          "a version it does not read");
    Check(recording.frequency >= 1 && recording.frequency <= kMaxRecordedFrequency,
          "an absurd frequency");
    size_t counters = 0, frequencies = 0, seeds = 0, events = 0;
    for (const CRecordedFrame& frame : recording.frames)
        CheckFrame(recording, frame, &counters, &frequencies, &seeds, &events);
    if (recording.complete) {
        CheckFrame(recording, recording.tail, &counters, &frequencies, &seeds, &events);
        Check(recording.tail.events == 0, "events after the last poll call");
    }
    Check(counters == recording.counters.size() && frequencies == recording.frequencies.size() &&
              seeds == recording.seeds.size() && events == recording.events.size(),
          "readings or events outside every frame");
    Check(recording.version >= 3 || recording.seeds.empty(), "seeds before version 3");
    size_t strings = 0;
    for (const SDL_Event& event : recording.events) {
        if (event.type == SDL_TEXTINPUT)
            Check(std::memchr(event.text.text, '\0', sizeof event.text.text) != nullptr,
                  "text without its end");
        // A drop's string, from version 2, is one of the recording's own, whole.
        if ((event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT) && recording.version >= 2) {
            Check(strings < recording.strings.size() &&
                      event.drop.file == recording.strings[strings].c_str(),
                  "a drop's string outside the recording");
            Check(std::strlen(event.drop.file) <= recording.strings[strings].size(),
                  "a string without its end");
            ++strings;
        }
    }
    Check(strings == recording.strings.size(), "strings no event points to");
    // What was read is at most what the bytes can hold.
    Check(recording.events.size() * 8 + (recording.counters.size() + recording.frequencies.size() +
                                         recording.seeds.size()) *
                                            8 <=
              size,
          "more read than the bytes hold");
    return 0;
}
