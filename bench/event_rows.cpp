/*
 * Times gSystem.PollEvents against a bare SDL_PollEvent loop on the same queued events. Queue
 * refills SDL's event queue before each iteration while the clock is paused, so that the cost of
 * pushing stays out of both results and only the taking is measured.
 */
#include <SDL.h>

#include <kestrova/app/system.h>

#include "pair.h"
#include "rows.h"

namespace {

constexpr int kEvents = 10000;
constexpr int kWidthOfMotion = 640;

// Queues the frame's events: motion, with a key and a button press and release now and then.
void Queue() {
    // Of every hundred events, four are a key or button going down or up and 96 are motion: 10 000
    // events hold 9600 motions and 100 of each other kind.
    for (int i = 0; i < kEvents; ++i) {
        SDL_Event event{};
        switch (i % 100) {
            case 10: event.type = SDL_KEYDOWN, event.key.keysym.scancode = SDL_SCANCODE_A; break;
            case 20: event.type = SDL_KEYUP, event.key.keysym.scancode = SDL_SCANCODE_A; break;
            case 30: event.type = SDL_MOUSEBUTTONDOWN, event.button.button = SDL_BUTTON_LEFT; break;
            case 40: event.type = SDL_MOUSEBUTTONUP, event.button.button = SDL_BUTTON_LEFT; break;
            default:
                // The position walks along rows of 640, so that successive motions differ: i =
                // 1000 gives (360, 1).
                event.type = SDL_MOUSEMOTION, event.motion.x = i % kWidthOfMotion,
                event.motion.y = i / kWidthOfMotion;
        }
        SDL_PushEvent(&event);
    }
}

void EventsOurs(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Queue();
        state.ResumeTiming();
        gSystem.PollEvents();
        benchmark::DoNotOptimize(gSystem.mouseX);
    }
}

void EventsTheirs(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Queue();
        state.ResumeTiming();
        SDL_Event event;
        while (SDL_PollEvent(&event)) benchmark::DoNotOptimize(event);
    }
}

}  // namespace

void RegisterEventRows() {
    RegisterRow({"Events", "PollEvents taking 10 000 queued events",
                 "a bare SDL_PollEvent loop over the same events", 1.2},
                EventsOurs, EventsTheirs);
}
