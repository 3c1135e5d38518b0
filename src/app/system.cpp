#include <kestrova/app/system.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <type_traits>

#include <kestrova/app/recording.h>
#include <kestrova/platform/sdl.h>

// gSystem lives for the whole run and nothing of it runs at exit.
static_assert(std::is_trivially_destructible_v<CSystem>);

CSystem gSystem;

namespace {

// True for SDL_BUTTON_LEFT … SDL_BUTTON_X2.
constexpr bool IsButton(int button) { return button >= SDL_BUTTON_LEFT && button <= SDL_BUTTON_X2; }

constexpr bool IsScancode(int key) { return key >= 0 && key < SDL_NUM_SCANCODES; }

// sum + step, held to the int range.
int AddClamped(int sum, Sint64 step) {
    const Sint64 total = Sint64{sum} + step;
    if (total > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (total < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(total);
}

template <size_t N>
void SetReason(char (&into)[N], const char* text) {
    std::snprintf(into, N, "%s", text);
}

}  // namespace

void CSystem::Delay(Uint32 ms) {
    if (replay)
        replay->Paused(ms);
    else
        gSDL.Delay(ms);
}

bool CSystem::QuitRequested() const { return quit; }

bool CSystem::TakeEvent(SDL_Event* event) {
    if (replay) {
        if (!replay->NextEvent(event)) return false;
    } else if (gSDL.PollEvent(event) == 0) {
        return false;
    }
    if (recorder) recorder->AddEvent(*event);
    return true;
}

Uint64 CSystem::ReadCounter() {
    const Uint64 value = replay ? replay->NextCounter() : gSDL.GetPerformanceCounter();
    if (recorder) recorder->AddCounter(value);
    return value;
}

Uint64 CSystem::ReadFrequency() {
    const Uint64 value = replay ? replay->NextFrequency() : gSDL.GetPerformanceFrequency();
    if (recorder) recorder->AddFrequency(value);
    return value;
}

void CSystem::RecordingFailed() {
    SetReason(recordingError, recorder->Error());
    recordingFailed = true;
    delete recorder;
    recorder = nullptr;
}

void CSystem::EndPoll() {
    if (recorder && !recorder->EndFrame()) RecordingFailed();
    if (replay) {
        replay->EndFrame();
        // SDL's own events are not the program's input now; a quit among them stops the replay.
        SDL_Event event;
        for (int i = 0; i < kMaxEventsPerPoll && gSDL.PollEvent(&event) != 0; ++i)
            if (event.type == SDL_QUIT) replayStopped = true;
    }
}

void CSystem::BeginPoll() {
    ++pollCalls;
    std::memset(keyPressed, 0, sizeof keyPressed);
    std::memset(keyReleased, 0, sizeof keyReleased);
    buttonsPressed = 0;
    buttonsReleased = 0;
    wheelX = 0;
    wheelY = 0;
    textLength = 0;
    text[0] = '\0';
}

void CSystem::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        quit = true;
        break;
    case SDL_MOUSEMOTION:
        mouseX = event.motion.x;
        mouseY = event.motion.y;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Read as a plain number: an event can carry any value in the field, even one no
        // SDL_Scancode may hold.
        Sint32 key = 0;
        static_assert(sizeof key == sizeof event.key.keysym.scancode);
        std::memcpy(&key, &event.key.keysym.scancode, sizeof key);
        if (!IsScancode(key)) break;
        if (event.type == SDL_KEYUP) {
            keyDown[key] = false;
            keyReleased[key] = true;
        } else {
            keyDown[key] = true;
            if (event.key.repeat == 0) keyPressed[key] = true;
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int button = event.button.button;
        if (!IsButton(button)) break;
        const Uint32 bit = 1u << button;
        if (event.type == SDL_MOUSEBUTTONUP) {
            buttonsDown &= ~bit;
            buttonsReleased |= bit;
        } else {
            buttonsDown |= bit;
            buttonsPressed |= bit;
        }
        break;
    }
    case SDL_MOUSEWHEEL: {
        const Sint64 sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        wheelX = AddClamped(wheelX, sign * event.wheel.x);
        wheelY = AddClamped(wheelY, sign * event.wheel.y);
        break;
    }
    case SDL_TEXTINPUT: {
        // SDL's text field holds whole characters and is null terminated within its size.
        const size_t length = strnlen(event.text.text, sizeof event.text.text);
        if (length > static_cast<size_t>(kMaxText - textLength)) break;
        std::memcpy(text + textLength, event.text.text, length);
        textLength += static_cast<int>(length);
        text[textLength] = '\0';
        break;
    }
    default:
        break;
    }
}

void CSystem::PollEvent() {
    BeginPoll();
    SDL_Event event;
    cycleOpen = TakeEvent(&event);
    if (cycleOpen) HandleEvent(event);
    EndPoll();
}

