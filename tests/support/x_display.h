#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A private Xvfb server (1024 x 768 x 24, no TCP) on a display number it picks itself, so
// parallel runs never share one. Stopped and reaped when the object goes.
class XvfbServer {
public:
    // Starts program and waits up to timeoutSeconds until it accepts connections.
    XvfbServer(const std::string& program, double timeoutSeconds);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N" once the server accepts connections; empty when it did not start.
    const std::string& Name() const { return name_; }
    // What the server wrote on standard error so far.
    std::string Log() const;

private:
    pid_t pid_ = -1;
    std::string name_;
    std::string logPath_;
};

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// A connection to the named display; null when there is none. X errors on it are not fatal:
// the call that caused one reports failure instead.
DisplayPtr OpenDisplay(const std::string& name);

// The first window under root, depth first, whose _NET_WM_NAME or WM_NAME is title; None when
// there is none yet.
Window FindWindowByTitle(Display* display, const std::string& title);

// A window's contents: pixels as 0xRRGGBB, row by row from the top left corner.
struct Screenshot {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

// The whole window as it shows now; no pixels when it is gone or not showing.
Screenshot TakeScreenshot(Display* display, Window window);

// True when the window's WM_PROTOCOLS lists WM_DELETE_WINDOW.
bool TakesDeleteWindow(Display* display, Window window);

// Asks the window to close the way a window manager does: a WM_PROTOCOLS client message with
// WM_DELETE_WINDOW, sent to the window itself and flushed.
void SendDeleteWindow(Display* display, Window window);
