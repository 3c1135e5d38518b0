/*
 * Puts one class, CSDL, between the program and SDL, SDL_image, SDL_ttf and SDL_mixer; most
 * methods hand their arguments straight on. Failures take one of two paths: some methods end the
 * process through Error, so their callers need no check, while others return the library's own
 * result for the caller to test. Init adds a check of the video driver SDL chose, and creating or
 * destroying a window also informs the X11 window watch, in a fixed order. SDL's error text is
 * shared state: SetError and the failing calls write it, Error and GetError read it.
 */
#include <kestrova/platform/sdl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/x11_window_watch.h"

CSDL gSDL;

namespace {

constexpr const char kOffscreen[] = "offscreen";

// True when the comma-separated driver list (SDL_VIDEODRIVER's form) names `driver`, in any
// case, as SDL itself compares the names.
bool ListNames(const char* list, const char* driver) {
    // An item must match whole. For "x11,offscreen" and the driver "offscreen", the first item has
    // length 3, not 9, and is skipped; the second matches. Without the length test "offscreen2"
    // would match too, since only the first 9 characters are compared. A null list, which GetHint
    // gives for an unset hint, names nothing.
    const size_t length = std::strlen(driver);
    for (const char* item = list; item && *item;) {
        const char* end = std::strchr(item, ',');
        const size_t itemLength = end ? static_cast<size_t>(end - item) : std::strlen(item);
        if (itemLength == length && SDL_strncasecmp(item, driver, length) == 0) return true;
        // Null ends the loop after the last item; after a trailing comma item points at the
        // terminator instead, which the loop condition also stops at.
        item = end ? end + 1 : nullptr;
    }
    return false;
}

// The displays the environment named and SDL could not open, for the "no display found" line:
// ": cannot open the X display :99", "… nor the Wayland display wayland-0"; empty when it named
// none. Read for the message alone: which driver runs is SDL's choice.
std::string DisplaysTried() {
    const char* x = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as not set.
    const bool hasX = x && *x, hasWayland = wayland && *wayland;
    std::string tried;
    if (hasX) tried = std::string(": cannot open the X display ") + x;
    if (hasWayland)
        tried += std::string(hasX ? " nor" : ": cannot open") + " the Wayland display " + wayland;
    return tried;
}

}  // namespace

// Never returns, and callers rely on it: they go on to use the window, renderer or texture without
// another test. The message goes to standard output and the exit status is 1. std::exit does not
// unwind the stack, so destructors of the callers' local objects do not run.
void CSDL::Error(const char* where) {
    const char* reason = SDL_GetError();
    std::printf("Error in %s : %s\n", where, reason ? reason : "");
    std::exit(1);
}

void CSDL::Init(Uint32 flags) {
    if (SDL_Init(flags) != 0) Error("CSDL::Init");
    // Without the video flag this call has chosen no video driver, so there is nothing to check.
    if (!(flags & SDL_INIT_VIDEO)) return;
    // SDL 2.26 falls back to its offscreen driver when it finds no display: the program would
    // run with a window nobody can see. That driver is kept for those who ask for it by name.
    const char* driver = GetCurrentVideoDriver();
    // SDL_GetHint also reads the environment variable of that name, so a choice made either way
    // counts. "wayland,offscreen" lets the offscreen driver through; an unset hint or "x11" does
    // not.
    if (driver && SDL_strcasecmp(driver, kOffscreen) == 0 &&
        !ListNames(GetHint(SDL_HINT_VIDEODRIVER), kOffscreen)) {
        // Stored as SDL's error because Error prints SDL_GetError. The temporary string from
        // DisplaysTried lives until the call ends, long enough for SDL to format it.
        SDL_SetError(
            "no display found%s (SDL could open only its offscreen driver, whose windows "
            "nobody sees): run under X11 or Wayland (DISPLAY or WAYLAND_DISPLAY), or name a "
            "headless driver with SDL_VIDEODRIVER=offscreen or SDL_VIDEODRIVER=dummy",
            DisplaysTried().c_str());
        Error("CSDL::Init");
    }
}

