/*
 * Runs one window in either of two drawing modes, with pixels deciding between them in Clear,
 * Present and the save calls. Both Create overloads end in Open, which leaves the screen in
 * renderer mode; CreateFramebuffer then relies on the size and renderer stored there to switch
 * modes. From then on drawing changes main memory only, and the texture sees it when Present
 * uploads the array.
 */
#include <kestrova/raster/screen.h>

#include <algorithm>

#include <kestrova/platform/sdl.h>
#include <kestrova/raster/save.h>
#include "raster/pixel_memory.h"

CScreen gScreen;

static_assert(CScreen::kPixelAlignment == kPixelArrayAlignment);

void CScreen::Create(const char* title, int width, int height) {
    Open(title, width, height, CWindowOptions(), false);
}

void CScreen::Create(const char* title, int width, int height, CWindowOptions options) {
    Open(title, width, height, options, true);
}

void CScreen::Open(const char* title, int width, int height, CWindowOptions options,
                   bool letterbox) {
    presenter.Create(title, width, height, options, letterbox);
    this->width = width;
    this->height = height;
    window = presenter.Window();
    renderer = presenter.Renderer();
    texture = nullptr;
    pixels = nullptr;
    framebuffer = nullptr;
    error.clear();
}

void CScreen::CreateFramebuffer() {
    texture = gSDL.CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                 width, height);
    CColor* array = NewPixels(width, height);
    if (!array) {
        gSDL.SetError(("out of memory for a framebuffer of " + std::to_string(width) + " x " +
                       std::to_string(height) + " pixels")
                          .c_str());
        gSDL.Error("CScreen::CreateFramebuffer");
    }
    // The factors are widened before multiplying: 50000 × 50000 = 2,500,000,000 would not fit a
    // 32-bit int.
    std::fill_n(array, static_cast<size_t>(width) * static_cast<size_t>(height), CColor{0u});
    framebuffer = array;
    pixels = array;
    presenter.PrepareTexture(texture);
}

void CScreen::Destroy() {
    if (!presenter.Window()) return;
    // Null in renderer mode, where there is no array or texture to release. The texture goes
    // before presenter.Destroy() because it belongs to the renderer.
    if (framebuffer) {
        DeletePixels(framebuffer);
        framebuffer = nullptr;
        gSDL.DestroyTexture(texture);
        texture = nullptr;
    }
    presenter.Destroy();
    window = nullptr;
    renderer = nullptr;
}

void CScreen::Clear(CColor color) {
    if (pixels) {
        CSurface::Clear(color);
    } else {
        gSDL.SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
        gSDL.RenderClear(renderer);
    }
}

void CScreen::Present() {
    // The pitch is in bytes: a row of 640 four-byte colours takes 2560.
    if (pixels)
        gSDL.UpdateTexture(texture, nullptr, pixels, width * static_cast<int>(sizeof(CColor)));
    presenter.Present(pixels ? texture : nullptr);
}

bool CScreen::Saved(const CResult& result) const {
    // Overwritten on success as well as on failure, so error belongs to the latest save.
    error = result.Error();
    return static_cast<bool>(result);
}

bool CScreen::SaveBMP(const char* path) const {
    if (!pixels)
        return Saved(CResult::Failure("no framebuffer to save: the screen is in renderer mode"));
    return Saved(::SaveBMP(pixels, width, height, path));
}

bool CScreen::SavePNG(const char* path) const {
    if (!pixels)
        return Saved(CResult::Failure("no framebuffer to save: the screen is in renderer mode"));
    return Saved(::SavePNG(pixels, width, height, path));
}
