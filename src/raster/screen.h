#pragma once

#include <SDL.h>

#include <cstddef>

#include "color.h"
#include "surface.h"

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
};

// The one screen of the program.
extern CScreen gScreen;
