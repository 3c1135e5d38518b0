#include <kestrova/raster/presenter.h>

#include <cmath>
#include <cstdio>

#include <kestrova/platform/sdl.h>
#include "raster/pointer_floor.h"

namespace {

// Ends the process through the checked path, as a failed SDL_CreateWindow would, saying which
// value is wrong. The products are formed in 64 bits: no int overflows whatever the values.
[[noreturn]] void RefuseWindow(int width, int height, CWindowOptions options) {
    char text[200];
    if (width < 1 || height < 1) {
        std::snprintf(text, sizeof text,
                      "framebuffer size %dx%d: width and height must be at least 1", width, height);
    } else if (options.scale < 1) {
        std::snprintf(text, sizeof text, "scale %d: must be at least 1", options.scale);
    } else {
        std::snprintf(text, sizeof text,
                      "framebuffer %dx%d at scale %d makes a window of %lldx%lld, larger than %d "
                      "a side",
                      width, height, options.scale, static_cast<long long>(width) * options.scale,
                      static_cast<long long>(height) * options.scale, kMaxWindowSide);
    }
    gSDL.SetError(text);
    gSDL.Error("CSDL::CreateWindow");
}

// v rounded down, within ±kFar: a window point far outside the window (or a NaN from a renderer
// without an output) gives a pixel far outside the framebuffer, never an overflow.
int FloorToInt(float v) {
    constexpr int kFar = 1 << 30;
    if (!(v > -static_cast<float>(kFar))) return -kFar;
    if (v > static_cast<float>(kFar)) return kFar;
    return static_cast<int>(std::floor(v));
}

}  // namespace

void CPresenter::Create(const char* title, int width, int height, CWindowOptions options,
                        bool letterbox) {
    if (!WindowOptionsValid(width, height, options)) RefuseWindow(width, height, options);
    gSDL.Init(SDL_INIT_TIMER | SDL_INIT_VIDEO);
    Uint32 windowFlags = SDL_WINDOW_SHOWN;
    if (options.resizable) windowFlags |= SDL_WINDOW_RESIZABLE;
    if (options.highDpi) windowFlags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) windowFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = gSDL.CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               width * options.scale, height * options.scale, windowFlags);
    // The pointer floor's first watch goes before the renderer's, which SDL_CreateRenderer adds.
    if (letterbox) StartPointerFloor(this);
    Uint32 rendererFlags = SDL_RENDERER_ACCELERATED;
    if (options.vsync) rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
    renderer = gSDL.CreateRenderer(window, -1, rendererFlags);
    scaled = letterbox;
    error.clear();
    if (!letterbox) return;
    // Some renderers (SDL's software one on a window) wait for the retrace unasked.
    if (!options.vsync) gSDL.RenderSetVSync(renderer, 0);
    // From here on the renderer counts in framebuffer pixels, and so do SDL's pointer events.
    gSDL.RenderSetLogicalSize(renderer, width, height);
    gSDL.RenderSetIntegerScale(renderer, SDL_TRUE);
    FinishPointerFloor(this);
    // The colour of the bars, which Present clears before the copy.
    gSDL.SetRenderDrawColor(renderer, 0, 0, 0, 255);
}

void CPresenter::Destroy() {
    if (!window && !renderer) return;
    if (scaled) StopPointerFloor(this);
    gSDL.DestroyRenderer(renderer);
    gSDL.DestroyWindow(window);
    gSDL.Quit();
    window = nullptr;
    renderer = nullptr;
    scaled = false;
}

void CPresenter::PrepareTexture(SDL_Texture* texture) const {
    if (scaled) gSDL.SetTextureScaleMode(texture, SDL_ScaleModeNearest);
}

void CPresenter::Present(SDL_Texture* texture) const {
    if (texture) {
        // The picture may not cover the window: the bars around it are cleared to black.
        if (scaled) gSDL.RenderClear(renderer);
        gSDL.RenderCopy(renderer, texture, nullptr, nullptr);
    }
    gSDL.RenderPresent(renderer);
}

bool CPresenter::Answer(bool done, const char* what) {
    if (done) {
        error.clear();
    } else {
        error = std::string(what) + ": " + gSDL.GetError();
    }
    return done;
}

bool CPresenter::SetFullscreen(bool on) {
    const bool done = gSDL.SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
    return Answer(done, on ? "cannot turn fullscreen on" : "cannot leave fullscreen");
}

bool CPresenter::SetVsync(bool on) {
    const bool done = gSDL.RenderSetVSync(renderer, on ? 1 : 0) == 0;
    return Answer(done, on ? "cannot turn vsync on" : "cannot turn vsync off");
}

void CPresenter::SetTitle(const char* title) { gSDL.SetWindowTitle(window, title); }

void CPresenter::WindowToPixel(int windowX, int windowY, int* x, int* y) const {
    float logicalX = 0, logicalY = 0;
    gSDL.RenderWindowToLogical(renderer, windowX, windowY, &logicalX, &logicalY);
    *x = FloorToInt(logicalX);
    *y = FloorToInt(logicalY);
}
