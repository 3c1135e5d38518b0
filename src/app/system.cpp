#include "app/system.h"

#include "platform/sdl.h"

CSystem gSystem;

void CSystem::Delay(Uint32 ms) { gSDL.Delay(ms); }

bool CSystem::QuitRequested() const { return quit; }

void CSystem::PollEvent() {
    SDL_Event event;
    if (gSDL.PollEvent(&event) == 0) return;
    if (event.type == SDL_QUIT) {
        quit = true;
    } else if (event.type == SDL_MOUSEMOTION) {
        mouseX = event.motion.x;
        mouseY = event.motion.y;
    }
}

void CSystem::StartTimer() { timerStart = gSDL.GetPerformanceCounter(); }

float CSystem::ElapsedMs() {
    const Uint64 now = gSDL.GetPerformanceCounter();
    return TicksToMs(now - timerStart, gSDL.GetPerformanceFrequency());
}
