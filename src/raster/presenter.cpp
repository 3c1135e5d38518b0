#include <kestrova/raster/presenter.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include <kestrova/platform/sdl.h>
#include "raster/letterbox.h"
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
    // The offscreen driver otherwise builds a window's surface, and picks a renderer, through
    // GL (in software where there is no GPU: ten times slower than plain memory at 4K); nobody
    // sees its windows, so the picture stays in main memory. A program's own settings stand.
    const char* driver = gSDL.GetCurrentVideoDriver();
    if (letterbox && driver && std::strcmp(driver, "offscreen") == 0) {
        if (!gSDL.GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION))
            gSDL.SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!gSDL.GetHint(SDL_HINT_RENDER_DRIVER)) gSDL.SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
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
    software = false;
    vsync = options.vsync;
    lost = false;
    shown = nullptr;
    error.clear();
    if (!letterbox) return;
    SDL_RendererInfo info{};
    software = gSDL.GetRendererInfo(renderer, &info) == 0 && info.name &&
               std::strcmp(info.name, "software") == 0;
    windowId = gSDL.GetWindowID(window);
    gSDL.AddEventWatch(Watch, this);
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
    if (scaled) {
        gSDL.DelEventWatch(Watch, this);
        StopPointerFloor(this);
    }
    gSDL.DestroyRenderer(renderer);
    gSDL.DestroyWindow(window);
    gSDL.Quit();
    window = nullptr;
    renderer = nullptr;
    scaled = false;
    software = false;
    shown = nullptr;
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

int CPresenter::Watch(void* presenter, SDL_Event* event) {
    auto* self = static_cast<CPresenter*>(presenter);
    if (event->type == SDL_WINDOWEVENT && event->window.windowID == self->windowId &&
        (event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
         event->window.event == SDL_WINDOWEVENT_EXPOSED))
        self->lost = true;
    if (event->type == SDL_RENDER_TARGETS_RESET || event->type == SDL_RENDER_DEVICE_RESET)
        self->lost = true;
    return 1;
}

bool CPresenter::TakeLost() {
    const bool was = lost;
    lost = false;
    return was;
}

namespace {

// The first row from y on (y itself included) whose mark is set; height when there is none.
int NextMarked(const unsigned char* rows, int y, int height) {
    for (; y + 8 <= height; y += 8) {  // eight marks at a time
        Uint64 word = 0;
        std::memcpy(&word, rows + y, sizeof word);
        if (word) break;
    }
    while (y < height && !rows[y]) ++y;
    return y;
}

// A 32-bit layout whose bytes are the framebuffer's, alpha or not.
bool FramebufferBytes(Uint32 format) {
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

Uint32 CPresenter::TextureFormat() const {
    if (!scaled) return Uint32{SDL_PIXELFORMAT_ARGB8888};
    const Uint32 format = gSDL.GetWindowPixelFormat(window);
    return FramebufferBytes(format) ? format : Uint32{SDL_PIXELFORMAT_ARGB8888};
}

bool CPresenter::PresentOnWindowSurface(const CColor* pixels, int width, int height,
                                        unsigned char* rows, bool whole, CColor clearColor) {
    SDL_Surface* surface = gSDL.GetWindowSurface(window);
    if (!surface || !FramebufferBytes(surface->format->format)) return false;
    whole = whole || surface != shown;
    shown = surface;
    const int outW = surface->w, outH = surface->h;
    if (outW <= 0 || outH <= 0) {
        std::memset(rows, 0, static_cast<size_t>(height));
        return true;
    }
    const CLetterbox box = LetterboxOf(outW, outH, width, height);
    scratch.resize(static_cast<size_t>(outW));
    if (whole) {
        // The bars black, as the renderer clears them, then the whole picture.
        const Uint32 black = surface->format->format == SDL_PIXELFORMAT_ARGB8888 ? 0xFF000000u : 0u;
        for (int y = 0; y < outH; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<unsigned char*>(surface->pixels) +
                                                  static_cast<size_t>(y) * surface->pitch);
            std::fill_n(row, outW, black);
        }
        CopyLetterboxRows(pixels, width, 0, height, box, surface->pixels, surface->pitch, outW,
                          outH, scratch.data());
        shownClear.resize(static_cast<size_t>(height));
        for (int y = 0; y < height; ++y) shownClear[y] = rows[y] == kRowCleared;
        shownColor = clearColor;
        std::memset(rows, 0, static_cast<size_t>(height));
        const SDL_Rect all{0, 0, outW, outH};
        if (gSDL.UpdateWindowSurfaceRects(window, &all, 1) != 0) lost = true;
        return true;
    }
    // Each run of changed rows: copied, and its rectangle sent. A cleared row is filled with
    // the clear colour instead, and not sent at all when the window shows that colour alone
    // there already.
    if (clearColor != shownColor) {
        std::fill(shownClear.begin(), shownClear.end(), 0);
        shownColor = clearColor;
    }
    rects.clear();
    for (int y0 = NextMarked(rows, 0, height); y0 < height; y0 = NextMarked(rows, y0, height)) {
        const unsigned char mark = rows[y0];
        const bool cleared = mark == kRowCleared;
        int y1 = y0 + 1;
        // A run of cleared rows is also one of the window's rows either showing the colour
        // already or not.
        while (y1 < height && rows[y1] == mark && (!cleared || shownClear[y1] == shownClear[y0]))
            ++y1;
        std::memset(rows + y0, 0, static_cast<size_t>(y1 - y0));
        if (cleared && shownClear[y0]) {
            y0 = y1;  // rows the window shows as they are
            continue;
        }
        std::memset(&shownClear[y0], cleared ? 1 : 0, static_cast<size_t>(y1 - y0));
        const SDL_Rect r = LetterboxRows(box, outW, outH, width, y0, y1);
        if (cleared) {
            for (int y = r.y; y < r.y + r.h; ++y)
                std::fill_n(reinterpret_cast<Uint32*>(static_cast<unsigned char*>(surface->pixels) +
                                                      static_cast<size_t>(y) * surface->pitch) +
                                r.x,
                            r.w, clearColor.Word());
        } else {
            CopyLetterboxRows(pixels, width, y0, y1, box, surface->pixels, surface->pitch, outW,
                              outH, scratch.data());
        }
        if (r.w > 0) rects.push_back(r);
        y0 = y1;
    }
    // Called with no rectangle too: the frame is presented, with nothing to send.
    if (gSDL.UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size())) != 0)
        lost = true;
    return true;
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
    if (done) vsync = on;
    return Answer(done, on ? "cannot turn vsync on" : "cannot turn vsync off");
}

void CPresenter::SetTitle(const char* title) { gSDL.SetWindowTitle(window, title); }

void CPresenter::WindowToPixel(int windowX, int windowY, int* x, int* y) const {
    float logicalX = 0, logicalY = 0;
    gSDL.RenderWindowToLogical(renderer, windowX, windowY, &logicalX, &logicalY);
    *x = FloorToInt(logicalX);
    *y = FloorToInt(logicalY);
}
