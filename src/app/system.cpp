#include <kestrova/app/system.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include <kestrova/platform/sdl.h>

CSystem gSystem;

namespace {

// A recording still open when the process ends keeps the frames that wait in memory, and a
// recording with no frame leaves no file.
void AbandonRecordingAtExit() {
    if (gSystem.Recording()) gSystem.AbandonRecording();
}

}  // namespace

CInputSource& CSystem::Source() {
    CInputSource* running = replay ? static_cast<CInputSource*>(replay.get()) : &live;
    if (!recorder) return *running;
    // Teed anew on each call, because a replay can start or stop while the recorder stays open.
    recorder->Tee(running);
    return *recorder;
}

bool CSystem::Fail(const char* reason) {
    error = reason;
    return false;
}

void CSystem::RecordingFailed() {
    // The reason is read before reset destroys the recorder. recordingFailed remembers the loss,
    // so that a later StopRecording still returns false.
    error = recorder->Error();
    recordingFailed = true;
    recorder.reset();
}

void CSystem::Delay(Uint32 ms) { Source().Pause(ms); }

bool CSystem::QuitRequested() const { return quit; }

void CSystem::BeginPoll(CInputSource& source) {
    ++pollCalls;
    source.BeginFrame();
    state.BeginPoll();
    // Forgets the last call's kept events but not their buffer.
    takenCount = 0;
}

bool CSystem::RoomForOne() {
    if (takenCount < takenRoom) return true;
    // Grown by doubling, from room for a usual frame's events; kept for the next poll calls.
    const int room = takenRoom == 0 ? 256 : 2 * takenRoom;
    std::unique_ptr<SDL_Event[]> grown(new (std::nothrow) SDL_Event[static_cast<size_t>(room)]);
    // On failure the old buffer, its events and takenRoom are unchanged. On success room goes 256,
    // 512, 1024 and so on.
    if (!grown) return false;
    if (takenCount > 0)
        std::memcpy(grown.get(), taken.get(), sizeof(SDL_Event) * static_cast<size_t>(takenCount));
    taken = std::move(grown);
    takenRoom = room;
    return true;
}

void CSystem::EndPoll(CInputSource& source) {
    source.EndFrame();
    // The source may be this very recorder, so it must not be used after this line; EndFrame
    // therefore comes first.
    if (recorder && recorder->Failed()) RecordingFailed();
    mouseX = state.PointerX();
    mouseY = state.PointerY();
    quit = state.Quit();
}

void CSystem::PollEvent() {
    CInputSource& source = Source();
    BeginPoll(source);
    SDL_Event event;
    // takenCount is 0 here, so a kept event goes to the first place; otherwise the local one
    // receives it.
    SDL_Event* slot = keepEvents && RoomForOne() ? &taken[0] : &event;
    // An event taken means that SDL's cycle has not yet run to empty, which PollEvents has to
    // know.
    cycleOpen = source.NextEvent(slot);
    if (cycleOpen) {
        takenCount = slot == &event ? 0 : 1;
        state.Handle(*slot);
    }
    EndPoll(source);
}

int CSystem::TakeUntilEmpty(CInputSource& source, int limit) {
    // The live input's calls, and the recorder's over it, are made directly; a replay's go
    // through the interface (it reads memory, not SDL's queue).
    if (&source == &live) return TakeFrom(live, limit);
    // A recorder over a replay fails this test and takes the general path below, since
    // NextEventFrom is given the live input here.
    if (&source == recorder.get() && !replay) {
        struct CRecordedLive {
            CRecorder& recorder;
            CLiveInput& live;
            bool NextEvent(SDL_Event* event) { return recorder.NextEventFrom(live, event); }
        } recordedLive{*recorder, live};
        return TakeFrom(recordedLive, limit);
    }
    return TakeFrom(source, limit);
}

template <class SourceKind>
int CSystem::TakeFrom(SourceKind& source, int limit) {
    // Each event is taken into its place in `taken` and handled there, while they are kept.
    // Without memory for more, the rest of the call's events are still handled, not kept.
    SDL_Event event;
    int count = 0;
    for (; count < limit; ++count) {
        // Room is made before the slot is chosen, because growing moves the buffer and would leave
        // an earlier pointer dangling.
        const bool kept = keepEvents && RoomForOne();
        SDL_Event* slot = kept ? &taken[static_cast<size_t>(takenCount)] : &event;
        if (!source.NextEvent(slot)) break;
        // Adds 1 for a kept event and 0 for one held only in the local, whereas count includes
        // both.
        takenCount += kept;
        state.Handle(*slot);
    }
    return count;
}

void CSystem::PollEvents() {
    CInputSource& source = Source();
    BeginPoll(source);
    const int count = TakeUntilEmpty(source, kMaxEventsPerPoll);
    // SDL ends a poll cycle at a mark it puts at the end of the queue when the cycle begins. A
    // cycle that PollEvent began may have left its mark before events queued since: one more
    // cycle takes those.
    if (cycleOpen) TakeUntilEmpty(source, kMaxEventsPerPoll - count);
    cycleOpen = false;
    EndPoll(source);
}

void CSystem::StartTimer() { timerStart = Source().Counter(); }

float CSystem::ElapsedMs() {
    CInputSource& source = Source();
    const Uint64 now = source.Counter();
    // At 10000000 ticks per second, 25000 ticks give 2.5 ms. The difference means something only
    // if timerStart was read from the same clock as now.
    return TicksToMs(now - timerStart, source.Frequency());
}

// This and the queries below change only through poll calls, so repeated questions between two
// polls get the same answer.
bool CSystem::KeyDown(SDL_Scancode key) const { return state.KeyDown(key); }

