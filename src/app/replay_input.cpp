/*
 * Answers a run's requests for clock counters, frequencies, seeds, relative mouse results and
 * events from a loaded recording. A request takes the frame's next unread value, at the frame's
 * first index plus the count already taken; once a frame runs out, all but events fall back to a
 * derived or held value. EndFrame moves to the next frame and clears those counts.
 */
#include <kestrova/app/replay_input.h>

#include <kestrova/app/system.h>
#include <kestrova/platform/sdl.h>

#include "geometry/integer.h"

CResult CReplayInput::Load(const char* path) {
    CRecording loaded;
    // Reads into a local, so a failed load leaves the current recording and position untouched.
    if (CResult read = LoadRecording(path, &loaded); !read) return read;
    recording = std::move(loaded);
    next = 0;
    counterTaken = frequencyTaken = seedTaken = answerTaken = eventTaken = 0;
    seedsGiven = 0;
    lastCounter = recording.startCounter;
    lastFrequency = recording.frequency;
    paused = 0;
    stopped = false;
    return CResult::Ok();
}

const CRecordedFrame& CReplayInput::Current() const {
    static const CRecordedFrame kNone;
    if (next < recording.frames.size()) return recording.frames[next];
    return next == recording.frames.size() ? recording.tail : kNone;
}

Uint64 CReplayInput::Counter() {
    const CRecordedFrame& frame = Current();
    if (counterTaken < frame.counters) {
        lastCounter = recording.counters[frame.firstCounter + counterTaken++];
        paused = 0;
        return lastCounter;
    }
    return AddSaturating(lastCounter, paused);
}

void CReplayInput::Pause(Uint32 ms) {
    // ms × frequency / 1000 in two parts, so that no product overflows.
    const Uint64 perMs = lastFrequency / 1000;
    // With ms 16 and frequency 1234567: 16 × 1234 = 19744, plus 16 × 567 / 1000 = 9, gives 19753
    // ticks. A product that would overflow becomes the largest Uint64.
    const Uint64 whole = ms > 0 && perMs > ~Uint64{0} / ms ? ~Uint64{0} : Uint64{ms} * perMs;
    paused =
        AddSaturating(paused, AddSaturating(whole, Uint64{ms} * (lastFrequency % 1000) / 1000));
}

Uint64 CReplayInput::Frequency() {
    const CRecordedFrame& frame = Current();
    if (frequencyTaken < frame.frequencies)
        lastFrequency = recording.frequencies[frame.firstFrequency + frequencyTaken++];
    return lastFrequency;
}

Uint64 CReplayInput::Seed() {
    const CRecordedFrame& frame = Current();
    // Recorded seeds count too and EndFrame keeps the count, so after three recorded seeds the
    // first derived one uses 4 and no step is repeated.
    ++seedsGiven;
    if (seedTaken < frame.seeds) return recording.seeds[frame.firstSeed + seedTaken++];
    // SplitMix64 of the start counter moved on by the seeds given.
    Uint64 mixed = recording.startCounter + seedsGiven * 0x9E3779B97F4A7C15ull;
    mixed = (mixed ^ mixed >> 30) * 0xBF58476D1CE4E5B9ull;
    mixed = (mixed ^ mixed >> 27) * 0x94D049BB133111EBull;
    return mixed ^ mixed >> 31;
}

bool CReplayInput::SetRelativeMouse(bool) {
    const CRecordedFrame& frame = Current();
    if (answerTaken < frame.answers)
        return recording.answers[frame.firstAnswer + answerTaken++] != 0;
    return true;
}

bool CReplayInput::NextEvent(SDL_Event* event) {
    // Tests the frames directly, not through Current, so the tail yields no events.
    if (next >= recording.frames.size()) return false;
    const CRecordedFrame& frame = recording.frames[next];
    if (eventTaken >= frame.events) return false;
    *event = recording.events[frame.firstEvent + eventTaken++];
    return true;
}

void CReplayInput::EndFrame() {
    // After the last frame the tail's readings come, and after the next poll call none.
    if (next <= recording.frames.size()) ++next;
    counterTaken = frequencyTaken = seedTaken = answerTaken = eventTaken = 0;
    // SDL's own events are not the program's input now; a quit among them stops the replay.
    SDL_Event event;
    // The limit is tested before polling, so no event is taken from SDL and then left unhandled.
    for (int i = 0; i < CSystem::kMaxEventsPerPoll && gSDL.PollEvent(&event) != 0; ++i) {
        if (event.type == SDL_QUIT) stopped = true;
        // SDL passes ownership of the dropped text to the receiver, so it is freed here.
        if (event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT) gSDL.free(event.drop.file);
    }
}
