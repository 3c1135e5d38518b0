// An LD_PRELOAD interposer that sits between a Kestrova program and the real SDL 2 library.
// Every SDL function the toolkit calls is forwarded to SDL unchanged unless the environment
// asks for something else:
//
//   SHIM_LOG=path          append one line per call to path (name, arguments, result); handles
//                          are named by creation order (window#1, texture#1, ...)
//   SHIM_FAIL=Name:N,...   the Nth call (from 1) of SDL_Name fails without reaching SDL
//   SHIM_ERROR=text        SDL's error text for those failures (default "injected failure")
//   SHIM_EVENTS=a;b;...    SDL_PollEvent answers from this script, one entry per call:
//                          quit | motion:X:Y | motion:X:Y:DX:DY (a motion to (X, Y) by
//                          (DX, DY); without them the deltas are 0) | none (empty queue) |
//                          key (a key-down event of
//                          scancode 0) | keydown:S | keyup:S | keyrepeat:S (scancode S; a
//                          repeat is a key-down marked as one) | button:B | buttonup:B (mouse
//                          button B) | wheel:X:Y | text:T (T typed, at most 31 bytes, no ';');
//                          then SDL's own queue
//   SHIM_DUMP=path         write the pixels of one frame to path, raw
//   SHIM_DUMP_CALL=N       which frame to dump (default 1)
//   SHIM_HASH_LOG=path     append one line per frame to path: the 64-bit FNV-1a hash of its
//                          pixels, in hexadecimal
//                          A frame is what the program shows, whichever road it takes: a
//                          static texture's pixels at each SDL_UpdateTexture of the whole (the
//                          plain form's), a streaming texture's at each SDL_RenderPresent after
//                          it was copied (the options form's, uploaded in rows: the shim keeps
//                          a copy of its pixels), a window surface's at each
//                          SDL_UpdateWindowSurfaceRects (the options form's on the software
//                          renderer, at scale 1 the framebuffer's bytes)
//   SHIM_INSTANT_DELAY=1   SDL_Delay returns at once (still logged)
//   SHIM_QUIT_AFTER=N      once N frames (SDL_RenderPresent and SDL_UpdateWindowSurfaceRects
//                          calls) are presented, every
//                          SDL_PollEvent reports quit, before SHIM_EVENTS and SDL's own queue
//   SHIM_RSS_AT=N,M,...    when SDL_RenderPresent call N (or M, ...) returns, append the line
//                          "present=N rss_kb=K" (resident size, from /proc/self/statm) to
//   SHIM_RSS_LOG=path      this file; SHIM_RSS_AT writes nothing without it
//   SHIM_COUNTER=S:T       SDL_GetPerformanceCounter reads a scripted clock instead of the
//                          real one: S at the first call, T ticks more at each later call,
//                          and every SDL_Delay(ms) moves it on by ms × frequency / 1000 as
//                          well (whether or not SHIM_INSTANT_DELAY skips the wait), so that a
//                          program's time, and what it draws from it, is the same every run
//   SHIM_FREQUENCY=N       SDL_GetPerformanceFrequency answers N ticks a second; the default
//                          is 1000000 with SHIM_COUNTER and SDL's own frequency without it
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fnv1a.h"