int CSystem::TakeUntilEmpty(int limit) {
    SDL_Event event;
    int taken = 0;
    for (; taken < limit && TakeEvent(&event); ++taken) HandleEvent(event);
    return taken;
}

void CSystem::PollEvents() {
    BeginPoll();
    const int taken = TakeUntilEmpty(kMaxEventsPerPoll);
    // SDL ends a poll cycle at a mark it puts at the end of the queue when the cycle begins. A
    // cycle that PollEvent began may have left its mark before events queued since: one more
    // cycle takes those.
    if (cycleOpen) TakeUntilEmpty(kMaxEventsPerPoll - taken);
    cycleOpen = false;
    EndPoll();
}

void CSystem::StartTimer() { timerStart = ReadCounter(); }

float CSystem::ElapsedMs() {
    const Uint64 now = ReadCounter();
    return TicksToMs(now - timerStart, ReadFrequency());
}

bool CSystem::KeyDown(SDL_Scancode key) const { return IsScancode(key) && keyDown[key]; }

bool CSystem::KeyPressed(SDL_Scancode key) const { return IsScancode(key) && keyPressed[key]; }

bool CSystem::KeyReleased(SDL_Scancode key) const { return IsScancode(key) && keyReleased[key]; }

bool CSystem::MouseDown(int button) const { return IsButton(button) && (buttonsDown >> button & 1); }

bool CSystem::MousePressed(int button) const {
    return IsButton(button) && (buttonsPressed >> button & 1);
}

bool CSystem::MouseReleased(int button) const {
    return IsButton(button) && (buttonsReleased >> button & 1);
}

int CSystem::WheelX() const { return wheelX; }

int CSystem::WheelY() const { return wheelY; }

const char* CSystem::Text() const { return text; }

void CSystem::StartTextInput() { gSDL.StartTextInput(); }

void CSystem::StopTextInput() { gSDL.StopTextInput(); }

bool CSystem::TextInputActive() { return gSDL.IsTextInputActive() == SDL_TRUE; }

Uint64 CSystem::PerformanceCounter() { return ReadCounter(); }

Uint64 CSystem::PerformanceFrequency() { return ReadFrequency(); }

Uint64 CSystem::PollCalls() const { return pollCalls; }

bool CSystem::StartRecording(const char* path) {
    if (recorder) {
        SetReason(recordingError, "already recording");
        return false;
    }
    auto* writer = new (std::nothrow) CRecordingWriter;
    if (!writer) {
        SetReason(recordingError, "out of memory");
        return false;
    }
    if (!writer->Open(path, gSDL.GetPerformanceFrequency(), gSDL.GetPerformanceCounter())) {
        SetReason(recordingError, writer->Error());
        delete writer;
        return false;
    }
    recorder = writer;
    recordingFailed = false;
    recordingError[0] = '\0';
    return true;
}

bool CSystem::StopRecording() {
    if (!recorder) {
        if (!recordingFailed) SetReason(recordingError, "not recording");
        recordingFailed = false;
        return false;
    }
    const bool written = recorder->Close();
    if (!written) SetReason(recordingError, recorder->Error());
    delete recorder;
    recorder = nullptr;
    return written;
}

bool CSystem::FlushRecording() {
    if (!recorder) {
        if (!recordingFailed) SetReason(recordingError, "not recording");
        return false;
    }
    if (recorder->Flush()) return true;
    RecordingFailed();
    return false;
}

bool CSystem::Recording() const { return recorder != nullptr; }

const char* CSystem::RecordingError() const { return recordingError; }

bool CSystem::StartReplay(const char* path) {
    if (replay) {
        SetReason(replayError, "already replaying");
        return false;
    }
    auto* loaded = new (std::nothrow) CReplay;
    std::string reason;
    if (!loaded || !loaded->Load(path, &reason)) {
        SetReason(replayError, loaded ? reason.c_str() : "out of memory");
        delete loaded;
        return false;
    }
    replay = loaded;
    replayStopped = false;
    replayError[0] = '\0';
    return true;
}

bool CSystem::StopReplay() {
    if (!replay) return false;
    delete replay;
    replay = nullptr;
    replayStopped = false;
    return true;
}

bool CSystem::Replaying() const { return replay != nullptr; }

bool CSystem::ReplayEnded() const { return replay && (replay->Ended() || replayStopped); }

bool CSystem::ReplayCutShort() const { return replay && !replay->Complete(); }

Uint64 CSystem::ReplayFrames() const { return replay ? replay->Frames() : 0; }

Uint64 CSystem::ReplayedFrames() const { return replay ? replay->Played() : 0; }

const char* CSystem::ReplayError() const { return replayError; }
