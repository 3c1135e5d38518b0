// Breakout: a paddle, a ball and a wall of bricks on a 320 × 240 screen shown at twice its size.
// The paddle moves with the mouse (its cursor hidden, in relative mode where the video driver
// has it), or the arrow keys (A and D too); Space or a click serves the ball. The ball moves in
// fixed steps of 1/120 s whatever the frame rate, and bounces off the walls, the bricks, which
// break, and the paddle, more steeply the nearer its end it lands. Three balls a game; a cleared
// wall brings the next level: a row more and a faster ball. Each serve's direction is drawn from
// a generator seeded through the input, so a recorded game replays exactly. A brick sounds a
// high blip as it breaks, the paddle a low one, from the side the ball is on; without an audio
// device the game runs on silently, and --mute-replay keeps a replay silent. F12 saves a
// screenshot (breakout-1.png, breakout-2.png, ... in the working folder), except during a
// replay; F3 shows and hides the frame times; Escape ends the program; --level N starts at
// level N.
//
// The ball is the sprites example's glass ball (sprites/ball.png, next to the program); without
// it a plain disc is drawn. The title is DejaVu Sans; without it, the built-in font.
#include <SDL.h>  // on platforms that need it, this renames main for SDL's entry library

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <kestrova/app/frame_overlay.h>
#include <kestrova/app/pacing.h>
#include <kestrova/app/random.h>
#include <kestrova/app/run.h>
#include <kestrova/app/system.h>
#include <kestrova/audio/audio.h>
#include <kestrova/audio/sound.h>
#include <kestrova/audio/wav.h>
#include <kestrova/geometry/rect.h>
#include <kestrova/geometry/vec2.h>
#include <kestrova/image/image.h>
#include <kestrova/platform/sdl.h>
#include <kestrova/raster/collide.h>
#include <kestrova/raster/colors.h>
#include <kestrova/raster/screen.h>
#include <kestrova/text/font.h>

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr CWindowOptions kWindow = CWindowOptions().WithScale(2);
constexpr int kFramesPerSecond = 60;
constexpr int kStepsPerSecond = 120, kMaxStepsPerFrame = 8;
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The wall: rows of ten bricks below the title bar, a row of each colour from the top.
constexpr int kColumns = 10, kMaxRows = 8;
constexpr int kBrickWidth = 30, kBrickHeight = 10, kPitchX = 32, kPitchY = 12;
constexpr int kWallX = 1, kWallY = 40;
constexpr CColor kRowColors[kMaxRows] = {kRed,  kOrange, kYellow,  kLime,
                                         kAqua, kBlue,   kFuchsia, kSilver};

constexpr int kTop = 24;  // the title bar's height: the ball bounces off its lower edge
constexpr int kPaddleY = 224, kPaddleWidth = 40, kPaddleHeight = 6;
constexpr float kPaddleSpeed = 2;  // pixels a step while a key is held
constexpr int kRadius = 5;         // the ball is FillCircle's disc of this radius
constexpr int kBalls = 3, kMaxLevel = 9;

constexpr CColor kBackground{12, 14, 28, 255};
constexpr CColor kBar{28, 32, 56, 255};
constexpr CColor kShade{0, 0, 0, 96};  // the lower edge of a brick, blended

// The pixel a coordinate falls in.
int Pixel(float v) { return static_cast<int>(std::floor(v)); }

// A blip: 40 ms of a square wave at hz, as a WAV file's bytes.
std::vector<Uint8> Blip(int hz) {
    constexpr int kRate = 22050;
    std::vector<Sint16> samples(kRate / 25);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = i * 2 * static_cast<size_t>(hz) / kRate % 2 ? 5000 : -5000;
    return WavBytes(samples.data(), samples.size(), kRate, 1);
}

class CBreakout {
public:
    // Plays brick when a brick breaks and paddle when the ball leaves the paddle.
    CBreakout(int firstLevel, CSound* brick, CSound* paddle)
        : brickSound(brick), paddleSound(paddle), firstLevel(firstLevel) {
        random.SeedFromInput();  // recorded with --record, read back with --replay
        NewGame();
    }

