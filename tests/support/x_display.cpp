/*
 * Runs a private X server as a child process and, through Xlib, finds windows by title, copies
 * their pixels and asks them to close. The constructor learns the display number over a pipe, and
 * OpenDisplay turns that name into the connection the other functions take. OpenDisplay must come
 * first for another reason too: it installs the error handler that lets a request on a vanished
 * window fail quietly instead of ending the process. The destructor stops and reaps the child.
 */
#include "x_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "process.h"

namespace {

// True once pid has ended and been reaped, within timeoutSeconds.
bool Reaped(pid_t pid, double timeoutSeconds) {
    // waitpid gives 0 while the child runs and its pid once reaped. An error (-1, no such child)
    // also ends the wait and counts as reaped.
    int status = 0;
    return WaitFor([&] { return waitpid(pid, &status, WNOHANG) != 0; }, timeoutSeconds);
}

// Keeps X errors from ending the process; the failing call returns its failure value.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// The property's text as stored; empty when the window has none.
std::string TextProperty(Display* display, Window window, Atom property) {
    XTextProperty text{};
    if (!XGetTextProperty(display, window, &text, property) || !text.value) return {};
    std::string value(reinterpret_cast<const char*>(text.value), text.nitems);
    XFree(text.value);
    return value;
}

// Depth first under parent: the first window titled title, or None.
Window FindUnder(Display* display, Window parent, const std::string& title, Atom netName) {
    // A window can vanish during the walk; its query then fails and that branch counts as holding
    // no match.
    Window root = None, parentOfParent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &parentOfParent, &children, &count)) return None;
    Window found = None;
    // Each child is tested before its own descendants, and the loop ends at the first match.
    for (unsigned i = 0; i < count && found == None; ++i) {
        const Window child = children[i];
        if (TextProperty(display, child, netName) == title ||
            TextProperty(display, child, XA_WM_NAME) == title)
            found = child;
        else
            found = FindUnder(display, child, title, netName);
    }
    if (children) XFree(children);
    return found;
}

// One colour channel of a TrueColor pixel, scaled to 0..255.
std::uint32_t Channel(unsigned long pixel, unsigned long mask) {
    // The lowest set bit of the mask. For mask 0xF800 it is 0x800, so a full channel is 31 * 255 /
    // 31 = 255. The mask must not be zero, since it divides below.
    const unsigned long low = mask & (~mask + 1);
    return static_cast<std::uint32_t>((pixel & mask) / low * 255 / (mask / low));
}

}  // namespace

// On failure name_ stays empty; pid_ stays positive whenever a child was forked, so the destructor
// can still stop it.
XvfbServer::XvfbServer(const std::string& program, double timeoutSeconds)
    : logPath_(MakeTempDir() + "/xvfb.log") {
    int ready[2];
    if (pipe(ready) != 0) return;
    // Built before the fork: allocating in the child could deadlock if another thread held the
    // heap lock at that moment.
    const std::string fd = std::to_string(ready[1]), failed = "cannot run " + program + "\n";
    pid_ = fork();
    if (pid_ == 0) {
        const int devnull = open("/dev/null", O_RDWR);
        const int log = open(logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(log, 2);
        close(ready[0]);
        execl(program.c_str(), program.c_str(), "-displayfd", fd.c_str(), "-screen", "0",
              "1024x768x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
        // Only reached when the program cannot run: the log says so.
        if (write(2, failed.data(), failed.size()) < 0) {
        }
        // Unlike exit, this runs none of the exit handlers and flushes none of the buffers
        // inherited from the parent.
        _exit(127);
    }
    // With this end still open here, the read below would never see end of file when the server
    // dies, and would wait out the whole timeout.
    close(ready[1]);
    // The server writes its display number and a newline once it accepts connections.
    const double deadline = MonotonicSeconds() + timeoutSeconds;
    // Collects the number byte by byte: "9", "9", newline gives ":99". A failed fork skips the
    // loop.
    for (std::string number; pid_ > 0;) {
        // Computed anew for each byte, so the timeout covers the whole number.
        const int left = static_cast<int>((deadline - MonotonicSeconds()) * 1000);
        pollfd p{ready[0], POLLIN, 0};
        char c = 0;
        // Out of time, or the server closed the pipe (it could not start).
        if (left <= 0 || poll(&p, 1, left) <= 0 || read(ready[0], &c, 1) != 1) break;
        if (c == '\n') {
            name_ = ":" + number;
            break;
        }
        number += c;
    }
    close(ready[0]);
}

XvfbServer::~XvfbServer() {
    if (pid_ <= 0) return;
    // The child has not been reaped yet, so its pid cannot have passed to another process, even if
    // it has already ended.
    kill(pid_, SIGTERM);
    if (Reaped(pid_, 5)) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

std::string XvfbServer::Log() const {
    std::ifstream in(logPath_);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The handler is process-wide, so it covers every connection, not just the one opened here.
DisplayPtr OpenDisplay(const std::string& name) {
    XSetErrorHandler(IgnoreError);
    return DisplayPtr(XOpenDisplay(name.c_str()));
}

Window FindWindowByTitle(Display* display, const std::string& title) {
    return FindUnder(display, DefaultRootWindow(display), title,
                     XInternAtom(display, "_NET_WM_NAME", False));
}

Screenshot TakeScreenshot(Display* display, Window window) {
    Screenshot shot;
    XWindowAttributes attributes{};
    if (window == None || !XGetWindowAttributes(display, window, &attributes) ||
        attributes.map_state != IsViewable)
        return shot;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return shot;
    // Channel divides by a mask's lowest bit, so an image lacking a mask leaves the shot empty.
    if (image->red_mask && image->green_mask && image->blue_mask) {
        shot.width = attributes.width;
        shot.height = attributes.height;
        for (int y = 0; y < shot.height; ++y) {
            for (int x = 0; x < shot.width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                shot.pixels.push_back(Channel(pixel, image->red_mask) << 16 |
                                      Channel(pixel, image->green_mask) << 8 |
                                      Channel(pixel, image->blue_mask));
            }
        }
    }
    XDestroyImage(image);
    return shot;
}

bool TakesDeleteWindow(Display* display, Window window) {
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Atom* protocols = nullptr;
    int count = 0;
    // Fails when the window has no such property; there is then no list to free.
    if (!XGetWMProtocols(display, window, &protocols, &count)) return false;
    bool listed = false;
    for (int i = 0; i < count; ++i) listed = listed || protocols[i] == deleteWindow;
    XFree(protocols);
    return listed;
}

void SendDeleteWindow(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 means the data is read as longs, through data.l.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    // Xlib buffers requests; without the flush the message could wait here until a later call.
    XFlush(display);
}