namespace {

template <typename F>
F Real(const char* name) {
    void* symbol = dlsym(RTLD_NEXT, name);
    if (!symbol) {
        std::fprintf(stderr, "sdl_shim: no %s in the next library\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(symbol);
}
#define REAL(name) static auto real = Real<decltype(&name)>(#name)

const char* Env(const char* name) { return std::getenv(name); }

void Log(const char* format, ...) {
    static int fd = [] {
        const char* path = Env("SHIM_LOG");
        return path ? open(path, O_WRONLY | O_CREAT | O_APPEND, 0644) : -1;
    }();
    if (fd < 0) return;
    char line[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line, sizeof line - 1, format, args);
    va_end(args);
    if (n < 0) return;
    if (n > static_cast<int>(sizeof line) - 2) n = sizeof line - 2;
    line[n++] = '\n';
    // Unbuffered, so that the log is complete even when the program exits at once.
    if (write(fd, line, static_cast<size_t>(n)) < 0) return;
}

// Handles are named by creation order: "window#1", "texture#1", ...; "null" for null.
std::map<const void*, std::string>& Names() {
    static std::map<const void*, std::string> names;
    return names;
}
std::string Name(const void* handle) {
    if (!handle) return "null";
    auto it = Names().find(handle);
    return it == Names().end() ? "unknown" : it->second;
}
std::string Remember(const void* handle, const char* kind) {
    static std::map<std::string, int> counts;
    if (!handle) return "null";
    return Names()[handle] = std::string(kind) + "#" + std::to_string(++counts[kind]);
}

// The items of a setting separated by `separator`; none when the setting is unset.
std::vector<std::string> Split(const char* setting, char separator) {
    std::vector<std::string> items;
    if (!setting) return items;
    const std::string list = setting;
    for (size_t start = 0; start < list.size();) {
        size_t end = list.find(separator, start);
        if (end == std::string::npos) end = list.size();
        items.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

// True when this call of `function` is one that SHIM_FAIL names; sets SDL's error text then.
bool ShouldFail(const char* function) {
    static std::map<std::string, int> calls;
    static const std::vector<std::string> failures = Split(Env("SHIM_FAIL"), ',');
    const int call = ++calls[function];
    for (const std::string& item : failures) {
        const size_t colon = item.find(':');
        if (colon != std::string::npos && "SDL_" + item.substr(0, colon) == function &&
            std::atoi(item.c_str() + colon + 1) == call) {
            const char* text = Env("SHIM_ERROR");
            SDL_SetError("%s", text ? text : "injected failure");
            Log("%s failed by the shim", function);
            return true;
        }
    }
    return false;
}

// SDL_RenderPresent and SDL_UpdateWindowSurfaceRects calls that have returned so far.
int gFramesPresented = 0;

// The setting as a number; fallback when it is unset.
long Number(const char* name, long fallback) {
    const char* value = Env(name);
    return value ? std::atol(value) : fallback;
}

// Appends the resident size to SHIM_RSS_LOG when SHIM_RSS_AT lists this frame; cheap otherwise.
void LogResidentSize(int frame) {
    static const char* path = Env("SHIM_RSS_LOG");
    static const std::vector<long> frames = [] {
        std::vector<long> numbers;
        for (const std::string& item : Split(Env("SHIM_RSS_AT"), ','))
            numbers.push_back(std::atol(item.c_str()));
        return numbers;
    }();
    if (!path || std::find(frames.begin(), frames.end(), frame) == frames.end()) return;
    long pages = 0, resident = -1;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = -1;
        std::fclose(statm);
    }
    if (FILE* out = std::fopen(path, "a")) {
        std::fprintf(out, "present=%d rss_kb=%ld\n", frame,
                     resident < 0 ? -1 : resident * (sysconf(_SC_PAGESIZE) / 1024));
        std::fclose(out);
    }
}

// A frame shown, h rows of w words pitch bytes apart: hashed to SHIM_HASH_LOG, dumped to
// SHIM_DUMP when it is the frame SHIM_DUMP_CALL names.
void SeeFrame(const void* pixels, int pitch, int w, int h) {
    static int frames = 0;
    ++frames;
    if (!pixels) return;
    const auto* base = static_cast<const unsigned char*>(pixels);
    const size_t row = static_cast<size_t>(w) * 4;
    static const char* hashLog = Env("SHIM_HASH_LOG");
    if (hashLog) {
        uint64_t hash = fnv1a::kEmpty;
        for (int y = 0; y < h; ++y)
            hash = fnv1a::Bytes(hash, base + static_cast<size_t>(y) * pitch, row);
        if (FILE* out = std::fopen(hashLog, "a")) {
            std::fprintf(out, "%016llx\n", static_cast<unsigned long long>(hash));
            std::fclose(out);
        }
    }
    static const char* dump = Env("SHIM_DUMP");
    static const long which = Number("SHIM_DUMP_CALL", 1);
    if (dump && frames == which) {
        if (FILE* out = std::fopen(dump, "wb")) {
            for (int y = 0; y < h; ++y)
                std::fwrite(base + static_cast<size_t>(y) * pitch, row, 1, out);
            std::fclose(out);
        }
    }
}

// The pixels of each streaming texture as uploaded so far, and the one copied last.
struct Shadow {
    int w = 0, h = 0;
    std::vector<Uint32> words;
};
std::map<const SDL_Texture*, Shadow>& Shadows() {
    static std::map<const SDL_Texture*, Shadow> shadows;
    return shadows;
}
const SDL_Texture* gCopied = nullptr;

// The scripted clock of SHIM_COUNTER, when it is set.
struct ScriptedCounter {
    bool on = false;
    Uint64 now = 0;        // the value the next call answers
    Uint64 step = 0;       // ticks added after each call
    Uint64 frequency = 0;  // ticks per second
};

ScriptedCounter& Counter() {
    static ScriptedCounter counter = [] {
        ScriptedCounter c;
        const char* setting = Env("SHIM_COUNTER");
        unsigned long long start = 0, step = 0;
        c.on = setting && std::sscanf(setting, "%llu:%llu", &start, &step) == 2;
        c.now = start;
        c.step = step;
        const char* frequency = Env("SHIM_FREQUENCY");
        c.frequency = frequency ? std::strtoull(frequency, nullptr, 10) : 1000000;
        if (c.frequency == 0) c.frequency = 1;
        return c;
    }();
    return counter;
}

}  // namespace

extern "C" {

int SDL_Init(Uint32 flags) {
    REAL(SDL_Init);
    if (ShouldFail("SDL_Init")) return -1;
    Log("SDL_Init flags=0x%x", flags);
    return real(flags);
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    REAL(SDL_CreateWindow);
    if (ShouldFail("SDL_CreateWindow")) return nullptr;
    SDL_Window* window = real(title, x, y, w, h, flags);
    Log("SDL_CreateWindow \"%s\" x=0x%x y=0x%x w=%d h=%d flags=0x%x -> %s", title, x, y, w, h,
        flags, Remember(window, "window").c_str());
    return window;
}

void SDL_DestroyWindow(SDL_Window* window) {
    REAL(SDL_DestroyWindow);
    Log("SDL_DestroyWindow %s", Name(window).c_str());
    real(window);
}

SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
    REAL(SDL_CreateRenderer);
    if (ShouldFail("SDL_CreateRenderer")) return nullptr;
    SDL_Renderer* renderer = real(window, index, flags);
    Log("SDL_CreateRenderer %s index=%d flags=0x%x -> %s", Name(window).c_str(), index, flags,
        Remember(renderer, "renderer").c_str());
    return renderer;
}

void SDL_DestroyRenderer(SDL_Renderer* renderer) {
    REAL(SDL_DestroyRenderer);
    Log("SDL_DestroyRenderer %s", Name(renderer).c_str());
    real(renderer);
}

void SDL_Quit(void) {
    REAL(SDL_Quit);
    Log("SDL_Quit");
    real();
}

void SDL_Delay(Uint32 ms) {
    REAL(SDL_Delay);
    Log("SDL_Delay %u", ms);
    ScriptedCounter& counter = Counter();
    if (counter.on) counter.now += Uint64{ms} * counter.frequency / 1000;
    const char* instant = Env("SHIM_INSTANT_DELAY");
    if (!(instant && *instant == '1')) real(ms);
}

int SDL_PollEvent(SDL_Event* event) {
    REAL(SDL_PollEvent);
    static const std::vector<std::string> script = Split(Env("SHIM_EVENTS"), ';');
    static size_t next = 0;
    static const long quitAfter = Number("SHIM_QUIT_AFTER", 0);
    if (quitAfter > 0 && gFramesPresented >= quitAfter) {
        std::memset(event, 0, sizeof *event);
        event->type = SDL_QUIT;
        Log("SDL_PollEvent -> quit");
        return 1;
    }
    if (next < script.size()) {
        const std::string& item = script[next++];
        if (item == "none") {
            Log("SDL_PollEvent -> none");
            return 0;
        }
        std::memset(event, 0, sizeof *event);
        const auto starts = [&item](const char* prefix) { return item.rfind(prefix, 0) == 0; };
        int a = 0, b = 0;
        if (item == "quit") {
            event->type = SDL_QUIT;
        } else if (starts("motion:")) {
            event->type = SDL_MOUSEMOTION;
            std::sscanf(item.c_str(), "motion:%d:%d:%d:%d", &event->motion.x, &event->motion.y,
                        &event->motion.xrel, &event->motion.yrel);
        } else if (starts("keydown:") || starts("keyup:") || starts("keyrepeat:")) {
            event->type = starts("keyup:") ? SDL_KEYUP : SDL_KEYDOWN;
            event->key.state = starts("keyup:") ? SDL_RELEASED : SDL_PRESSED;
            event->key.repeat = starts("keyrepeat:");
            std::sscanf(item.c_str() + item.find(':') + 1, "%d", &a);
            event->key.keysym.scancode = static_cast<SDL_Scancode>(a);
        } else if (starts("button:") || starts("buttonup:")) {
            event->type = starts("buttonup:") ? SDL_MOUSEBUTTONUP : SDL_MOUSEBUTTONDOWN;
            event->button.state = starts("buttonup:") ? SDL_RELEASED : SDL_PRESSED;
            std::sscanf(item.c_str() + item.find(':') + 1, "%d", &a);
            event->button.button = static_cast<Uint8>(a);
        } else if (starts("wheel:")) {
            event->type = SDL_MOUSEWHEEL;
            std::sscanf(item.c_str(), "wheel:%d:%d", &a, &b);
            event->wheel.x = a;
            event->wheel.y = b;
        } else if (starts("text:")) {
            event->type = SDL_TEXTINPUT;
            std::snprintf(event->text.text, sizeof event->text.text, "%s", item.c_str() + 5);
        } else {
            event->type = SDL_KEYDOWN;
        }
        Log("SDL_PollEvent -> %s", item.c_str());
        return 1;
    }
    const int result = real(event);
    if (result)
        Log("SDL_PollEvent -> type=0x%x", event->type);
    else
        Log("SDL_PollEvent -> none");
    return result;
}

int SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    REAL(SDL_SetRenderDrawColor);
    if (ShouldFail("SDL_SetRenderDrawColor")) return -1;
    Log("SDL_SetRenderDrawColor %s r=%u g=%u b=%u a=%u", Name(renderer).c_str(), r, g, b, a);
    return real(renderer, r, g, b, a);
}

int SDL_RenderClear(SDL_Renderer* renderer) {
    REAL(SDL_RenderClear);
    if (ShouldFail("SDL_RenderClear")) return -1;
    Log("SDL_RenderClear %s", Name(renderer).c_str());
    return real(renderer);
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    REAL(SDL_RenderPresent);
    Log("SDL_RenderPresent %s", Name(renderer).c_str());
    const auto shadow = Shadows().find(gCopied);
    if (shadow != Shadows().end())
        SeeFrame(shadow->second.words.data(), shadow->second.w * 4, shadow->second.w,
                 shadow->second.h);
    gCopied = nullptr;
    real(renderer);
    LogResidentSize(++gFramesPresented);
}

SDL_Texture* SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h) {
    REAL(SDL_CreateTexture);
    if (ShouldFail("SDL_CreateTexture")) return nullptr;
    SDL_Texture* texture = real(renderer, format, access, w, h);
    Log("SDL_CreateTexture %s format=0x%x access=%d w=%d h=%d -> %s", Name(renderer).c_str(),
        format, access, w, h, Remember(texture, "texture").c_str());
    if (texture && access == SDL_TEXTUREACCESS_STREAMING)
        Shadows()[texture] = {w, h, std::vector<Uint32>(static_cast<size_t>(w) * h)};
    return texture;
}

int SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
    REAL(SDL_UpdateTexture);
    if (ShouldFail("SDL_UpdateTexture")) return -1;
    Log("SDL_UpdateTexture %s rect=%s pitch=%d", Name(texture).c_str(), rect ? "set" : "null",
        pitch);
    const auto shadow = Shadows().find(texture);
    if (shadow != Shadows().end() && pixels) {
        Shadow& t = shadow->second;
        const SDL_Rect all{0, 0, t.w, t.h};
        const SDL_Rect r = rect ? *rect : all;
        for (int y = 0; y < r.h; ++y)
            std::memcpy(&t.words[static_cast<size_t>(r.y + y) * t.w + r.x],
                        static_cast<const unsigned char*>(pixels) + static_cast<size_t>(y) * pitch,
                        static_cast<size_t>(r.w) * 4);
    } else if (!rect) {
        int w = 0, h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        SeeFrame(pixels, pitch, w, h);
    }
    return real(texture, rect, pixels, pitch);
}

