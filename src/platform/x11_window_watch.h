#pragma once

#include <SDL_video.h>

// A window destroyed by another client on X11 (xdotool windowclose, a window manager's kill) is
// gone without the close request SDL turns into a quit: every later request on it fails with
// BadWindow or BadDrawable, and Xlib's default error handler ends the process with status 1.
// While a window is watched, those errors on it are taken as the window closed instead: one
// quit event is queued (SDL_QUIT) and the program ends as after a close, a recording in
// progress written whole. Every other X error goes on to the handler that was there before
// (SDL's, then Xlib's). Elsewhere than on X11 these do nothing.

// After SDL made the window: watches it (the handler is put in place once).
void WatchXWindow(SDL_Window* window);
// Before SDL destroys it: the errors the destruction of a window already gone brings are taken
// as well.
void ForgetXWindow(SDL_Window* window);
// After SDL destroyed it: those errors are taken now, while the handler is in place (SDL puts
// Xlib's back as it shuts down, and they would otherwise come in then).
void SettleXWindow();
