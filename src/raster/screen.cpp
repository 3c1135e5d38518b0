/*
 * Owns the program's window and its optional pixel array, and moves finished frames to the window.
 * Until CreateFramebuffer runs, pixels is null and Clear and Present go through the renderer.
 * Afterwards drawing lands in the array, and Present takes one of three roads: the whole array
 * into a static texture when there are no row flags, otherwise the window surface, or a streaming
 * texture that receives just the flagged rows. Code that writes to the array in the flagged form
 * has to mark its rows, or PresentByTexture leaves them out.
 */
#include <kestrova/raster/screen.h>

#include <algorithm>
#include <cstring>
#include <new>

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

// Resets every pointer, so the screen starts in renderer mode whatever it held before.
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
    rowFlags = nullptr;
    changedRows = nullptr;
    lastOnSurface = false;
    error.clear();
}

// The presenter's Scaled answer settles the form for good: rowFlags stays null when it is false,
// and Clear, Present and MarkChanged branch on that pointer.
void CScreen::CreateFramebuffer() {
    const bool scaled = presenter.Scaled();
    if (!scaled)
        texture = gSDL.CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     width, height);
    CColor* array = NewPixels(width, height);
    unsigned char* flags = scaled ? new (std::nothrow) unsigned char[height] : nullptr;
    if (!array || (scaled && !flags)) {
        gSDL.SetError(("out of memory for a framebuffer of " + std::to_string(width) + " x " +
                       std::to_string(height) + " pixels")
                          .c_str());
        gSDL.Error("CScreen::CreateFramebuffer");
    }
    std::fill_n(array, static_cast<size_t>(width) * static_cast<size_t>(height), CColor{0u});
    framebuffer = array;
    pixels = array;
    if (!scaled) {
        presenter.PrepareTexture(texture);
        return;
    }
    rowFlags = flags;
    changedRows = flags;
    std::memset(flags, 1, static_cast<size_t>(height));  // the window has not shown it yet
    // A texture from the start when frames go by texture: its settings are then in place.
    if (!presenter.OnWindowSurface()) MakeTexture();
}

void CScreen::MakeTexture() {
    texture = gSDL.CreateTexture(renderer, presenter.TextureFormat(), SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    presenter.PrepareTexture(texture);
}

// The array is released through framebuffer, and the texture goes before presenter.Destroy because
// an SDL texture belongs to its renderer.
void CScreen::Destroy() {
    if (!presenter.Window()) return;
    if (framebuffer) {
        DeletePixels(framebuffer);
        framebuffer = nullptr;
        delete[] rowFlags;
        rowFlags = nullptr;
        changedRows = nullptr;
        if (texture) gSDL.DestroyTexture(texture);
        texture = nullptr;
    }
    presenter.Destroy();
    window = nullptr;
    renderer = nullptr;
}

void CScreen::Clear(CColor color) {
    if (pixels) {
        CSurface::Clear(color);
        if (rowFlags) {  // every row holds the colour alone until it is written again
            std::memset(rowFlags, CPresenter::kRowCleared, static_cast<size_t>(height));
            clearColor = color;
        }
    } else {
        gSDL.SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
        gSDL.RenderClear(renderer);
    }
}

void CScreen::Present() {
    if (!pixels) {
        presenter.Present(nullptr);
        return;
    }
    if (!rowFlags) {  // the plain form: the whole array, every frame
        gSDL.UpdateTexture(texture, nullptr, pixels, width * static_cast<int>(sizeof(CColor)));
        presenter.Present(texture);
        return;
    }
    // A frame after a change of road, or after the window lost its picture, is sent whole.
    const bool lost = presenter.TakeLost();
    // A false answer from the window surface falls through to the texture in the same frame, so
    // lost is read once above and serves both roads.
    if (presenter.OnWindowSurface() &&
        presenter.PresentOnWindowSurface(pixels, width, height, rowFlags, lost || !lastOnSurface,
                                         clearColor)) {
        lastOnSurface = true;
        return;
    }
    // Frames shown on the window surface never reached the texture, so its old rows cannot be
    // relied on after a change of road.
    PresentByTexture(lost || lastOnSurface);
    lastOnSurface = false;
}

void CScreen::PresentByTexture(bool whole) {
    if (!texture) {
        MakeTexture();
        whole = true;
    }
    // With every flag set, the loop below finds a single run and uploads the full height at once.
    if (whole) std::memset(rowFlags, 1, static_cast<size_t>(height));
    const int pitch = width * static_cast<int>(sizeof(CColor));
    // Each run of neighbouring flagged rows becomes one upload. With height 6 and flags 0 1 1 0 0
    // 1, the first pass sends rows 1 and 2, the second sends row 5.
    for (int y = 0; y < height;) {
        int y0 = y;
        while (y0 < height && !rowFlags[y0]) ++y0;
        if (y0 == height) break;
        int y1 = y0 + 1;
        while (y1 < height && rowFlags[y1]) ++y1;
        std::memset(rowFlags + y0, 0, static_cast<size_t>(y1 - y0));
        const SDL_Rect rows{0, y0, width, y1 - y0};
        gSDL.UpdateTexture(texture, &rows, pixels + static_cast<size_t>(y0) * width, pitch);
        y = y1;
    }
    presenter.Present(texture);
}

// Flags cover whole rows, so x decides only whether the box touches the screen at all. The box is
// half-open and cut to the height: y0 = -5, y1 = 3 marks rows 0 to 2.
void CScreen::MarkChanged(CBox box) {
    if (!rowFlags) return;
    const int y0 = std::max(box.y0, 0), y1 = std::min(box.y1, height);
    if (box.x0 >= box.x1 || box.x1 <= 0 || box.x0 >= width || y0 >= y1) return;
    std::memset(rowFlags + y0, 1, static_cast<size_t>(y1 - y0));
}

void CScreen::MarkChanged() {
    if (rowFlags) std::memset(rowFlags, 1, static_cast<size_t>(height));
}

bool CScreen::Saved(const CResult& result) const {
    error = result.Error();
    return static_cast<bool>(result);
}

bool CScreen::SaveBMP(const char* path) const {
    if (!pixels)
        return Saved(CResult::Failure("no framebuffer to save: the screen is in renderer mode"));
    // The leading :: picks the free function; the plain name would find this member instead.
    return Saved(::SaveBMP(pixels, width, height, path));
}

bool CScreen::SavePNG(const char* path) const {
    if (!pixels)
        return Saved(CResult::Failure("no framebuffer to save: the screen is in renderer mode"));
    return Saved(::SavePNG(pixels, width, height, path));
}