SDL_Window* CSDL::CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    SDL_Window* window = SDL_CreateWindow(title, x, y, w, h, flags);
    if (!window) Error("CSDL::CreateWindow");
    // Reached only with a window that exists, since Error does not return.
    WatchXWindow(window);
    return window;
}

// The order matters: the watch must let go of the window while the pointer is still valid, before
// SDL frees it. SettleXWindow takes no window and runs once it is gone.
void CSDL::DestroyWindow(SDL_Window* window) {
    ForgetXWindow(window);
    SDL_DestroyWindow(window);
    SettleXWindow();
}

// A failure ends the program, so a caller cannot try again with other flags.
SDL_Renderer* CSDL::CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, index, flags);
    if (!renderer) Error("CSDL::CreateRenderer");
    return renderer;
}

void CSDL::DestroyRenderer(SDL_Renderer* renderer) { SDL_DestroyRenderer(renderer); }

void CSDL::Quit() { SDL_Quit(); }

void CSDL::Delay(Uint32 ms) { SDL_Delay(ms); }

int CSDL::PollEvent(SDL_Event* event) { return SDL_PollEvent(event); }

void CSDL::SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    if (SDL_SetRenderDrawColor(renderer, r, g, b, a) != 0) Error("CSDL::SetRenderDrawColor");
}

void CSDL::RenderClear(SDL_Renderer* renderer) {
    if (SDL_RenderClear(renderer) != 0) Error("CSDL::RenderClear");
}

// SDL 2 returns nothing here, so there is no failure to pass to Error.
void CSDL::RenderPresent(SDL_Renderer* renderer) { SDL_RenderPresent(renderer); }

SDL_Texture* CSDL::CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, format, access, w, h);
    if (!texture) Error("CSDL::CreateTexture");
    return texture;
}

void CSDL::UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels,
                         int pitch) {
    if (SDL_UpdateTexture(texture, rect, pixels, pitch) != 0) Error("CSDL::UpdateTexture");
}

void CSDL::DestroyTexture(SDL_Texture* texture) { SDL_DestroyTexture(texture); }

void CSDL::RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* srcrect,
                      const SDL_Rect* dstrect) {
    if (SDL_RenderCopy(renderer, texture, srcrect, dstrect) != 0) Error("CSDL::RenderCopy");
}

Uint64 CSDL::GetPerformanceCounter() { return SDL_GetPerformanceCounter(); }

// Counts per second: a difference of 5,000,000 at a frequency of 10,000,000 is half a second.
Uint64 CSDL::GetPerformanceFrequency() { return SDL_GetPerformanceFrequency(); }

// The "%s" keeps a percent sign in text from being read as a format.
void CSDL::SetError(const char* text) { SDL_SetError("%s", text); }

// SDL does not clear the text on success, so it means something only right after a failed call.
// The pointer is to SDL's own buffer, which a later error overwrites.
const char* CSDL::GetError() { return SDL_GetError(); }

const char* CSDL::GetHint(const char* name) { return SDL_GetHint(name); }

const char* CSDL::GetCurrentVideoDriver() { return SDL_GetCurrentVideoDriver(); }

// An environment variable of the same name wins over value, and that refusal is not reported, as
// SDL's result is dropped.
void CSDL::SetHint(const char* name, const char* value) { SDL_SetHint(name, value); }

int CSDL::GetRendererInfo(SDL_Renderer* renderer, SDL_RendererInfo* info) {
    return SDL_GetRendererInfo(renderer, info);
}

Uint32 CSDL::GetWindowPixelFormat(SDL_Window* window) { return SDL_GetWindowPixelFormat(window); }

Uint32 CSDL::GetWindowID(SDL_Window* window) { return SDL_GetWindowID(window); }

