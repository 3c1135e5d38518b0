// Sprites: pictures loaded from PNG files and blitted every frame. A tiled background copied
// opaque, ships with a colour key that turn round (a left-right flip) at the edges, glass balls
// drawn twice their size with per-pixel alpha, stars scaled up to three times, some upside
// down, and transformed blits: a ship spinning (keyed, nearest) and stars turning and pulsing
// (bilinear, smooth edges).
//
// The PNG files lie in a "sprites" folder next to the program (the build puts them there), so
// it runs from any working folder.
#include <SDL.h>  // on platforms that need it, this renames main for SDL's entry library

#include <cstdio>
#include <string>

#include <kestrova/app/pacing.h>
#include <kestrova/app/run.h>
#include <kestrova/app/system.h>
#include <kestrova/image/image.h>
#include <kestrova/platform/sdl.h>
#include <kestrova/raster/screen.h>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr CColor kKey{255, 0, 255, 255};  // the ships' background
constexpr CColor kTitle{255, 255, 255, 255};
constexpr CColor kShadow{0, 0, 0, 160};
constexpr int kFramesPerSecond = 50;

CImage tile, ship, ball, star;

bool LoadSprites() {
    const std::string folder = gSDL.GetBasePath() + "sprites/";
    const struct {
        CImage* image;
        const char* name;
    } files[] = {
        {&tile, "tile.png"}, {&ship, "ship.png"}, {&ball, "ball.png"}, {&star, "star.png"}};
    for (const auto& file : files)
        if (!file.image->Load((folder + file.name).c_str())) {
            std::fprintf(stderr, "sprites: %s\n", file.image->Error());
            return false;
        }
    return true;
}

// Where a thing moving at speed pixels a frame along [0, span) is after frame frames, going back
// and forth; *backwards tells whether it is on its way back.
int Bounce(int frame, int speed, int span, bool* backwards) {
    const int travel = frame * speed % (2 * span);
    *backwards = travel >= span;
    return *backwards ? 2 * span - 1 - travel : travel;
}

void DrawFrame(int frame) {
    for (int y = 0; y < kHeight; y += tile.height)
        for (int x = 0; x < kWidth; x += tile.width) gScreen.Blit(tile, x, y);

    for (int i = 0; i < 4; ++i) {
        bool back = false;
        const int x = Bounce(frame + 40 * i, 3 + i, kWidth - 2 * ship.width, &back);
        gScreen.Blit(ship, x, 60 + 100 * i, CBlit().Key(kKey).Scale(2).FlipX(back));
    }
    for (int i = 0; i < 6; ++i) {
        bool back = false;
        const int y = Bounce(frame * 2 + 50 * i, 1 + i % 3, kHeight - 2 * ball.height, &back);
        gScreen.Blit(ball, 40 + 100 * i, y, CBlit().Alpha().Scale(2));
    }
    for (int i = 0; i < 9; ++i) {
        const int scale = 1 + i % 3;
        const bool upsideDown = (frame / 25 + i) % 2 == 1;
        gScreen.Blit(star, 20 + 70 * i, 440 - 8 * scale,
                     CBlit().Alpha().Scale(scale).FlipY(upsideDown));
    }

    // Transformed blits: a keyed ship spinning at twice its size, and stars turning about their
    // centres while their size pulses between 2 and 4 times (a triangle wave of the frame).
    const float shipX = ship.width / 2.0f, shipY = ship.height / 2.0f;
    gScreen.BlitTransformed(
        ship, 320 - ship.width / 2, 240 - ship.height / 2,
        CTransform().Scale(2, 2, shipX, shipY).Rotate(4.0f * frame, shipX, shipY),
        CBlit().Key(kKey));
    const float starX = star.width / 2.0f, starY = star.height / 2.0f;
    for (int i = 0; i < 5; ++i) {
        const int phase = (frame + 8 * i) % 40;
        const float pulse = 2.0f + (phase < 20 ? phase : 40 - phase) / 10.0f;
        const CTransform turning = CTransform()
                                       .Scale(pulse, pulse, starX, starY)
                                       .Rotate(-3.0f * frame + 72.0f * i, starX, starY)
                                       .Bilinear()
                                       .SmoothEdge();
        gScreen.BlitTransformed(star, 80 + 120 * i - star.width / 2, 370 - star.height / 2, turning,
                                CBlit().Alpha());
    }

    // A title in the built-in font over a half-transparent shadow.
    const char* title = "Sprites: key, alpha, scale, flip, turn";
    gScreen.SetBlend(CBlend::kAlpha);
    gScreen.FillRect(12, 12, CSurface::TextWidth(title, 2) + 8, CSurface::TextHeight(title, 2) + 8,
                     kShadow);
    gScreen.SetBlend(CBlend::kReplace);
    gScreen.DrawText(16, 16, title, kTitle, 2);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (!gRun.Start(argc, argv)) return CRun::kRefusedStatus;
    gScreen.Create("Kestrova: sprites", kWidth, kHeight, CWindowOptions());
    gScreen.CreateFramebuffer();
    if (!LoadSprites()) {
        gScreen.Destroy();
        return 1;
    }
    CFrameLimiter limiter(kFramesPerSecond);
    for (int frame = 0; gRun.Running(); ++frame) {
        DrawFrame(frame);
        gScreen.Present();
        limiter.Wait();
        gSystem.PollEvents();
    }
    const int status = gRun.Finish();
    for (CImage* image : {&tile, &ship, &ball, &star}) image->Destroy();
    gScreen.Destroy();
    return status;
}
