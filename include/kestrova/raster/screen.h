#pragma once

#include <SDL.h>

#include <cstddef>
#include <string>

#include <kestrova/platform/result.h>
#include <kestrova/raster/color.h>
#include <kestrova/raster/presenter.h>
#include <kestrova/raster/surface.h>
#include <kestrova/raster/window_options.h>

// The window, its renderer and, once CreateFramebuffer has been called, a software framebuffer:
// an array of width × height colours in main memory, which is the screen's surface (every
// drawing operation of CSurface draws into it, under its clip and blend mode), and the road
// that takes it to the window.
//
// Whether `pixels` is null is the one switch between the two modes: without a pixel array the
// screen is in renderer mode (Clear and Present work through the renderer, drawing does
// nothing); with one it is in framebuffer mode (all drawing goes into the array, Present shows
// it). Pixel coordinates are ints, x to the right, y downwards, (0, 0) the top-left pixel;
// the pixel at (x, y) is element x + y × width. Writes outside 0 ≤ x < width, 0 ≤ y < height
// are dropped; reads there give kOutside. `pixels` stays the same pointer from
// CreateFramebuffer to Destroy.
//
// The plain form of Create sends the whole array every Present (an ARGB8888 texture, uploaded
// whole). The options form sends only the rows written since the last Present: every drawing
// operation (Clear included) marks the rows it writes, and a program that writes through
// `pixels` itself says so with MarkChanged; a frame that changed nothing is shown without an
// upload (see CPresenter for the two roads).
//
// Calling order: Create, optionally CreateFramebuffer, frames of Clear, drawing and Present,
// then Destroy last. Every failure on that road ends the process (see CSDL); a screenshot that
// cannot be saved answers false instead, and so do the presenter's run-time settings.
class CScreen : public CSurface {
public:
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    // The framebuffer texture: the plain form's, once CreateFramebuffer ran; the options form's
    // once a frame went by texture (null while every frame went to the window's surface).
    SDL_Texture* texture = nullptr;
    // How the picture is shown, and the window's run-time settings (fullscreen, vsync, title,
    // window points to pixels): `gScreen.presenter.SetVsync(true)`. It holds the same window and
    // renderer as the two fields above.
    CPresenter presenter;

    // Starts SDL (timer and video), opens a shown window of width × height at a position left
    // to the window system, and creates an accelerated renderer for it: the options form with
    // default options, the renderer left as SDL makes it (no letterbox). A width or height
    // below 1, or above kMaxWindowSide, ends the process as the options form does.
    void Create(const char* title, int width, int height);
    // Create with options: the window and renderer as CPresenter::Create makes them, the
    // picture letterboxed. Bad values end the process before SDL starts, with one line "Error
    // in CSDL::CreateWindow : <what is wrong>" and status 1. `width` and `height` are the
    // framebuffer's; CreateFramebuffer then makes its texture scale by nearest neighbour, and
    // Present clears the bars around the picture to black before copying it.
    void Create(const char* title, int width, int height, CWindowOptions options);
    // The pixel array starts on a boundary of this many bytes, a cache line.
    static constexpr size_t kPixelAlignment = 64;

    // Creates the pixel array, every pixel the all-zero word, and the texture: the plain form a
    // static ARGB8888 texture of width × height; the options form a streaming one in the
    // window's format, and only when its frames go by texture (CPresenter). Without the memory
    // for the array the process ends with one line "Error in CScreen::CreateFramebuffer :
    // <why>" and status 1: the screen cannot go on without it.
    void CreateFramebuffer();
    // Releases the pixel array, the texture, the renderer and the window, then shuts SDL down.
    // `pixels` keeps its old value afterwards: nothing but Create or Destroy may be called on
    // the screen after this. A second Destroy, or one before Create, does nothing.
    void Destroy();

    // Framebuffer mode: stores color into every pixel and sends nothing to the renderer.
    // Renderer mode: sets the renderer's draw colour to color and clears the target with it.
    void Clear(CColor color);
    // Framebuffer mode, plain form: uploads the whole array into the texture and copies the
    // texture over the whole target, then presents it. Options form: sends the rows marked
    // changed since the last Present (all of them after the window was resized or exposed) by
    // the presenter's road, and clears the marks; nothing is uploaded when none is marked.
    // Renderer mode: presents the target.
    void Present();
    // Declares the pixels of box (cut to the framebuffer) written through `pixels` directly, so
    // that the next Present of the options form sends their rows. Drawing operations mark
    // their own rows; the plain form sends every row anyway. Nothing in renderer mode.
    void MarkChanged(CBox box);
    // Declares the whole frame written.
    void MarkChanged();

    // Writes the framebuffer as it stands (alpha included) as a 32-bit BMP file at path,
    // through SaveBMP (raster/save.h): true on success; false with Error() saying why, and no
    // file written, in renderer mode or when the file cannot be written whole.
    bool SaveBMP(const char* path) const;
    // The same as a PNG file (8-bit RGBA), through SavePNG (raster/save.h).
    bool SavePNG(const char* path) const;
    // Why the last save that failed failed; "" after one that succeeded, and before any.
    const char* Error() const { return error.c_str(); }

private:
    void Open(const char* title, int width, int height, CWindowOptions options, bool letterbox);
    bool Saved(const CResult& result) const;

    void MakeTexture();
    void PresentByTexture(bool whole);

    CColor* framebuffer = nullptr;      // the array CreateFramebuffer made, which Destroy releases
    unsigned char* rowFlags = nullptr;  // the options form's changed rows (changedRows)
    bool lastOnSurface = false;         // the last frame went to the window's surface
    CColor clearColor;                  // the colour of the last Clear
    mutable std::string error;          // a save records its answer, the screen unchanged
};

// The one screen of the program.
extern CScreen gScreen;