SDL_Surface* CSDL::GetWindowSurface(SDL_Window* window) { return SDL_GetWindowSurface(window); }

int CSDL::UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int numrects) {
    return SDL_UpdateWindowSurfaceRects(window, rects, numrects);
}

void CSDL::AddEventWatch(SDL_EventFilter filter, void* userdata) {
    SDL_AddEventWatch(filter, userdata);
}

// Removes a watch only when both filter and userdata equal those given to AddEventWatch.
void CSDL::DelEventWatch(SDL_EventFilter filter, void* userdata) {
    SDL_DelEventWatch(filter, userdata);
}

void CSDL::RenderSetLogicalSize(SDL_Renderer* renderer, int w, int h) {
    if (SDL_RenderSetLogicalSize(renderer, w, h) != 0) Error("CSDL::RenderSetLogicalSize");
}

void CSDL::RenderSetIntegerScale(SDL_Renderer* renderer, SDL_bool enable) {
    if (SDL_RenderSetIntegerScale(renderer, enable) != 0) Error("CSDL::RenderSetIntegerScale");
}

// Returns the result instead of ending the program, so a caller can carry on when the renderer
// refuses vsync.
int CSDL::RenderSetVSync(SDL_Renderer* renderer, int vsync) {
    return SDL_RenderSetVSync(renderer, vsync);
}

void CSDL::RenderWindowToLogical(SDL_Renderer* renderer, int windowX, int windowY, float* logicalX,
                                 float* logicalY) {
    SDL_RenderWindowToLogical(renderer, windowX, windowY, logicalX, logicalY);
}

int CSDL::SetTextureScaleMode(SDL_Texture* texture, SDL_ScaleMode scaleMode) {
    return SDL_SetTextureScaleMode(texture, scaleMode);
}

int CSDL::SetWindowFullscreen(SDL_Window* window, Uint32 flags) {
    return SDL_SetWindowFullscreen(window, flags);
}

void CSDL::SetWindowTitle(SDL_Window* window, const char* title) {
    SDL_SetWindowTitle(window, title);
}

// The memory is not copied and must outlive the stream.
SDL_RWops* CSDL::RWFromConstMem(const void* memory, int size) {
    return SDL_RWFromConstMem(memory, size);
}

Sint64 CSDL::RWsize(SDL_RWops* stream) { return SDL_RWsize(stream); }

// Gives the new offset from the start, or a negative number on failure; the QOI readers compare it
// with the offset they asked for.
Sint64 CSDL::RWseek(SDL_RWops* stream, Sint64 offset, int whence) {
    return SDL_RWseek(stream, offset, whence);
}

// Counts whole objects of size bytes, so a size of 1 gives the bytes read. Zero can mean the end
// or an error.
size_t CSDL::RWread(SDL_RWops* stream, void* memory, size_t size, size_t count) {
    return SDL_RWread(stream, memory, size, count);
}

// The surface borrows pixels: they must outlive it, and FreeSurface does not free them.
SDL_Surface* CSDL::CreateRGBSurfaceWithFormatFrom(void* pixels, int w, int h, int depth, int pitch,
                                                  Uint32 format) {
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, depth, pitch, format);
}

void CSDL::FreeSurface(SDL_Surface* surface) { SDL_FreeSurface(surface); }

int CSDL::SaveBMP_RW(SDL_Surface* surface, SDL_RWops* dst, int freedst) {
    return SDL_SaveBMP_RW(surface, dst, freedst);
}

int CSDL::SavePNG_RW(SDL_Surface* surface, SDL_RWops* dst, int freedst) {
    return IMG_SavePNG_RW(surface, dst, freedst);
}

SDL_RWops* CSDL::AllocRW() { return SDL_AllocRW(); }

// Frees the structure alone without calling its close function; it pairs with AllocRW, while a
// stream from RWFromFile needs RWclose.
void CSDL::FreeRW(SDL_RWops* area) { SDL_FreeRW(area); }

