// A toolkit application in a window made with options: a 64 × 48 framebuffer at scale 3,
// resizable, drawn with a pattern in which every pixel differs. Its window title says where
// SDL put the pointer, in framebuffer pixels: "motion X Y" after a motion event, "button X Y"
// after a button press. Ends, status 0, on a quit event.
#include <SDL.h>

#include <cstdio>

#include <kestrova/platform/sdl.h>
#include <kestrova/raster/screen.h>

int main(int, char*[]) {
    gScreen.Create("scaled", 64, 48, CWindowOptions().WithScale(3).WithResizable(true));
    gScreen.CreateFramebuffer();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) gScreen.SetPixel(x, y, CColor(4 * x, 5 * y, 255 - 3 * x, 255));
    for (bool quit = false; !quit;) {
        gScreen.Present();
        char title[64] = "";
        for (SDL_Event event; gSDL.PollEvent(&event);) {
            if (event.type == SDL_QUIT) quit = true;
            if (event.type == SDL_MOUSEMOTION)
                std::snprintf(title, sizeof title, "motion %d %d", event.motion.x, event.motion.y);
            if (event.type == SDL_MOUSEBUTTONDOWN)
                std::snprintf(title, sizeof title, "button %d %d", event.button.x, event.button.y);
        }
        if (*title) gScreen.presenter.SetTitle(title);
        gSDL.Delay(10);
    }
    gScreen.Destroy();
    return 0;
}
