// Follow: an arrow outline that sits on the mouse pointer and turns once every four seconds.
#include <SDL.h>  // on platforms that need it, this renames main for SDL's entry library

#include <kestrova/app/pacing.h>
#include <kestrova/app/run.h>
#include <kestrova/app/system.h>
#include <kestrova/geometry/vec2.h>
#include <kestrova/raster/color.h>
#include <kestrova/raster/polygon.h>
#include <kestrova/raster/screen.h>

namespace {

constexpr CColor kBackground{0, 0, 0, 255};
constexpr CColor kArrow{255, 200, 0, 255};
constexpr int kFramesPerSecond = 60;

constexpr float kPi = 3.14159265f;
constexpr float kRadiansPerMs = 2 * kPi / 4000;  // one full turn every four seconds

}  // namespace

int main(int argc, char* argv[]) {
    if (!gRun.Start(argc, argv)) return CRun::kRefusedStatus;
    gScreen.Create("Kestrova: follow", 640, 480, CWindowOptions());
    gScreen.CreateFramebuffer();
    gSystem.StartTimer();
    CFrameLimiter limiter(kFramesPerSecond);

    while (gRun.Running()) {
        const float angle = gSystem.ElapsedMs() * kRadiansPerMs;

        // Two unit vectors: where the arrow points, and across it. On screen y points down,
        // so a growing angle turns the arrow clockwise.
        CVec2 ahead(1, 0);
        ahead.SetAngle(angle);
        CVec2 across(1, 0);
        across.SetAngle(angle + kPi / 2);

        // DrawPolygon measures every vertex from the window centre (kPolygonCentreX/Y), not
        // from the top-left corner, so the mouse position is turned into an offset from there.
        // Until the first mouse motion gSystem reports (0, 0): the arrow starts top left.
        const CVec2 mouse(static_cast<float>(gSystem.mouseX - kPolygonCentreX),
                          static_cast<float>(gSystem.mouseY - kPolygonCentreY));

        const CVec2 arrow[] = {
            mouse + ahead * 45,                  // the tip
            mouse + ahead * -22 + across * 18,   // one barb
            mouse + ahead * -8,                  // the notch at the back
            mouse + ahead * -22 + across * -18,  // the other barb
        };

        gScreen.Clear(kBackground);
        DrawPolygon(arrow, 4, kArrow);
        gScreen.Present();
        limiter.Wait();
        // Every event queued since the last frame: after a burst of motion the arrow is at the
        // pointer's latest position at once.
        gSystem.PollEvents();
    }

    const int status = gRun.Finish();
    gScreen.Destroy();
    return status;
}
