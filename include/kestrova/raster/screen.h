#pragma once

#include <SDL.h>

#include <cstddef>

#include <kestrova/raster/color.h>
#include <kestrova/raster/surface.h>
#include <kestrova/raster/window_options.h>

// The window, its renderer and, once CreateFramebuffer has been called, a software framebuffer:
// an ARGB8888 texture plus an array of width × height colours in main memory, which is the
// screen's surface: every drawing operation of CSurface draws into it, under its clip and
// blend mode.
//
// Whether `pixels` is null is the one switch between the two modes: without a pixel array the
// screen is in renderer mode (Clear and Present work through the renderer, drawing does
// nothing); with one it is in framebuffer mode (all drawing goes into the array, Present uploads
// it whole). Pixel coordinates are ints, x to the right, y downwards, (0, 0) the top-left pixel;
// the pixel at (x, y) is element x + y × width. Writes outside 0 ≤ x < width, 0 ≤ y < height
// are dropped; reads there give kOutside.
//
// Calling order: Create, optionally CreateFramebuffer, frames of Clear, drawing and Present,
// then Destroy last. Every SDL failure on that road ends the process (see CSDL).
class CScreen : public CSurface {
public:
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;  // the framebuffer texture, once CreateFramebuffer ran

    // Starts SDL (timer and video), opens a shown window of width × height at a position left
    // to the window system, and creates an accelerated renderer for it.
    void Create(const char* title, int width, int height);
    // The pixel array starts on a boundary of this many bytes, a cache line.
    static constexpr size_t kPixelAlignment = 64;

    // Creates the static ARGB8888 texture and the pixel array, every pixel the all-zero word.
    void CreateFramebuffer();
    // Releases the pixel array, the texture, the renderer and the window, then shuts SDL down.
    // `pixels` keeps its old value afterwards: nothing may be called on the screen after this.
    void Destroy();

    // Framebuffer mode: stores color into every pixel and sends nothing to the renderer.
    // Renderer mode: sets the renderer's draw colour to color and clears the target with it.
    void Clear(CColor color);
    // Framebuffer mode: uploads the whole array into the texture and copies the texture over
    // the whole target. Both modes then present the target.
    void Present();

    // True once the options form of Create ran: the renderer then works in framebuffer
    // pixels (its logical size), letterboxed at a whole scale.
    bool scaled = false;

    // Create with options: checks the values first (WindowOptionsValid); bad ones end the
    // process before SDL starts, with one line "Error in CSDL::CreateWindow : <what is
    // wrong>" and status 1. Then starts SDL as Create does and opens a shown window of
    // (width × scale) × (height × scale), resizable, high-DPI aware and fullscreen on the
    // desktop as asked, an accelerated renderer with or without vsync (turned off where the
    // renderer would wait unasked), and sets the
    // renderer's logical size to width × height at whole scales. `width` and `height` are the
    // framebuffer's; CreateFramebuffer then makes its texture scale by nearest neighbour, and
    // Present clears the bars around the picture to black before copying it.
    void Create(const char* title, int width, int height, CWindowOptions options);
    // Fullscreen on the desktop's own mode (on) or back to the window (off), at run time;
    // false, with SDL's reason in SDL_GetError, when the window system refuses. With the
    // options form the picture stays at a whole scale, centred.
    bool SetFullscreen(bool on);
    // Changes the window's title.
    void SetTitle(const char* title);
    // Turns waiting for the vertical retrace on or off at run time; false, with SDL's reason
    // in SDL_GetError, when the renderer cannot.
    bool SetVsync(bool on);
    // The framebuffer pixel under the window point (windowX, windowY) given in window units
    // (as SDL_GetMouseState and the wheel event's mouseX/mouseY are), display density, scale
    // and bars taken into account: rounded down, so a point in the bars left of or above the
    // picture gives a negative coordinate, right of or below it width or height and more
    // (at most 2^30 away, whatever the window point).
    // SDL already converts the coordinates of motion and button events itself.
    void WindowToPixel(int windowX, int windowY, int* x, int* y) const;

    // Writes the framebuffer as it stands (alpha included) as a 32-bit BMP file at path,
    // through SaveBMP (raster/save.h): true on success; false with SDL_GetError saying why,
    // and no file written, in renderer mode or when the file cannot be written whole.
    bool SaveBMP(const char* path) const;
    // The same as a PNG file (8-bit RGBA), through SavePNG (raster/save.h).
    bool SavePNG(const char* path) const;
};

// The one screen of the program.
extern CScreen gScreen;
