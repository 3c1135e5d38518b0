// An application built with nothing but `pkg-config --cflags --libs kestrova`: it makes an
// image, saves it as PNG into the folder given as its first argument, loads it back and blits
// it onto the screen with a colour key, then writes a word in the built-in font and one with
// the TrueType font given as its second argument. Exit 0 when every pixel is where it belongs.
#include <string>

#include <kestrova/image/image.h>
#include <kestrova/raster/screen.h>
#include <kestrova/text/font.h>

int main(int argc, char* argv[]) {
    if (argc != 3) return 2;
    constexpr CColor kKey{255, 0, 255, 255};
    constexpr CColor kInk{0, 200, 100, 255};
    CImage sprite;
    if (!sprite.Create(4, 4)) return 3;
    sprite.Clear(kKey);
    sprite.DrawLine(0, 1, 3, 1, kInk);
    const std::string path = std::string(argv[1]) + "/sprite.png";
    CImage loaded;
    if (!sprite.SavePNG(path.c_str()) || !loaded.Load(path.c_str())) return 4;

    gScreen.Create("pkg-config consumer", 32, 24);
    gScreen.CreateFramebuffer();
    gScreen.Clear(CColor(0, 0, 0, 255));
    gScreen.Blit(loaded, 10, 10, CBlit().Key(kKey).Scale(2));
    gScreen.Present();
    const bool drawn = gScreen.GetPixel(10, 12) == kInk && gScreen.GetPixel(17, 13) == kInk &&
                       gScreen.GetPixel(10, 10) == CColor(0, 0, 0, 255);

    // "I" in the built-in font is a column of ink; the TrueType word lights some pixel too.
    constexpr CColor kText{255, 255, 255, 255};
    gScreen.Clear(CColor(0, 0, 0, 255));
    gScreen.DrawText(0, 0, "I", kText);
    int lit = 0;
    for (int y = 0; y < 8; ++y) lit += gScreen.GetPixel(3, y) == kText;
    CFont font;
    if (!font.Load(argv[2], 12)) return 6;
    gScreen.Clear(CColor(0, 0, 0, 255));
    font.Draw(gScreen, 0, 0, "Kestrova", kText);
    int blended = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) blended += gScreen.GetPixel(x, y) != CColor(0, 0, 0, 255);
    font.Destroy();
    gScreen.Destroy();
    sprite.Destroy();
    loaded.Destroy();
    return drawn && lit >= 5 && blended > 0 ? 0 : 5;
}