SDL_RWops* CSDL::RWFromFile(const char* file, const char* mode) {
    return SDL_RWFromFile(file, mode);
}

size_t CSDL::RWwrite(SDL_RWops* context, const void* ptr, size_t size, size_t num) {
    return SDL_RWwrite(context, ptr, size, num);
}

int CSDL::RWclose(SDL_RWops* context) { return SDL_RWclose(context); }

void CSDL::StartTextInput() { SDL_StartTextInput(); }

void CSDL::StopTextInput() { SDL_StopTextInput(); }

SDL_bool CSDL::IsTextInputActive() { return SDL_IsTextInputActive(); }

int CSDL::ShowCursor(int toggle) { return SDL_ShowCursor(toggle); }

int CSDL::SetRelativeMouseMode(SDL_bool enabled) { return SDL_SetRelativeMouseMode(enabled); }

SDL_bool CSDL::GetRelativeMouseMode() { return SDL_GetRelativeMouseMode(); }

int CSDL::TTFInit() { return TTF_Init(); }

void CSDL::TTFQuit() { TTF_Quit(); }

TTF_Font* CSDL::TTFOpenFont(const char* file, int ptsize) { return TTF_OpenFont(file, ptsize); }

void CSDL::TTFCloseFont(TTF_Font* font) { TTF_CloseFont(font); }

int CSDL::TTFFontHeight(const TTF_Font* font) { return TTF_FontHeight(font); }

int CSDL::TTFFontAscent(const TTF_Font* font) { return TTF_FontAscent(font); }

bool CSDL::TTFGlyphIsProvided32(TTF_Font* font, Uint32 ch) {
    return TTF_GlyphIsProvided32(font, ch) != 0;
}

int CSDL::TTFGlyphMetrics32(TTF_Font* font, Uint32 ch, int* minx, int* maxx, int* miny, int* maxy,
                            int* advance) {
    return TTF_GlyphMetrics32(font, ch, minx, maxx, miny, maxy, advance);
}

// All three numbers are tested because a version such as 0.9.1 has a major of 0; only 0.0.0 means
// no HarfBuzz.
bool CSDL::TTFShapesWithHarfBuzz() {
    int major = 0, minor = 0, patch = 0;
    TTF_GetHarfBuzzVersion(&major, &minor, &patch);
    return major != 0 || minor != 0 || patch != 0;
}

int CSDL::TTFSizeUTF8(TTF_Font* font, const char* text, int* w, int* h) {
    return TTF_SizeUTF8(font, text, w, h);
}

SDL_Surface* CSDL::TTFRenderUTF8Blended(TTF_Font* font, const char* text, SDL_Color fg) {
    return TTF_RenderUTF8_Blended(font, text, fg);
}

SDL_Surface* CSDL::TTFRenderGlyph32Blended(TTF_Font* font, Uint32 ch, SDL_Color fg) {
    return TTF_RenderGlyph32_Blended(font, ch, fg);
}

// SDL allocates the path, so it is copied and then released with SDL_free. When SDL cannot tell
// the folder, the result is empty.
std::string CSDL::GetBasePath() {
    char* path = SDL_GetBasePath();
    std::string folder = path ? path : "";
    SDL_free(path);
    return folder;
}

// Unlike Init, returns a failure to the caller and does not look at which video driver was chosen.
int CSDL::InitSubSystem(Uint32 flags) { return SDL_InitSubSystem(flags); }

void CSDL::QuitSubSystem(Uint32 flags) { SDL_QuitSubSystem(flags); }

SDL_GameController* CSDL::GameControllerOpen(int joystickIndex) {
    return SDL_GameControllerOpen(joystickIndex);
}

void CSDL::GameControllerClose(SDL_GameController* controller) {
    SDL_GameControllerClose(controller);
}