    // Once a frame, before the steps: serving, the mouse's paddle, a new game after the last.
    void Control() {
        const bool go =
            gSystem.KeyPressed(SDL_SCANCODE_SPACE) || gSystem.MousePressed(SDL_BUTTON_LEFT);
        if (gSystem.RelativeMouse()) {  // the paddle goes as far as the mouse did
            paddleX += static_cast<float>(gSystem.MouseDX());
        } else if (gSystem.mouseX != lastMouseX) {  // the paddle's middle goes to the pointer
            lastMouseX = gSystem.mouseX;
            paddleX = static_cast<float>(lastMouseX - kPaddleWidth / 2);
        }
        paddleX = std::clamp(paddleX, 0.0f, static_cast<float>(kWidth - kPaddleWidth));
        if (!go) return;
        if (balls == 0)
            NewGame();
        else if (!served)
            Serve();
    }

    // One fixed step: the paddle by the keys, the ball by its velocity, one axis at a time, so
    // that it bounces off the side it hit.
    void Step() {
        if (gSystem.KeyDown(SDL_SCANCODE_LEFT) || gSystem.KeyDown(SDL_SCANCODE_A))
            paddleX -= kPaddleSpeed;
        if (gSystem.KeyDown(SDL_SCANCODE_RIGHT) || gSystem.KeyDown(SDL_SCANCODE_D))
            paddleX += kPaddleSpeed;
        paddleX = std::clamp(paddleX, 0.0f, static_cast<float>(kWidth - kPaddleWidth));
        if (!served) return;
        ball.x += velocity.x;
        const int x = Pixel(ball.x);
        if (x - kRadius < 0 || x + kRadius >= kWidth || BreakBricks()) {
            ball.x -= velocity.x;
            velocity.x = -velocity.x;
        }
        ball.y += velocity.y;
        if (Pixel(ball.y) - kRadius < kTop || BreakBricks()) {
            ball.y -= velocity.y;
            velocity.y = -velocity.y;
        } else if (velocity.y > 0 &&
                   CircleIntersectsRect(Pixel(ball.x), Pixel(ball.y), kRadius, Paddle())) {
            ball.y -= velocity.y;
            Bounce();
        } else if (Pixel(ball.y) - kRadius >= kHeight) {
            served = false;
            --balls;
        }
        if (bricksLeft == 0) NewLevel(level + 1);
    }

    // The frame; title and ballImage are null when they could not be loaded.
    void Draw(const CFont* title, const CImage* ballImage) const {
        gScreen.Clear(kBackground);
        gScreen.FillRect(0, 0, kWidth, kTop, kBar);
        if (title)
            title->Draw(gScreen, 6, (kTop - title->Height()) / 2, "Breakout", kWhite);
        else
            gScreen.DrawText(6, 8, "BREAKOUT", kWhite);
        gScreen.DrawText(84, 8, kSilver, "Level %d  Score %d  Balls %d", level, score, balls);

        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                if (!bricks[row][column]) continue;
                const CRect brick = Brick(row, column);
                gScreen.FillRect(brick.x, brick.y, brick.w, brick.h, kRowColors[row]);
                gScreen.SetBlend(CBlend::kAlpha);
                gScreen.FillRect(brick.x, brick.y + brick.h - 2, brick.w, 2, kShade);
                gScreen.SetBlend(CBlend::kReplace);
            }
        const CRect paddle = Paddle();
        gScreen.FillRect(paddle.x, paddle.y, paddle.w, paddle.h, kSilver);
        gScreen.DrawRect(paddle.x, paddle.y, paddle.w, paddle.h, kWhite);

        const CVec2 shown = served ? ball : Resting();
        if (balls > 0 && ballImage)
            gScreen.Blit(*ballImage, Pixel(shown.x) - ballImage->width / 2,
                         Pixel(shown.y) - ballImage->height / 2, CBlit().Alpha());
        else if (balls > 0)
            gScreen.FillCircle(Pixel(shown.x), Pixel(shown.y), kRadius, kWhite);

