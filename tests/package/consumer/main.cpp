// Opens a window with a framebuffer, draws one line and reads it back: exit 0 when the pixels
// are where they belong.
#include <kestrova/raster/color.h>
#include <kestrova/raster/screen.h>

int main(int, char*[]) {
    constexpr CColor kInk{0, 255, 255, 255};
    gScreen.Create("consumer", 64, 48);
    gScreen.CreateFramebuffer();
    gScreen.Clear(CColor{0, 0, 0, 255});
    gScreen.DrawLine(-10, 5, 80, 5, kInk);
    gScreen.Present();
    const bool drawn = gScreen.GetPixel(0, 5) == kInk && gScreen.GetPixel(63, 5) == kInk &&
                       gScreen.GetPixel(0, 6) == CColor{0, 0, 0, 255};
    gScreen.Destroy();
    return drawn ? 0 : 3;
}
