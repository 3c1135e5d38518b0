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

// How far the frames so far reach into each of the recording's arrays.
struct CReach {
    size_t counters = 0, frequencies = 0, seeds = 0, answers = 0, events = 0;
};

void CheckFrame(const CRecording& r, const CRecordedFrame& frame, CReach* reach) {
    Check(frame.firstCounter == reach->counters && frame.firstFrequency == reach->frequencies &&
              frame.firstSeed == reach->seeds && frame.firstAnswer == reach->answers &&
              frame.firstEvent == reach->events,
          "frames out of order");
    reach->counters += frame.counters;
    reach->frequencies += frame.frequencies;
    reach->seeds += frame.seeds;
    reach->answers += frame.answers;
    reach->events += frame.events;
    Check(reach->counters <= r.counters.size() && reach->frequencies <= r.frequencies.size() &&
              reach->seeds <= r.seeds.size() && reach->answers <= r.answers.size() &&
              reach->events <= r.events.size(),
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
    CReach reach;
    for (const CRecordedFrame& frame : recording.frames) CheckFrame(recording, frame, &reach);
    if (recording.complete) {
        CheckFrame(recording, recording.tail, &reach);
        Check(recording.tail.events == 0, "events after the last poll call");
    }
    Check(reach.counters == recording.counters.size() &&
              reach.frequencies == recording.frequencies.size() &&
              reach.seeds == recording.seeds.size() && reach.answers == recording.answers.size() &&
              reach.events == recording.events.size(),
          "readings or events outside every frame");
    Check(recording.version >= 3 || recording.seeds.empty(), "seeds before version 3");
    Check(recording.version >= 4 || recording.answers.empty(), "answers before version 4");
    for (Uint8 answer : recording.answers) Check(answer <= 1, "an answer neither 0 nor 1");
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
    Check(recording.events.size() * 8 +
                  (recording.counters.size() + recording.frequencies.size() +
                   recording.seeds.size()) *
                      8 +
                  recording.answers.size() <=
              size,
          "more read than the bytes hold");
    return 0;
}
