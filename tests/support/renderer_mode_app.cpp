// A toolkit application that never asks for a framebuffer: one frame cleared through the
// renderer in a colour whose four channels differ, then shut down.
#include <SDL.h>

#include <kestrova/raster/color.h>
#include <kestrova/raster/screen.h>

int main(int, char*[]) {
    gScreen.Create("renderer mode", 64, 48);
    gScreen.Clear(CColor(1, 2, 3, 4));
    gScreen.Present();
    gScreen.Destroy();
    return 0;
}
