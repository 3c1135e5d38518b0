// The game of the README's golden-frame section: a square that moves with the frames, read by
// gRun, so a check can replay it.
#include <kestrova/app/run.h>
#include <kestrova/app/system.h>
#include <kestrova/raster/screen.h>

int main(int argc, char* argv[]) {
    if (!gRun.Start(argc, argv)) return CRun::kRefusedStatus;
    gScreen.Create("MyGame", 160, 120, CWindowOptions());
    gScreen.CreateFramebuffer();
    for (int frame = 0; gRun.Running(); ++frame) {
        gScreen.Clear(CColor());
        gScreen.FillRect(frame % 144, 50, 16, 16, CColor(255, 200, 0));
        gScreen.Present();
        gSystem.PollEvents();
    }
    const int status = gRun.Finish();
    gScreen.Destroy();
    return status;
}
