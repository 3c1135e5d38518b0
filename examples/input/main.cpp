// Input: a square moved by the arrow keys or WASD, recoloured by the mouse buttons and resized
// by the wheel; every character typed adds a bar along the bottom, Backspace takes one away.
// Tab turns text input off and on (the lamp in the top-left corner), Escape ends the program.
// A game controller, while one is connected, moves the square with its left stick and shows
// itself in the bottom-right corner: the stick's position and the face buttons held.
// A click sounds, from the side of the screen the square is on: a high tick for the left
// button, a low one for the right. Without an audio device the program runs on silently;
// --mute-replay keeps a replay (--replay) silent.
#include <SDL.h>  // on platforms that need it, this renames main for SDL's entry library

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <kestrova/app/pacing.h>
#include <kestrova/app/run.h>
#include <kestrova/app/system.h>
#include <kestrova/audio/audio.h>
#include <kestrova/audio/sound.h>
#include <kestrova/audio/wav.h>
#include <kestrova/geometry/vec2.h>
#include <kestrova/raster/color.h>
#include <kestrova/raster/polygon.h>
#include <kestrova/raster/screen.h>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFramesPerSecond = 60;

constexpr CColor kBackground{0, 0, 0, 255};
constexpr CColor kPalette[] = {
    {255, 200, 0, 255},
    {40, 220, 80, 255},
    {40, 90, 220, 255},
    {220, 40, 200, 255},
};
constexpr int kColours = sizeof kPalette / sizeof kPalette[0];
constexpr CColor kBar{255, 255, 255, 255};
constexpr CColor kLampOn{40, 220, 80, 255};
constexpr CColor kLampOff{110, 110, 110, 255};

constexpr float kStep = 4;                                   // pixels a frame while a key is held
constexpr float kSmallest = 8, kLargest = 200, kGrowth = 4;  // half-size; pixels a wheel step
constexpr int kMaxBars = 100;

constexpr CColor kPadFrame{110, 110, 110, 255};
constexpr CColor kPadStick{255, 255, 255, 255};
constexpr CColor kPadButton{255, 200, 0, 255};
constexpr int kPadX = 520, kPadY = 400, kPadWidth = 110, kPadHeight = 70;  // its box
constexpr int kStickRange = 20;  // pixels from the stick's centre to the end of its travel

// Characters in a UTF-8 text: every byte that does not continue a character starts one.
int Characters(const char* text) {
    int count = 0;
    for (; *text; ++text) count += (static_cast<unsigned char>(*text) & 0xC0) != 0x80;
    return count;
}

// A click: 30 ms of a sine at hz, falling away, as a WAV file's bytes.
std::vector<Uint8> Click(float hz) {
    constexpr int kRate = 44100, kFrames = kRate * 30 / 1000;
    std::vector<Sint16> samples(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float fall = 1.0f - static_cast<float>(i) / kFrames;
        samples[static_cast<size_t>(i)] =
            static_cast<Sint16>(12000.0f * fall * fall * std::sin(2 * 3.14159265f * hz * t));
    }
    return WavBytes(samples.data(), samples.size(), kRate, 1);
}

bool Held(SDL_Scancode a, SDL_Scancode b) { return gSystem.KeyDown(a) || gSystem.KeyDown(b); }

// A square of half-size `half` around `centre`, an offset from the middle of the screen.
void DrawSquare(CVec2 centre, float half, CColor color) {
    const CVec2 corners[] = {centre + CVec2(-half, -half), centre + CVec2(half, -half),
                             centre + CVec2(half, half), centre + CVec2(-half, half)};
    DrawPolygon(corners, 4, color);
}

