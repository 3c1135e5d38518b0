#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include <kestrova/raster/color.h>
#include <kestrova/raster/window_options.h>

// How the screen's picture reaches the display: the window and the renderer, made as the
// options ask, the picture letterboxed at a whole scale, window points mapped to pixels, and
// the settings that change at run time (fullscreen, vsync, the title). The screen holds one,
// `gScreen.presenter`, and makes it through CScreen::Create; applications reach the run-time
// settings there:
//
//   if (!gScreen.presenter.SetVsync(true)) std::printf("no vsync: %s\n",
//   gScreen.presenter.Error());
//
// A run-time setting the window system or the renderer refuses answers false and keeps the
// reason in Error(); the program goes on. What Create cannot do ends the process (see CSDL).
class CPresenter {
public:
    // The one way a window is made, for both forms of CScreen::Create. It checks the values
    // first (WindowOptionsValid; the plain form's options are the defaults, scale 1): bad ones
    // end the process before SDL starts, with one line "Error in CSDL::CreateWindow : <what is
    // wrong>" and status 1, whichever form asked. Then starts SDL (timer and video),
    // opens a shown window of (width × scale) × (height × scale) at a position left to the
    // window system, resizable, high-DPI aware and fullscreen on the desktop as asked, and an
    // accelerated renderer, waiting for the retrace when asked. With default options and
    // letterbox false these are the only SDL calls made. With letterbox true the renderer is
    // then kept from waiting unasked, works in framebuffer pixels (its logical size width ×
    // height, at whole scales only) and draws the bars black, and the pointer positions of
    // motion and button events of the window are rounded down to framebuffer pixels, as
    // WindowToPixel rounds them (where SDL alone would round towards zero).
    void Create(const char* title, int width, int height, CWindowOptions options, bool letterbox);
    // Destroys the renderer and the window, then shuts SDL down; does nothing when nothing is
    // held (before Create, or a second time). The presenter may be created again.
    void Destroy();

    // The window and the renderer held; null before Create and after Destroy.
    SDL_Window* Window() const { return window; }
    SDL_Renderer* Renderer() const { return renderer; }
    // True when the picture is letterboxed: made by the options form of CScreen::Create.
    bool Scaled() const { return scaled; }

    // For a framebuffer texture of the screen: letterboxed, every pixel shows as a sharp block
    // (nearest neighbour), whatever SDL's scale-quality setting says; otherwise nothing changes.
    void PrepareTexture(SDL_Texture* texture) const;
    // Shows a frame: with a texture (the framebuffer, uploaded) the bars are cleared to black
    // when letterboxed and the texture is copied over the whole target; with null the target is
    // shown as the renderer holds it. Then presents.
    void Present(SDL_Texture* texture) const;

    // The two roads of a letterboxed framebuffer, the cheapest whose bytes are the framebuffer's
    // (alpha ignored). On SDL's software renderer without vsync, the renderer's target is the
    // window's own surface: the changed rows are copied there (scaled and centred as the
    // renderer would) and only their rectangles are sent. Otherwise a texture in the window's
    // format takes the changed rows and is copied over the target every frame (so vsync waits
    // as asked). The plain form keeps its ARGB8888 texture sent whole.

    // True when the framebuffer goes to the window's surface (the first road) now: letterboxed,
    // on the software renderer, vsync off.
    bool OnWindowSurface() const { return scaled && software && !vsync; }
    // The framebuffer texture's format: letterboxed, the window's own when it holds the
    // framebuffer's bytes (SDL_PIXELFORMAT_RGB888, or ARGB8888), else ARGB8888.
    Uint32 TextureFormat() const;
    // A row's mark when it holds the clear colour alone, written by nothing since the Clear;
    // any other mark but 0 says the row was written.
    static constexpr unsigned char kRowCleared = 2;
    // Sends the rows of a width × height framebuffer whose marks in rows (height of them) are
    // set, or every row with whole, to the window's surface, the bars black, and clears the
    // marks: a row marked kRowCleared is filled with clearColor there (and left alone where the
    // window shows that colour alone already), any other copied. The frame is presented with
    // the rectangles written, none when nothing changed. False, with nothing sent and the marks
    // kept, when the window has no surface in one of those two formats.
    bool PresentOnWindowSurface(const CColor* pixels, int width, int height, unsigned char* rows,
                                bool whole, CColor clearColor);
    // True once after the window's picture was lost or remade (the window resized, exposed,
    // or the renderer's textures reset): the next frame is to be sent whole.
    bool TakeLost();

    // Fullscreen on the desktop's own mode (on) or back to the window (off). Letterboxed, the
    // picture stays at a whole scale, centred. False when the window system refuses, with the
    // reason in Error().
    bool SetFullscreen(bool on);
    // Turns waiting for the vertical retrace on or off. False when the renderer cannot, with the
    // reason in Error().
    bool SetVsync(bool on);
    // Changes the window's title.
    void SetTitle(const char* title);
    // The framebuffer pixel under the window point (windowX, windowY) given in window units
    // (as SDL_GetMouseState and the wheel event's mouseX/mouseY are), display density, scale
    // and bars taken into account: rounded down, so a point in the bars left of or above the
    // picture gives a negative coordinate, right of or below it width or height and more
    // (at most 2^30 away, whatever the window point). Motion and button events of a
    // letterboxed window already arrive converted by this rule.
    void WindowToPixel(int windowX, int windowY, int* x, int* y) const;

    // Why the last run-time setting that failed failed (SDL's text copied, with what was asked);
    // "" after one that succeeded, and before any.
    const char* Error() const { return error.c_str(); }

private:
    bool Answer(bool done, const char* what);
    static int Watch(void* presenter, SDL_Event* event);

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool scaled = false;
    bool software = false;  // the renderer is SDL's software one, drawing on the window's surface
    bool vsync = false;     // presenting waits for the retrace, as last asked
    bool lost = false;      // set by the event watch: the window's picture must be sent whole
    Uint32 windowId = 0;
    SDL_Surface* shown = nullptr;           // the window surface the last frame went to
    std::vector<Uint32> scratch;            // one scaled output row
    std::vector<unsigned char> shownClear;  // 1: the window shows the row as shownColor alone
    CColor shownColor;
    std::vector<SDL_Rect> rects;  // the rectangles of a frame
    std::string error;
};
