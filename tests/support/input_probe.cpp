// A toolkit program that reports what gSystem sees, for tests that drive it with real input:
// every key and button edge, the wheel and typed text, one line each on standard output, and
// the frame's background telling how many key and button presses it has taken so far (red:
// keys, green: buttons; blue is always 255, which no window shows before a frame). It ends on a
// quit event.
#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include <kestrova/app/pacing.h>
#include <kestrova/app/system.h>
#include <kestrova/raster/color.h>
#include <kestrova/raster/screen.h>

int main(int, char*[]) {
    gScreen.Create("Kestrova: probe", 320, 240);
    gScreen.CreateFramebuffer();
    CFrameLimiter limiter(60);
    int keys = 0, buttons = 0;
    while (!gSystem.QuitRequested()) {
        for (int key = 0; key < SDL_NUM_SCANCODES; ++key) {
            const auto code = static_cast<SDL_Scancode>(key);
            if (gSystem.KeyPressed(code)) std::printf("key %d pressed\n", key), ++keys;
            if (gSystem.KeyReleased(code)) std::printf("key %d released\n", key);
        }
        for (int button = SDL_BUTTON_LEFT; button <= SDL_BUTTON_X2; ++button) {
            if (gSystem.MousePressed(button)) std::printf("button %d pressed\n", button), ++buttons;
            if (gSystem.MouseReleased(button)) std::printf("button %d released\n", button);
        }
        if (gSystem.WheelX() || gSystem.WheelY())
            std::printf("wheel %d %d\n", gSystem.WheelX(), gSystem.WheelY());
        if (*gSystem.Text()) std::printf("text %s\n", gSystem.Text());
        std::fflush(stdout);
        gScreen.Clear(CColor(static_cast<Uint8>(std::min(keys, 255)),
                             static_cast<Uint8>(std::min(buttons, 255)), 255, 255));
        gScreen.Present();
        limiter.Wait();
        gSystem.PollEvents();
    }
    std::printf("quit\n");
    gScreen.Destroy();
    return 0;
}