// The first pad: a box, the left stick's dot within its circle, and A, B, X, Y as squares lit
// while held, placed as on the pad.
void DrawPad(const CPadState& pad) {
    gScreen.DrawRect(kPadX, kPadY, kPadWidth, kPadHeight, kPadFrame);
    const int cx = kPadX + 30, cy = kPadY + kPadHeight / 2;
    gScreen.DrawCircle(cx, cy, kStickRange, kPadFrame);
    gScreen.FillCircle(
        cx + static_cast<int>(kStickRange * pad.AxisValue(SDL_CONTROLLER_AXIS_LEFTX)),
        cy + static_cast<int>(kStickRange * pad.AxisValue(SDL_CONTROLLER_AXIS_LEFTY)), 4,
        kPadStick);
    const struct {
        SDL_GameControllerButton button;
        int dx, dy;
    } faces[] = {{SDL_CONTROLLER_BUTTON_A, 0, 12},
                 {SDL_CONTROLLER_BUTTON_B, 12, 0},
                 {SDL_CONTROLLER_BUTTON_X, -12, 0},
                 {SDL_CONTROLLER_BUTTON_Y, 0, -12}};
    for (const auto& face : faces) {
        const int x = kPadX + 80 + face.dx - 4, y = cy + face.dy - 4;
        if (pad.Down(face.button))
            gScreen.FillRect(x, y, 9, 9, kPadButton);
        else
            gScreen.DrawRect(x, y, 9, 9, kPadFrame);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    gRun.SetHelp("[--mute-replay]", "  --mute-replay  a replay plays no sound\n");
    if (!gRun.Start(argc, argv)) return CRun::kRefusedStatus;
    bool muteReplay = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mute-replay") != 0) return gRun.Refuse();
        muteReplay = true;
    }
    gScreen.Create("Kestrova: input", kWidth, kHeight, CWindowOptions());
    gScreen.CreateFramebuffer();
    gSystem.StartTextInput();
    gSystem.StartGamepads();  // without them (false) the program goes on with the keyboard
    CFrameLimiter limiter(kFramesPerSecond);
    // Sound where there is a device: without one (false) every Play below answers false and
    // the program goes on, silent.
    gAudio.SetMutedDuringReplay(muteReplay);
    CSound high, low;
    if (gAudio.Open()) {
        const std::vector<Uint8> tick = Click(1760), tock = Click(880);
        high.LoadFromMemory(tick.data(), tick.size());
        low.LoadFromMemory(tock.data(), tock.size());
    }

    CVec2 position(0, 0);  // from the middle of the screen
    float half = 40;
    int colour = 0;
    int bars = 0;

    while (gRun.Running() && !gSystem.KeyPressed(SDL_SCANCODE_ESCAPE)) {
        // Held keys move the square, kept on the screen.
        if (Held(SDL_SCANCODE_LEFT, SDL_SCANCODE_A)) position.x -= kStep;
        if (Held(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D)) position.x += kStep;
        if (Held(SDL_SCANCODE_UP, SDL_SCANCODE_W)) position.y -= kStep;
        if (Held(SDL_SCANCODE_DOWN, SDL_SCANCODE_S)) position.y += kStep;
        const CPadState& pad = gSystem.Input().Pad(0);
        if (pad.Connected()) {
            position.x += kStep * pad.AxisValue(SDL_CONTROLLER_AXIS_LEFTX);
            position.y += kStep * pad.AxisValue(SDL_CONTROLLER_AXIS_LEFTY);
        }
        position.x = std::clamp(position.x, -kWidth / 2.0f, kWidth / 2.0f);
        position.y = std::clamp(position.y, -kHeight / 2.0f, kHeight / 2.0f);

        // A click recolours it: left to the next colour, right back to the one before.
        // Each sounds from where the square is: the left edge left alone, the right edge right.
        const CPlay click = CPlay().Volume(0.8f).Pan(position.x / (kWidth / 2.0f));
        if (gSystem.MousePressed(SDL_BUTTON_LEFT)) {
            colour = (colour + 1) % kColours;
            high.Play(click);
        }
        if (gSystem.MousePressed(SDL_BUTTON_RIGHT)) {
            colour = (colour + kColours - 1) % kColours;
            low.Play(click);
        }
        // The wheel resizes it.
        half =
            std::clamp(half + kGrowth * static_cast<float>(gSystem.WheelY()), kSmallest, kLargest);

        // Typing adds bars; Backspace removes one. Tab turns text input off and on.
        bars = std::min(bars + Characters(gSystem.Text()), kMaxBars);
        if (gSystem.KeyPressed(SDL_SCANCODE_BACKSPACE)) bars = std::max(bars - 1, 0);
        if (gSystem.KeyPressed(SDL_SCANCODE_TAB)) {
            if (gSystem.TextInputActive())
                gSystem.StopTextInput();
            else
                gSystem.StartTextInput();
            gSystem.StartGamepads();  // without them (false) the program goes on with the keyboard
        }

        gScreen.Clear(kBackground);
        DrawSquare(position, half, kPalette[colour]);
        // While a button is held, a second outline inside the first.
        if (gSystem.MouseDown(SDL_BUTTON_LEFT) || gSystem.MouseDown(SDL_BUTTON_MIDDLE) ||
            gSystem.MouseDown(SDL_BUTTON_RIGHT))
            DrawSquare(position, half - 4, kPalette[colour]);
        for (int i = 0; i < bars; ++i) gScreen.DrawLine(10 + 6 * i, 470, 10 + 6 * i, 458, kBar);
        const CColor lamp = gSystem.TextInputActive() ? kLampOn : kLampOff;
        for (int y = 10; y < 20; ++y) gScreen.DrawLine(10, y, 19, y, lamp);
        if (pad.Connected()) DrawPad(pad);
        gScreen.Present();

        limiter.Wait();
        gSystem.PollEvents();
    }

    const int status = gRun.Finish();
    // A click made in the last frames is heard out (a tenth of a second at most) before the
    // sound stops with the program.
    for (int wait = 0; wait < 20 && (high.Playing() || low.Playing()); ++wait) SDL_Delay(5);
    high.Destroy();
    low.Destroy();
    gAudio.Close();
    gSystem.StopGamepads();
    gScreen.Destroy();
    return status;
}