void SDL_DestroyTexture(SDL_Texture* texture) {
    REAL(SDL_DestroyTexture);
    Log("SDL_DestroyTexture %s", Name(texture).c_str());
    Shadows().erase(texture);
    real(texture);
}

int SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* srcrect,
                   const SDL_Rect* dstrect) {
    REAL(SDL_RenderCopy);
    if (ShouldFail("SDL_RenderCopy")) return -1;
    Log("SDL_RenderCopy %s %s src=%s dst=%s", Name(renderer).c_str(), Name(texture).c_str(),
        srcrect ? "set" : "null", dstrect ? "set" : "null");
    gCopied = texture;
    return real(renderer, texture, srcrect, dstrect);
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int numrects) {
    REAL(SDL_UpdateWindowSurfaceRects);
    Log("SDL_UpdateWindowSurfaceRects %s rects=%d", Name(window).c_str(), numrects);
    if (const SDL_Surface* surface = SDL_GetWindowSurface(window))
        SeeFrame(surface->pixels, surface->pitch, surface->w, surface->h);
    const int result = real(window, rects, numrects);
    LogResidentSize(++gFramesPresented);
    return result;
}

Uint64 SDL_GetPerformanceCounter(void) {
    REAL(SDL_GetPerformanceCounter);
    ScriptedCounter& counter = Counter();
    if (!counter.on) return real();
    const Uint64 now = counter.now;
    counter.now += counter.step;
    return now;
}

Uint64 SDL_GetPerformanceFrequency(void) {
    REAL(SDL_GetPerformanceFrequency);
    const ScriptedCounter& counter = Counter();
    if (counter.on || Env("SHIM_FREQUENCY")) return counter.frequency;
    return real();
}

}  // extern "C"
