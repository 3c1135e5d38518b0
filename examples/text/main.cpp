// Text: the whole built-in 8 × 8 font, enlarged, and a few lines in it and in a TrueType font.
#include <SDL.h>  // on platforms that need it, this renames main for SDL's entry library

#include <cstdio>

#include <kestrova/app/pacing.h>
#include <kestrova/app/run.h>
#include <kestrova/app/system.h>
#include <kestrova/raster/color.h>
#include <kestrova/raster/screen.h>
#include <kestrova/text/font.h>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr CColor kBackground{16, 20, 32, 255};
constexpr CColor kGlyphs{255, 230, 140, 255};
constexpr CColor kLabels{110, 130, 170, 255};
constexpr CColor kText{230, 235, 245, 255};
constexpr CColor kShadow{0, 0, 0, 128};
constexpr int kFramesPerSecond = 30;
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The table: 6 rows of 16 glyphs, the bytes 32 … 127 (127 draws the replacement glyph), each
// at scale 3 in a 32-pixel square.
constexpr int kScale = 3;
constexpr int kPitch = 32;
constexpr int kTableX = 64;
constexpr int kTableY = 24;

void DrawTable() {
    char label[8];
    for (int row = 0; row < 6; ++row) {
        std::snprintf(label, sizeof label, "%3d", 32 + 16 * row);
        gScreen.DrawText(kTableX - 32, kTableY + row * kPitch + 8, label, kLabels);
        for (int column = 0; column < 16; ++column) {
            const char glyph[2] = {static_cast<char>(32 + 16 * row + column), '\0'};
            gScreen.DrawText(kTableX + column * kPitch, kTableY + row * kPitch, glyph, kGlyphs,
                             kScale);
        }
    }
}

void DrawSamples(const CFont& font) {
    const char* sample =
        "The quick brown fox jumps over the lazy dog.\n"
        "SPHINX OF BLACK QUARTZ, JUDGE MY VOW! 0123456789\n"
        "{braces} [brackets] (parens) <a|b> ~^`_ @#$%&*+-=/\\?;:'\"";
    const int y = kTableY + 6 * kPitch + 16;
    gScreen.DrawText(32, y, sample, kText);
    gScreen.DrawText(32, y + CSurface::TextHeight(sample) + 8, "Scale 2: gjpqy, fine.", kText, 2);

    // A shadow drawn with half alpha, then the line over it.
    gScreen.SetBlend(CBlend::kAlpha);
    const int big = y + CSurface::TextHeight(sample) + 40;
    gScreen.DrawText(34, big + 2, "Kestrova 8 x 8", kShadow, 4);
    gScreen.DrawText(32, big, "Kestrova 8 x 8", kGlyphs, 4);
    font.Draw(gScreen, 32, big + 48, "DejaVu Sans through SDL_ttf, blended: Ågæ ½ ✓", kText);
    gScreen.SetBlend(CBlend::kReplace);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (!gRun.Start(argc, argv)) return CRun::kRefusedStatus;
    gScreen.Create("Kestrova: text", kWidth, kHeight, CWindowOptions());
    gScreen.CreateFramebuffer();
    CFont font;
    if (!font.Load(kFontPath, 22)) std::fprintf(stderr, "No TrueType line: %s\n", font.Error());
    CFrameLimiter limiter(kFramesPerSecond);

    while (gRun.Running()) {
        gScreen.Clear(kBackground);
        DrawTable();
        DrawSamples(font);
        gScreen.Present();
        limiter.Wait();
        gSystem.PollEvents();
    }

    const int status = gRun.Finish();
    font.Destroy();
    gScreen.Destroy();
    return status;
}