bool CSystem::KeyPressed(SDL_Scancode key) const { return state.KeyPressed(key); }

bool CSystem::KeyReleased(SDL_Scancode key) const { return state.KeyReleased(key); }

bool CSystem::MouseDown(int button) const { return state.MouseDown(button); }

bool CSystem::MousePressed(int button) const { return state.MousePressed(button); }

bool CSystem::MouseReleased(int button) const { return state.MouseReleased(button); }

int CSystem::WheelX() const { return state.WheelX(); }

int CSystem::WheelY() const { return state.WheelY(); }

int CSystem::MouseDX() const { return state.MouseDX(); }

int CSystem::MouseDY() const { return state.MouseDY(); }

const char* CSystem::Text() const { return state.Text(); }

void CSystem::ShowCursor(bool show) { gSDL.ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

bool CSystem::CursorShown() { return gSDL.ShowCursor(SDL_QUERY) == SDL_ENABLE; }

bool CSystem::SetRelativeMouse(bool on) {
    // Through the input source: a replay gives the recorded run's answer and leaves the live
    // pointer alone.
    if (!Source().SetRelativeMouse(on)) {
        return Fail((std::string(on ? "cannot turn relative mouse mode on: "
                                    : "cannot turn relative mouse mode off: ") +
                     (replay ? "refused in the recorded run" : gSDL.GetError()))
                        .c_str());
    }
    relativeMouse = on;
    error.clear();
    return true;
}

// Text input is switched in SDL itself, past Source, also during a replay.
void CSystem::StartTextInput() { gSDL.StartTextInput(); }

void CSystem::StopTextInput() { gSDL.StopTextInput(); }

bool CSystem::TextInputActive() { return gSDL.IsTextInputActive() == SDL_TRUE; }

// During a replay each call uses up one recorded reading of the frame, so adding or removing calls
// shifts what later ones in that frame receive.
Uint64 CSystem::PerformanceCounter() { return Source().Counter(); }

Uint64 CSystem::PerformanceFrequency() { return Source().Frequency(); }

Uint64 CSystem::RandomSeed() { return Source().Seed(); }

Uint64 CSystem::PollCalls() const { return pollCalls; }

bool CSystem::StartGamepads() {
    if (gSDL.InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return Fail((std::string("cannot start game controllers: ") + gSDL.GetError()).c_str());
    padsStarted = true;
    error.clear();
    return true;
}

void CSystem::StopGamepads() {
    if (!padsStarted) return;
    // Pads are closed while their subsystem is still running.
    live.ClosePads();
    gSDL.QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    padsStarted = false;
}

bool CSystem::StartRecording(const char* path) {
    if (recorder) return Fail("already recording");
    std::unique_ptr<CRecorder> opened(new (std::nothrow) CRecorder);
    if (!opened) return Fail("out of memory");
    // The header holds the system's own counter, also while replaying.
    if (!opened->Open(path, live.Frequency(), live.Counter())) return Fail(opened->Error());
    recorder = std::move(opened);
    recordingFailed = false;
    error.clear();
    // Registered once, after gSystem was made, so it runs before gSystem goes.
    static const bool atExit = std::atexit(AbandonRecordingAtExit) == 0;
    static_cast<void>(atExit);
    return true;
}

bool CSystem::AbandonRecording() {
    if (!recorder) return Fail("not recording");
    const bool written = recorder->Abandon();
    error = written ? "" : recorder->Error();
    recorder.reset();
    recordingFailed = false;
    return written;
}

bool CSystem::StopRecording() {
    if (!recorder) {
        // After a failed block the reason stays the block's.
        if (!recordingFailed) Fail("not recording");
        // The failure is reported once: a second StopRecording finds the flag cleared and says
        // "not recording".
        recordingFailed = false;
        return false;
    }
    const bool written = recorder->Close();
    if (written)
        error.clear();
    else
        error = recorder->Error();
    // The recorder goes even when Close fails, so a new recording can be started afterwards.
    recorder.reset();
    return written;
}

bool CSystem::FlushRecording() {
    if (!recorder) return recordingFailed ? false : Fail("not recording");
    if (recorder->Flush()) {
        error.clear();
        return true;
    }
    // A failed flush ends the recording; later calls find no recorder and return false with the
    // reason kept.
    RecordingFailed();
    return false;
}

bool CSystem::Recording() const { return recorder != nullptr; }

bool CSystem::StartReplay(const char* path) {
    if (replay) return Fail("already replaying");
    std::unique_ptr<CReplayInput> loaded(new (std::nothrow) CReplayInput);
    if (!loaded) return Fail("out of memory");
    // Loaded in full before it becomes the source, so a file that cannot be read leaves the live
    // input in use.
    if (const CResult read = loaded->Load(path); !read) return Fail(read.Error());
    replay = std::move(loaded);
    error.clear();
    return true;
}

bool CSystem::StopReplay() {
    if (!replay) return Fail("not replaying");
    replay.reset();
    error.clear();
    return true;
}

bool CSystem::Replaying() const { return replay != nullptr; }

// EndFrame notes a quit from SDL's own queue in the replay and not in `quit`, so a loop has to ask
// here as well as QuitRequested.
bool CSystem::ReplayEnded() const { return replay && (replay->Ended() || replay->Stopped()); }

bool CSystem::ReplayCutShort() const { return replay && !replay->Complete(); }

// The counts last until StopReplay, so they can still be read after the replay has ended; without
// a replay they are 0.
Uint64 CSystem::ReplayFrames() const { return replay ? replay->Frames() : 0; }

Uint64 CSystem::ReplayedFrames() const { return replay ? replay->Played() : 0; }
