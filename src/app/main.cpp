// The Kestrova demonstration: a cyan triangle outline drawn into the software framebuffer,
// about fifty frames a second, until the window is closed.
#include <SDL.h>  // on platforms that need it, this renames main for SDL's entry library

#include <kestrova/app/system.h>
#include <kestrova/geometry/vec2.h>
#include <kestrova/raster/color.h>
#include <kestrova/raster/polygon.h>
#include <kestrova/raster/screen.h>

namespace {

constexpr CColor kBackground{0, 0, 0, 255};
constexpr CColor kOutline{0, 255, 255, 255};
constexpr Uint32 kFramePauseMs = 20;

}  // namespace

int main(int, char*[]) {
    gScreen.Create("Kestrova", 640, 480);
    gScreen.CreateFramebuffer();

    const CVec2 triangle[] = {{-20, 20}, {-20, -20}, {30, 20}};

    while (!gSystem.QuitRequested()) {
        gScreen.Clear(kBackground);
        DrawPolygon(triangle, 3, kOutline);
        gScreen.Present();
        gSystem.Delay(kFramePauseMs);
        gSystem.PollEvent();
    }

    gScreen.Destroy();
    return 0;
}
