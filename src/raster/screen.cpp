#include <kestrova/raster/screen.h>

#include <memory>
#include <new>

#include <kestrova/platform/sdl.h>
#include <kestrova/raster/save.h>

CScreen gScreen;

namespace {

constexpr std::align_val_t kArrayAlignment{CScreen::kPixelAlignment};

}  // namespace

void CScreen::Create(const char* title, int width, int height) {
    gSDL.Init(SDL_INIT_TIMER | SDL_INIT_VIDEO);
    this->width = width;
    this->height = height;
    window = gSDL.CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                               height, SDL_WINDOW_SHOWN);
    renderer = gSDL.CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
}

void CScreen::CreateFramebuffer() {
    texture = gSDL.CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                 width, height);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Throws std::bad_alloc when the memory is not there, which ends the program.
    CColor* array = static_cast<CColor*>(::operator new(count * sizeof(CColor), kArrayAlignment));
    std::uninitialized_fill_n(array, count, CColor{0u});
    pixels = array;
    // Scaled up, every pixel stays a sharp block, whatever SDL's scale-quality setting says.
    if (scaled) gSDL.SetTextureScaleMode(texture, SDL_ScaleModeNearest);
}

void CScreen::Destroy() {
    if (pixels) {
        ::operator delete(pixels, kArrayAlignment);
        gSDL.DestroyTexture(texture);
    }
    gSDL.DestroyRenderer(renderer);
    gSDL.DestroyWindow(window);
    gSDL.Quit();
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
    if (pixels) {
        gSDL.UpdateTexture(texture, nullptr, pixels, width * static_cast<int>(sizeof(CColor)));
        // The picture may not cover the window: the bars around it are cleared to black.
        if (scaled) gSDL.RenderClear(renderer);
        gSDL.RenderCopy(renderer, texture, nullptr, nullptr);
    }
    gSDL.RenderPresent(renderer);
}

namespace {

// True when the screen has a framebuffer to save; else false, with SDL's error saying so.
bool HasFramebuffer(const CColor* pixels) {
    if (!pixels) gSDL.SetError("no framebuffer to save: the screen is in renderer mode");
    return pixels != nullptr;
}

}  // namespace

bool CScreen::SaveBMP(const char* path) const {
    return HasFramebuffer(pixels) && ::SaveBMP(pixels, width, height, path);
}

bool CScreen::SavePNG(const char* path) const {
    return HasFramebuffer(pixels) && ::SavePNG(pixels, width, height, path);
}
