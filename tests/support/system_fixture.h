#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <kestrova/app/system.h>

// gSystem made anew before each test, with SDL's event queue running headless and empty;
// after it, any recording or replay stopped, the last poll call's strings released, the pads
// let go and SDL shut down.
class SystemFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        gSystem = CSystem();
    }
    void TearDown() override {
        if (gSystem.Replaying()) gSystem.StopReplay();
        if (gSystem.Recording()) gSystem.StopRecording();
        gSystem.PollEvents();
        gSystem.StopGamepads();
        SDL_Quit();
    }
    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
};
