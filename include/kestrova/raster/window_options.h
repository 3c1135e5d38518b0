#pragma once

// How the options form of CScreen::Create shows a width × height framebuffer. A plain value:
// build it as a constant, field by field or with the With... steps:
//
//   constexpr CWindowOptions kOptions = CWindowOptions().WithScale(3).WithResizable(true);
//
// Whatever the options, the renderer works in framebuffer pixels: the framebuffer is drawn at
// the largest whole scale that fits the window's drawable, nearest neighbour (every pixel a
// sharp scale × scale block), centred, with black bars around it when the window's shape
// differs; and SDL reports pointer motion and buttons in framebuffer pixels.
struct CWindowOptions {
    int scale = 1;            // the window opens at scale × the framebuffer's size; at least 1
    bool resizable = false;   // the user may resize the window; the picture keeps a whole scale
    bool highDpi = false;     // a drawable of the display's full pixel density, where there is one
    bool vsync = false;       // Present waits for the display's vertical retrace
    bool fullscreen = false;  // opens fullscreen on the desktop's own mode

    // Each With... step returns a copy with that one field changed; no value is checked here.
    constexpr CWindowOptions WithScale(int value) const {
        CWindowOptions options = *this;
        options.scale = value;
        return options;
    }
    constexpr CWindowOptions WithResizable(bool value) const {
        CWindowOptions options = *this;
        options.resizable = value;
        return options;
    }
    constexpr CWindowOptions WithHighDpi(bool value) const {
        CWindowOptions options = *this;
        options.highDpi = value;
        return options;
    }
    constexpr CWindowOptions WithVsync(bool value) const {
        CWindowOptions options = *this;
        options.vsync = value;
        return options;
    }
    constexpr CWindowOptions WithFullscreen(bool value) const {
        CWindowOptions options = *this;
        options.fullscreen = value;
        return options;
    }
};

// The largest window side the options form opens, in window units: SDL's own limit.
constexpr int kMaxWindowSide = 16384;

// True when CScreen::Create accepts these values: width and height at least 1, scale at least 1
// and width × scale, height × scale at most kMaxWindowSide (worked out without overflow for
// every int). Create ends the process on any other values (see CScreen::Create).
constexpr bool WindowOptionsValid(int width, int height, CWindowOptions options) {
    return width >= 1 && height >= 1 && options.scale >= 1 &&
           width <= kMaxWindowSide / options.scale && height <= kMaxWindowSide / options.scale;
}
