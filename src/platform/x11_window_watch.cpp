#include "platform/x11_window_watch.h"

// The window's own X id comes from SDL's window information, Xlib's error handler and XSync from
// the libX11 SDL has loaded: the toolkit links no X library of its own.
#if defined(__linux__) && __has_include(<X11/Xlib.h>) && __has_include(<dlfcn.h>)
#define SDL_VIDEO_DRIVER_X11 1
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

namespace {

using CXErrorHandler = int (*)(Display*, XErrorEvent*);
// The handler that was there before: SDL's, which ends in Xlib's.
CXErrorHandler gEarlierXHandler = nullptr;
SDL_Window* gWatchedWindow = nullptr;
bool gWatchedWindowGone = false;
unsigned long gGoneXWindow = 0;  // the X window of a watched window gone and then destroyed
Display* gWatchedDisplay = nullptr;
int (*gXSync)(Display*, Bool) = nullptr;

// The X window behind an SDL window now (SDL makes it anew when a renderer needs another
// visual), and its display; 0 when it is not an X11 window. SDL copies them from its own
// records, asking X nothing.
unsigned long XWindowOf(SDL_Window* window, Display** display = nullptr) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11)
        return 0;
    if (display) *display = info.info.x11.display;
    return info.info.x11.window;
}

int OnXError(Display* display, XErrorEvent* error) {
    const unsigned long id = error->resourceid;
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) && id != 0 &&
        (id == XWindowOf(gWatchedWindow) || id == gGoneXWindow)) {
        if (!gWatchedWindowGone) {
            gWatchedWindowGone = true;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        return 0;
    }
    return gEarlierXHandler ? gEarlierXHandler(display, error) : 0;
}

}  // namespace

void WatchXWindow(SDL_Window* window) {
    Display* display = nullptr;
    if (XWindowOf(window, &display) == 0) return;
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    const auto setHandler =
        x11 ? reinterpret_cast<CXErrorHandler (*)(CXErrorHandler)>(dlsym(x11, "XSetErrorHandler"))
            : nullptr;
    if (setHandler) {
        const CXErrorHandler earlier = setHandler(OnXError);
        if (earlier != OnXError) gEarlierXHandler = earlier;
        gXSync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(x11, "XSync"));
        gWatchedWindow = window;
        gWatchedDisplay = display;
        gWatchedWindowGone = false;
    }
    if (x11) dlclose(x11);
}

// Before SDL destroys the window: the errors its destruction brings on a window already gone
// are not the program's end either.
void ForgetXWindow(SDL_Window* window) {
    if (window != gWatchedWindow) return;
    if (gWatchedWindowGone) gGoneXWindow = XWindowOf(window);
    gWatchedWindow = nullptr;
}

// After SDL destroyed a window that was gone: its requests' errors are taken now, while the
// handler is in place (SDL puts Xlib's back as it shuts down, and the errors would otherwise
// come in then).
void SettleXWindow() {
    if (gGoneXWindow != 0 && gWatchedDisplay && gXSync) gXSync(gWatchedDisplay, False);
    gGoneXWindow = 0;
    gWatchedDisplay = nullptr;
}
#else
void WatchXWindow(SDL_Window*) {}
void ForgetXWindow(SDL_Window*) {}
void SettleXWindow() {}
#endif
