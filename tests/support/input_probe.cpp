// A toolkit program that reports what gSystem sees, for tests that drive it with real input:
// every key and button edge, the wheel, typed text and the mouse's motion, one line each on
// standard output, and the frame's background telling how many key and button presses it has
// taken so far (red: keys, green: buttons; blue is always 255, which no window shows before a
// frame). With the argument --relative it hides the cursor and turns relative mouse mode on
// first, saying so, and the background tells the motion summed instead (red: x, green: minus y,
// each held to 0 … 255). It ends on a quit event.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <kestrova/app/pacing.h>
#include <kestrova/app/system.h>
#include <kestrova/raster/color.h>
#include <kestrova/raster/screen.h>

namespace {

Uint8 Held(int v) { return static_cast<Uint8>(std::clamp(v, 0, 255)); }

}  // namespace

int main(int argc, char* argv[]) {
    const bool relative = argc > 1 && std::strcmp(argv[1], "--relative") == 0;
    gScreen.Create("Kestrova: probe", 320, 240);
    gScreen.CreateFramebuffer();
    if (relative) {
        gSystem.ShowCursor(false);
        std::printf("cursor %s\n", gSystem.CursorShown() ? "shown" : "hidden");
        if (gSystem.SetRelativeMouse(true))
            std::printf("relative on\n");
        else
            std::printf("relative refused: %s\n", gSystem.Error());
    }
    CFrameLimiter limiter(60);
    int keys = 0, buttons = 0, dx = 0, dy = 0;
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
        if (gSystem.MouseDX() || gSystem.MouseDY()) {
            dx += gSystem.MouseDX(), dy += gSystem.MouseDY();
            std::printf("motion %d %d\n", gSystem.MouseDX(), gSystem.MouseDY());
        }
        std::fflush(stdout);
        if (relative)
            gScreen.Clear(CColor(Held(dx), Held(-dy), 255, 255));
        else
            gScreen.Clear(CColor(Held(keys), Held(buttons), 255, 255));
        gScreen.Present();
        limiter.Wait();
        gSystem.PollEvents();
    }
    std::printf("quit\n");
    gScreen.Destroy();
    return 0;
}