        const char* message = balls == 0 ? "Game over: Space to play again"
                              : !served  ? "Space or click to serve"
                                         : nullptr;
        if (message)
            gScreen.DrawText((kWidth - CSurface::TextWidth(message)) / 2, 150, message, kWhite);
    }

private:
    static CRect Brick(int row, int column) {
        return CRect{kWallX + column * kPitchX, kWallY + row * kPitchY, kBrickWidth, kBrickHeight};
    }
    // Where the ball waits for the serve: on the paddle's middle.
    CVec2 Resting() const {
        return CVec2(paddleX + kPaddleWidth / 2.0f, kPaddleY - kRadius - 1.0f);
    }
    CRect Paddle() const { return CRect{Pixel(paddleX), kPaddleY, kPaddleWidth, kPaddleHeight}; }
    // Pixels a step at this level.
    float Speed() const {
        return (150.0f + 15.0f * static_cast<float>(level - 1)) / kStepsPerSecond;
    }

    void NewGame() {
        score = 0;
        balls = kBalls;
        NewLevel(firstLevel);
    }

    // A full wall of 3 + level rows (at most kMaxRows), the ball back on the paddle.
    void NewLevel(int next) {
        level = std::min(next, kMaxLevel);
        rows = std::min(3 + level, kMaxRows);
        bricksLeft = rows * kColumns;
        for (int row = 0; row < kMaxRows; ++row)
            for (int column = 0; column < kColumns; ++column) bricks[row][column] = row < rows;
        served = false;
    }

    // Up, at a random angle of at most 40 degrees from the vertical.
    void Serve() {
        const float angle = static_cast<float>(random.Between(-40, 40)) * 3.14159265f / 180;
        ball = Resting();
        velocity = CVec2(std::sin(angle), -std::cos(angle)) * Speed();
        served = true;
    }

    // Off the paddle, up: the further from its centre, the more to that side (up to 60
    // degrees from the vertical).
    void Bounce() {
        const float offset = (ball.x - (paddleX + kPaddleWidth / 2.0f)) / (kPaddleWidth / 2.0f);
        const float angle = std::clamp(offset, -1.0f, 1.0f) * 1.0471976f;
        velocity = CVec2(std::sin(angle), -std::cos(angle)) * Speed();
        paddleSound->Play(Sounding());
    }

    // A play from the side of the screen the ball is on (false, unheard, without audio).
    CPlay Sounding() const {
        return CPlay().Volume(0.6f).Pan(std::clamp(ball.x / (kWidth / 2.0f) - 1, -1.0f, 1.0f));
    }

    // Breaks every brick the ball now touches; whether there was one.
    bool BreakBricks() {
        bool hit = false;
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                if (!bricks[row][column] || !CircleIntersectsRect(Pixel(ball.x), Pixel(ball.y),
                                                                  kRadius, Brick(row, column)))
                    continue;
                bricks[row][column] = false;
                --bricksLeft;
                score += 10 * (kMaxRows - row);
                hit = true;
                brickSound->Play(Sounding());
            }
        return hit;
    }

    CRandom random;
    CSound *brickSound, *paddleSound;
    int firstLevel, level = 1, rows = 0, bricksLeft = 0, score = 0, balls = 0;
    bool bricks[kMaxRows][kColumns] = {};
    bool served = false;
    float paddleX = (kWidth - kPaddleWidth) / 2.0f;
    int lastMouseX = 0;  // the pointer's x when the paddle last followed it (not relative)
    CVec2 ball{0, 0}, velocity{0, 0};
};

