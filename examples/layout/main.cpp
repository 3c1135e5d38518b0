// Layout: the built-in font's Latin-1 glyphs, a paragraph wrapped and aligned three ways,
// a TrueType paragraph wrapped and centred, printf-style text and the frame-timing panel.
#include <SDL.h>  // on platforms that need it, this renames main for SDL's entry library

#include <cstdio>

#include <kestrova/app/frame_overlay.h>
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
constexpr CColor kArea{30, 36, 54, 255};
constexpr CColor kGlyphs{255, 230, 140, 255};
constexpr CColor kLabels{110, 130, 170, 255};
constexpr CColor kText{230, 235, 245, 255};
constexpr int kFramesPerSecond = 30;
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The Latin-1 table: U+00A0 … U+00FF in 6 rows of 16 at scale 2, a 20-pixel pitch.
constexpr int kTableX = 48;
constexpr int kTableY = 44;
constexpr int kPitch = 20;

void DrawLatin1Table() {
    for (int row = 0; row < 6; ++row) {
        gScreen.DrawText(16, kTableY + row * kPitch + 4, kLabels, "%X", 0xA0 + 16 * row);
        for (int column = 0; column < 16; ++column) {
            const int cp = 0xA0 + 16 * row + column;
            const char glyph[3] = {static_cast<char>(0xC0 | cp >> 6),
                                   static_cast<char>(0x80 | (cp & 0x3F)), '\0'};
            gScreen.DrawText(kTableX + column * kPitch, kTableY + row * kPitch, glyph, kGlyphs, 2);
        }
    }
}

// The same paragraph in three areas 192 pixels wide, each on a lighter ground the size of its
// measured box, under the name of its alignment.
void DrawParagraphs() {
    const char* paragraph =
        "Kestrova wraps text at spaces; a word longer than the line, such as "
        "Donaudampfschifffahrtsgesellschaft, breaks between letters.\nCaf\xC3\xA9, na\xC3\xAFve, "
        "\xC3\x86r\xC3\xB8sk\xC3\xB8"
        "bing: one cell each.";
    const struct {
        CAlign align;
        const char* name;
    } areas[] = {{CAlign::kLeft, "left"}, {CAlign::kCentre, "centre"}, {CAlign::kRight, "right"}};
    constexpr int kAreaWidth = 192, kTop = 192;
    for (int i = 0; i < 3; ++i) {
        const int x = 16 + i * (kAreaWidth + 12);
        gScreen.DrawText(x, kTop - 14, kLabels, "%s, %d px", areas[i].name, kAreaWidth);
        const CRect box = CSurface::TextBox(kAreaWidth, areas[i].align, paragraph, 1);
        gScreen.FillRect(x, kTop, kAreaWidth, box.h, kArea);
        gScreen.DrawText(x, kTop, kAreaWidth, areas[i].align, paragraph, kText, 1);
    }
}

void DrawTrueType(const CFont& font) {
    const char* text =
        "DejaVu Sans through SDL_ttf, wrapped in 560 pixels and centred by CFont::Draw: the "
        "same breaking rules, the font's own widths. \xC3\x85ngstr\xC3\xB6m, \xC2\xBD, "
        "\xE2\x9C\x93";
    gScreen.SetBlend(CBlend::kAlpha);
    font.Draw(gScreen, 40, 300, 560, CAlign::kCentre, text, kText);
    gScreen.SetBlend(CBlend::kReplace);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (!gRun.Start(argc, argv)) return CRun::kRefusedStatus;
    gScreen.Create("Kestrova: layout", kWidth, kHeight, CWindowOptions());
    gScreen.CreateFramebuffer();
    CFont font;
    if (!font.Load(kFontPath, 20)) std::fprintf(stderr, "No TrueType text: %s\n", font.Error());
    CFrameLimiter limiter(kFramesPerSecond);
    CFrameStats stats;

    for (int frame = 0; gRun.Running(); ++frame) {
        gScreen.Clear(kBackground);
        gScreen.DrawText(16, 12, "Wrapped, aligned, UTF-8", kGlyphs, 2);
        DrawLatin1Table();
        DrawParagraphs();
        DrawTrueType(font);
        gScreen.DrawText(16, 400, kText, "printf-style: frame %d, mean %.2f ms, \"%s\"", frame,
                         static_cast<double>(stats.MeanMs()), "no length limit");
        DrawFrameOverlay(gScreen, stats, CCorner::kTopRight);
        gScreen.Present();
        limiter.Wait();
        stats.Mark();
        gSystem.PollEvents();
    }
    const int status = gRun.Finish();
    font.Destroy();
    gScreen.Destroy();
    return status;
}
