// Edges: lines and pixels that run off the screen. Anything outside the 640 × 480 pixel array
// is dropped by the toolkit, so an application may draw with any int coordinates it likes.
#include <SDL.h>  // on platforms that need it, this renames main for SDL's entry library

#include <climits>

#include <kestrova/app/pacing.h>
#include <kestrova/app/run.h>
#include <kestrova/app/system.h>
#include <kestrova/geometry/vec2.h>
#include <kestrova/raster/color.h>
#include <kestrova/raster/screen.h>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr CColor kBackground{0, 0, 0, 255};
constexpr CColor kFan{40, 90, 220, 255};
constexpr CColor kCrossing{220, 40, 200, 255};
constexpr CColor kRing{40, 220, 80, 255};
constexpr CColor kBorder{255, 220, 0, 255};
constexpr CColor kFullRange{255, 255, 255, 255};
constexpr int kFramesPerSecond = 50;

constexpr float kPi = 3.14159265f;
constexpr int kSpokes = 24;
constexpr float kFanRadiansPerMs = 2 * kPi / 60000;  // the fan turns once a minute

void DrawFrame(float fanAngle) {
    // A fan of spokes from the centre to points 2000 pixels away: each is cut at the edge.
    for (int i = 0; i < kSpokes; ++i) {
        CVec2 spoke(2000, 0);
        spoke.SetAngle(fanAngle + static_cast<float>(i) * 2 * kPi / kSpokes);
        gScreen.DrawLine(320, 240, 320 + static_cast<int>(spoke.x), 240 + static_cast<int>(spoke.y),
                         kFan);
    }

    // Two lines whose end points are both a hundred thousand pixels away; only the part
    // crossing the screen, corner to corner, shows.
    gScreen.DrawLine(320 - 100000, 240 - 75000, 320 + 100000, 240 + 75000, kCrossing);
    gScreen.DrawLine(320 - 100000, 240 + 75000, 320 + 100000, 240 - 75000, kCrossing);

    // A line entirely above the screen: nothing of it is drawn.
    gScreen.DrawLine(-50000, -10, 50000, -90000, kCrossing);

    // A ring of single pixels around the top-right corner: only a quarter of it is inside.
    for (int i = 0; i < 180; ++i) {
        CVec2 dot(100, 0);
        dot.SetAngle(static_cast<float>(i) * 2 * kPi / 180);
        gScreen.SetPixel(kWidth - 1 + static_cast<int>(dot.x), static_cast<int>(dot.y), kRing);
    }

    // Dots on the outermost rows and columns, and the same dots one pixel further out, which
    // are dropped: the border shows exactly where the pixel array ends.
    for (int x = 2; x < kWidth; x += 4) {
        gScreen.SetPixel(x, 0, kBorder);
        gScreen.SetPixel(x, kHeight - 1, kBorder);
        gScreen.SetPixel(x, -1, kBorder);
        gScreen.SetPixel(x, kHeight, kBorder);
    }
    for (int y = 2; y < kHeight; y += 4) {
        gScreen.SetPixel(0, y, kBorder);
        gScreen.SetPixel(kWidth - 1, y, kBorder);
        gScreen.SetPixel(-1, y, kBorder);
        gScreen.SetPixel(kWidth, y, kBorder);
    }

    // A row and a column across the whole int range. A line costs only its visible part, so
    // these are as cheap as short ones.
    gScreen.DrawLine(INT_MIN, 120, INT_MAX, 120, kFullRange);
    gScreen.DrawLine(480, INT_MAX, 480, INT_MIN, kFullRange);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (!gRun.Start(argc, argv)) return CRun::kRefusedStatus;
    gScreen.Create("Kestrova: edges", kWidth, kHeight, CWindowOptions());
    gScreen.CreateFramebuffer();
    gSystem.StartTimer();
    CFrameLimiter limiter(kFramesPerSecond);

    while (gRun.Running()) {
        gScreen.Clear(kBackground);
        DrawFrame(gSystem.ElapsedMs() * kFanRadiansPerMs);
        gScreen.Present();
        limiter.Wait();
        gSystem.PollEvents();
    }

    const int status = gRun.Finish();
    gScreen.Destroy();
    return status;
}