// Writes the frame to the first breakout-N.png not there yet in the working folder.
void SaveScreenshot() {
    for (int n = 1; n < 10000; ++n) {
        const std::string name = "breakout-" + std::to_string(n) + ".png";
        if (std::FILE* there = std::fopen(name.c_str(), "rb")) {
            std::fclose(there);
            continue;
        }
        if (gScreen.SavePNG(name.c_str()))
            std::printf("breakout: saved %s\n", name.c_str());
        else
            std::fprintf(stderr, "breakout: no screenshot: %s\n", gScreen.Error());
        return;
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    gRun.SetHelp("[--level N] [--mute-replay]",
                 "  --level N          start at level N (1 to 9)\n"
                 "  --mute-replay      a replay plays no sound\n");
    if (!gRun.Start(argc, argv)) return CRun::kRefusedStatus;
    int level = 0;  // not given: level 1
    bool muteReplay = false;
    for (int i = 1; i < argc; ++i) {      // each once; N one digit from 1 to kMaxLevel
        const char* value = argv[i + 1];  // argv[argc] is null
        if (std::strcmp(argv[i], "--mute-replay") == 0 && !muteReplay) {
            muteReplay = true;
        } else if (std::strcmp(argv[i], "--level") == 0 && level == 0 && value && value[0] >= '1' &&
                   value[0] <= '0' + kMaxLevel && value[1] == '\0') {
            level = value[0] - '0';
            ++i;
        } else {
            return gRun.Refuse();
        }
    }

    gScreen.Create("Kestrova: breakout", kWidth, kHeight, kWindow);
    gScreen.CreateFramebuffer();
    // The paddle is the pointer: no cursor, and the mouse's motion even at the window's edges
    // where the video driver allows it (false: the paddle follows the pointer's position).
    gSystem.ShowCursor(false);
    gSystem.SetRelativeMouse(true);
    CFont font;
    const bool titled = font.Load(kFontPath, 14);
    if (!titled) std::fprintf(stderr, "breakout: %s\n", font.Error());
    CImage ballImage;
    const std::string ballPath = gSDL.GetBasePath() + "sprites/ball.png";
    const bool ballLoaded = ballImage.Load(ballPath.c_str());
    if (!ballLoaded) std::fprintf(stderr, "breakout: %s\n", ballImage.Error());

    // Sound where there is a device: without one (false) the sounds load nothing, every Play
    // answers false and the game goes on, silent.
    gAudio.SetMutedDuringReplay(muteReplay);
    CSound brick, paddle;
    if (gAudio.Open()) {
        const std::vector<Uint8> high = Blip(880), low = Blip(220);
        brick.LoadFromMemory(high.data(), high.size());
        paddle.LoadFromMemory(low.data(), low.size());
    }

    CBreakout game(level > 0 ? level : 1, &brick, &paddle);
    CFixedStep step(kStepsPerSecond, kMaxStepsPerFrame);
    CFrameLimiter limiter(kFramesPerSecond);
    CFrameStats stats(kFramesPerSecond);
    bool timing = false;  // the frame-timing panel, F3
    while (gRun.Running() && !gSystem.KeyPressed(SDL_SCANCODE_ESCAPE)) {
        game.Control();
        for (int n = step.Advance(); n > 0; --n) game.Step();
        game.Draw(titled ? &font : nullptr, ballLoaded ? &ballImage : nullptr);
        if (gSystem.KeyPressed(SDL_SCANCODE_F3)) timing = !timing;
        if (timing) DrawFrameOverlay(gScreen, stats, CCorner::kBottomRight);
        if (gSystem.KeyPressed(SDL_SCANCODE_F12) && !gSystem.Replaying()) SaveScreenshot();
        gScreen.Present();
        limiter.Wait();
        stats.Mark();
        gSystem.PollEvents();
    }

    const int status = gRun.Finish();
    gSystem.SetRelativeMouse(false);
    // A blip of the last frames is heard out (a tenth of a second at most) before the sound
    // stops with the program.
    for (int wait = 0; wait < 20 && (brick.Playing() || paddle.Playing()); ++wait) gSDL.Delay(5);
    brick.Destroy();
    paddle.Destroy();
    gAudio.Close();
    ballImage.Destroy();
    font.Destroy();
    gScreen.Destroy();
    return status;
}