// The instance ID is what controller events carry after the device is added; it is not the
// joystickIndex given to GameControllerOpen.
SDL_JoystickID CSDL::GameControllerInstanceID(SDL_GameController* controller) {
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
}

void CSDL::free(void* memory) { SDL_free(memory); }

const char* CSDL::GetCurrentAudioDriver() { return SDL_GetCurrentAudioDriver(); }

// Gives a mask of the formats ready, not 0 for success, so compare it with flags.
int CSDL::MixInit(int flags) { return Mix_Init(flags); }

void CSDL::MixQuit() { Mix_Quit(); }

// Null picks the default device, and the last 0 allows no change of format: the mixer converts if
// the device differs.
int CSDL::MixOpenAudio(int frequency, Uint16 format, int channels, int chunkSamples) {
    return Mix_OpenAudioDevice(frequency, format, channels, chunkSamples, nullptr, 0);
}

void CSDL::MixCloseAudio() { Mix_CloseAudio(); }

int CSDL::MixQuerySpec(int* frequency, Uint16* format, int* channels) {
    return Mix_QuerySpec(frequency, format, channels);
}

int CSDL::MixAllocateChannels(int numchans) { return Mix_AllocateChannels(numchans); }

Mix_Chunk* CSDL::MixLoadWAV_RW(SDL_RWops* src, int freesrc) { return Mix_LoadWAV_RW(src, freesrc); }

void CSDL::MixFreeChunk(Mix_Chunk* chunk) { Mix_FreeChunk(chunk); }

// Music may be read from src while it plays, so with freesrc 0 the stream must outlive the music.
Mix_Music* CSDL::MixLoadMUS_RW(SDL_RWops* src, int freesrc) { return Mix_LoadMUS_RW(src, freesrc); }

void CSDL::MixFreeMusic(Mix_Music* music) { Mix_FreeMusic(music); }

int CSDL::MixPlayChannel(int channel, Mix_Chunk* chunk, int loops) {
    return Mix_PlayChannel(channel, chunk, loops);
}

int CSDL::MixFadeInChannel(int channel, Mix_Chunk* chunk, int loops, int fadeMs) {
    return Mix_FadeInChannel(channel, chunk, loops, fadeMs);
}

int CSDL::MixVolume(int channel, int volume) { return Mix_Volume(channel, volume); }

int CSDL::MixMasterVolume(int volume) { return Mix_MasterVolume(volume); }

// Zero means failure here, the reverse of most SDL calls.
int CSDL::MixSetPanning(int channel, Uint8 left, Uint8 right) {
    return Mix_SetPanning(channel, left, right);
}

int CSDL::MixHaltChannel(int channel) { return Mix_HaltChannel(channel); }

int CSDL::MixFadeOutChannel(int channel, int ms) { return Mix_FadeOutChannel(channel, ms); }

int CSDL::MixPlaying(int channel) { return Mix_Playing(channel); }

// The chunk may be one that has finished or has since been freed, so the pointer alone does not
// prove it usable.
Mix_Chunk* CSDL::MixGetChunk(int channel) { return Mix_GetChunk(channel); }

int CSDL::MixFadeInMusic(Mix_Music* music, int loops, int fadeMs) {
    return Mix_FadeInMusic(music, loops, fadeMs);
}

int CSDL::MixFadeOutMusic(int ms) { return Mix_FadeOutMusic(ms); }

int CSDL::MixVolumeMusic(int volume) { return Mix_VolumeMusic(volume); }

void CSDL::MixPauseMusic() { Mix_PauseMusic(); }

void CSDL::MixResumeMusic() { Mix_ResumeMusic(); }

int CSDL::MixHaltMusic() { return Mix_HaltMusic(); }

// Paused music still counts as playing; MixPausedMusic tells the two apart.
int CSDL::MixPlayingMusic() { return Mix_PlayingMusic(); }

int CSDL::MixPausedMusic() { return Mix_PausedMusic(); }
