#include <kestrova/app/live_input.h>

#include <exception>
#include <random>
#include <utility>

#include <kestrova/platform/sdl.h>

CLiveInput::CLiveInput(CLiveInput&& other) noexcept { *this = std::move(other); }

CLiveInput& CLiveInput::operator=(CLiveInput&& other) noexcept {
    if (this == &other) return *this;
    Release();
    for (int i = 0; i < kMaxPads; ++i) pads[i] = std::exchange(other.pads[i], nullptr);
    strings = std::move(other.strings);
    // A moved-from container may still hold elements; clearing it keeps other from freeing the
    // same strings.
    other.strings.clear();
    return *this;
}

CLiveInput::~CLiveInput() { Release(); }

void CLiveInput::Release() {
    BeginFrame();
    // The pads are let go, not closed: SDL may have shut down (and closed them) already.
    for (SDL_GameController*& pad : pads) pad = nullptr;
}

// SDL must still be running here; Release and the destructor forget pads without closing them.
void CLiveInput::ClosePads() {
    for (SDL_GameController*& pad : pads)
        if (pad) gSDL.GameControllerClose(std::exchange(pad, nullptr));
}

void CLiveInput::BeginFrame() {
    for (char* text : strings) gSDL.free(text);
    strings.clear();
}

void CLiveInput::TakeCare(SDL_Event* event) {
    switch (event->type) {
        case SDL_DROPFILE:
        case SDL_DROPTEXT:
            if (event->drop.file) strings.push_back(event->drop.file);
            break;
        case SDL_CONTROLLERDEVICEADDED: {
            // SDL may report a pad twice (at the subsystem's start and as it arrives); an open
            // pad is opened once.
            SDL_GameController* opened = gSDL.GameControllerOpen(event->cdevice.which);
            const SDL_JoystickID id = opened ? gSDL.GameControllerInstanceID(opened) : -1;
            bool held = false;
            for (SDL_GameController* pad : pads) held = held || pad == opened;
            for (SDL_GameController*& pad : pads) {
                if (held || !opened || pad) continue;
                pad = std::exchange(opened, nullptr);
            }
            // Opening an open pad again returns the same pointer and raises SDL's count, which
            // this close lowers again.
            if (opened) gSDL.GameControllerClose(opened);  // already open, or no room
            // With device index 0 opened as instance 3, `which` becomes 3; a failed open gives -1,
            // which HandlePad refuses.
            event->cdevice.which = id;
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            for (SDL_GameController*& pad : pads)
                if (pad && gSDL.GameControllerInstanceID(pad) == event->cdevice.which)
                    gSDL.GameControllerClose(std::exchange(pad, nullptr));
            break;
        default: break;
    }
}

Uint64 CLiveInput::Counter() { return gSDL.GetPerformanceCounter(); }

Uint64 CLiveInput::Frequency() { return gSDL.GetPerformanceFrequency(); }

Uint64 CLiveInput::Seed() {
    Uint64 entropy = 0;
    try {
        std::random_device device;
        entropy = Uint64{device()} << 32 | device();
    } catch (const std::exception&) {
        // No entropy source: the counter alone, mixed, still differs from run to run.
    }
    // SplitMix64's finaliser over the counter, so that runs started close together differ in
    // every bit.
    Uint64 mixed = gSDL.GetPerformanceCounter() + 0x9E3779B97F4A7C15ull;
    mixed = (mixed ^ mixed >> 30) * 0xBF58476D1CE4E5B9ull;
    mixed = (mixed ^ mixed >> 27) * 0x94D049BB133111EBull;
    return entropy ^ mixed ^ mixed >> 31;
}

bool CLiveInput::SetRelativeMouse(bool on) {
    return gSDL.SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) == 0;
}

void CLiveInput::Pause(Uint32 ms) { gSDL.Delay(ms); }
