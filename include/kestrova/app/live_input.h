#pragma once

#include <SDL_gamecontroller.h>

#include <vector>

#include <kestrova/app/input_source.h>
#include <kestrova/platform/sdl.h>

// The input of the running system, through gSDL: SDL's event queue, its performance counter,
// SDL_Delay. It opens each game controller as SDL reports it added (once the application has
// started the game-controller subsystem) and closes it when removed, and frees the strings of
// drop events at the next poll call.
class CLiveInput final : public CInputSource {
public:
    // The most game controllers open at once; more are left unopened.
    static constexpr int kMaxPads = 8;

    CLiveInput() = default;
    CLiveInput(CLiveInput&& other) noexcept;
    CLiveInput& operator=(CLiveInput&& other) noexcept;
    CLiveInput(const CLiveInput&) = delete;
    CLiveInput& operator=(const CLiveInput&) = delete;
    // Frees the strings it holds. The pads are not closed here (SDL closes them as it shuts
    // down, which may have happened already): ClosePads does that.
    ~CLiveInput() override;

    void BeginFrame() override;
    // One gSDL.PollEvent. A controller-added event comes back with `which` set to the opened
    // pad's instance id (the number its later events and its removal carry), instead of SDL's
    // device index; -1 when it could not be opened.
    bool NextEvent(SDL_Event* event) override {
        if (gSDL.PollEvent(event) == 0) return false;
        if (NeedsCare(event->type)) TakeCare(event);
        return true;
    }
    void EndFrame() override {}
    Uint64 Counter() override;
    Uint64 Frequency() override;
    // The system's entropy (std::random_device, where it has some) mixed with the counter.
    Uint64 Seed() override;
    // gSDL.SetRelativeMouseMode; false with SDL's reason set (gSDL.GetError) when refused.
    bool SetRelativeMouse(bool on) override;
    // gSDL.Delay(ms).
    void Pause(Uint32 ms) override;

    // Closes every pad it opened (before the game-controller subsystem stops).
    void ClosePads();

private:
    // The events whose pads or strings the live input looks after.
    static constexpr bool NeedsCare(Uint32 type) {
        return type == SDL_DROPFILE || type == SDL_DROPTEXT || type == SDL_CONTROLLERDEVICEADDED ||
               type == SDL_CONTROLLERDEVICEREMOVED;
    }
    void TakeCare(SDL_Event* event);
    void Release();

    SDL_GameController* pads[kMaxPads] = {};
    std::vector<char*> strings;  // drop events' strings handed out since the last BeginFrame
};
