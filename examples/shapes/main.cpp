// Shapes: every filled and outlined shape of the toolkit, the two fill rules, a clip rectangle
// and the blend modes, on one screen. Each shape's outline is drawn over its fill: the outline's
// pixels are exactly the fill's edge, so no pixel of the fill shows outside it.
#include <SDL.h>  // on platforms that need it, this renames main for SDL's entry library

#include <kestrova/app/pacing.h>
#include <kestrova/app/run.h>
#include <kestrova/app/system.h>
#include <kestrova/geometry/point.h>
#include <kestrova/raster/color.h>
#include <kestrova/raster/screen.h>

namespace {

constexpr CColor kBackground{16, 20, 28, 255};
constexpr CColor kPanel{36, 42, 56, 255};
constexpr CColor kFill{40, 110, 200, 255};
constexpr CColor kEdge{250, 250, 250, 255};
constexpr CColor kWarm{240, 150, 40, 255};
constexpr CColor kGreen{70, 200, 110, 255};
constexpr CColor kLabel{170, 180, 200, 255};
constexpr CColor kGlass{255, 255, 255, 96};  // a quarter-opaque white, for kAlpha
constexpr CColor kRed{255, 40, 40, 160};
constexpr CColor kBlue{40, 80, 255, 160};
constexpr CColor kLime{40, 255, 40, 160};
constexpr int kFramesPerSecond = 30;

// A panel behind one group of shapes, 200 × 220 with its top-left corner at (x, y), its label
// along the bottom.
void Panel(int x, int y, const char* label) {
    gScreen.FillRect(x, y, 200, 220, kPanel);
    gScreen.DrawRect(x, y, 200, 220, CColor(70, 80, 100, 255));
    gScreen.DrawText(x + 100 - CSurface::TextWidth(label) / 2, y + 206, label, kLabel);
}

// A five-pointed star drawn in one stroke: its centre is covered twice, so the even-odd rule
// leaves it open and the non-zero rule fills it.
void Star(int cx, int cy, CFillRule rule, CColor color) {
    const CPoint star[] = {{cx, cy - 45},
                           {cx + 26, cy + 36},
                           {cx - 43, cy - 14},
                           {cx + 43, cy - 14},
                           {cx - 26, cy + 36}};
    gScreen.FillPolygon(star, 5, rule, color);
}

void DrawScene() {
    gScreen.Clear(kBackground);

    // Rectangles, circles and ellipses: fill, then the outline of the same shape.
    Panel(10, 10, "fills and outlines");
    gScreen.FillRect(30, 30, 70, 50, kFill);
    gScreen.DrawRect(30, 30, 70, 50, kEdge);
    gScreen.DrawRect(120, 30, 70, 50, kWarm);
    gScreen.FillCircle(65, 132, 38, kFill);
    gScreen.DrawCircle(65, 132, 38, kEdge);
    gScreen.DrawCircle(155, 132, 30, kWarm);
    gScreen.FillEllipse(110, 192, 80, 10, kGreen);
    gScreen.DrawEllipse(110, 192, 80, 10, kEdge);

    // Triangles that share edges tile: a fan of six around one point, no pixel twice.
    Panel(220, 10, "triangles tile");
    const CPoint centre{320, 105};
    const CPoint rim[] = {{320, 25}, {390, 65}, {390, 145}, {320, 185}, {250, 145}, {250, 65}};
    for (int i = 0; i < 6; ++i) {
        const CPoint a = rim[i];
        const CPoint b = rim[(i + 1) % 6];
        const CColor shade(60 + 30 * i, 90 + 20 * i, 220 - 25 * i, 255);
        gScreen.FillTriangle(centre.x, centre.y, a.x, a.y, b.x, b.y, shade);
    }

    // The two fill rules on the same star.
    Panel(430, 10, "even-odd   non-zero");
    Star(480, 105, CFillRule::kEvenOdd, kWarm);
    Star(580, 105, CFillRule::kNonZero, kWarm);

    // A clip rectangle: the circles are cut exactly at its edges.
    Panel(10, 250, "a clip rectangle");
    gScreen.DrawRect(39, 269, 142, 162, kWarm);
    gScreen.SetClip(40, 270, 140, 160);
    for (int r = 10; r <= 130; r += 20) gScreen.DrawCircle(40, 430, r, kEdge);
    gScreen.FillCircle(180, 270, 50, kFill);
    gScreen.ResetClip();

    // kAlpha: three translucent discs over each other; their overlaps mix exactly.
    Panel(220, 250, "kAlpha");
    gScreen.SetBlend(CBlend::kAlpha);
    gScreen.FillCircle(290, 320, 45, kRed);
    gScreen.FillCircle(350, 320, 45, kBlue);
    gScreen.FillCircle(320, 370, 45, kLime);
    gScreen.FillRect(230, 425, 180, 20, kGlass);
    gScreen.SetBlend(CBlend::kReplace);

    // kAdd: light adds up where the discs overlap, saturating at white.
    Panel(430, 250, "kAdd");
    gScreen.SetBlend(CBlend::kAdd);
    gScreen.FillCircle(500, 320, 45, CColor(255, 0, 0, 200));
    gScreen.FillCircle(560, 320, 45, CColor(0, 0, 255, 200));
    gScreen.FillCircle(530, 372, 45, CColor(0, 255, 0, 200));
    gScreen.SetBlend(CBlend::kReplace);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (!gRun.Start(argc, argv)) return CRun::kRefusedStatus;
    gScreen.Create("Kestrova: shapes", 640, 480, CWindowOptions());
    gScreen.CreateFramebuffer();
    CFrameLimiter limiter(kFramesPerSecond);

    while (gRun.Running()) {
        DrawScene();
        gScreen.Present();
        limiter.Wait();
        gSystem.PollEvents();
    }

    const int status = gRun.Finish();
    gScreen.Destroy();
    return status;
}
