#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <string>

// The one door to SDL. Every SDL call the toolkit makes goes through gSDL.
//
// A *checked* call returns only on success: on failure it prints exactly one line,
// "Error in CSDL::<Name> : <SDL's error text>\n", on standard output and ends the process
// with exit status 1 at once, releasing nothing. Unchecked calls hand SDL's result back as is.
class CSDL {
public:
    // Prints "Error in <where> : <SDL_GetError()>\n" on standard output and exits with status 1.
    // SDL's text is printed as data, never as a format.
    [[noreturn]] void Error(const char* where);

    // Checked: SDL_Init(flags) must return 0. With SDL_INIT_VIDEO in flags it also fails when
    // SDL found no display and fell back to its offscreen driver without being asked for it
    // (SDL's SDL_VIDEODRIVER setting does not name "offscreen"): a window there would show
    // nothing to anyone. The line then says to run under a window system or to name a
    // headless driver.
    void Init(Uint32 flags);
    // Checked: never returns null.
    SDL_Window* CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags);
    // Unchecked.
    void DestroyWindow(SDL_Window* window);
    // Checked: never returns null.
    SDL_Renderer* CreateRenderer(SDL_Window* window, int index, Uint32 flags);
    // Unchecked.
    void DestroyRenderer(SDL_Renderer* renderer);
    // Unchecked: shuts the whole of SDL down.
    void Quit();
    // Unchecked: pauses the calling thread for at least ms milliseconds.
    void Delay(Uint32 ms);
    // Unchecked: 1 when an event was copied into *event, 0 when the queue was empty
    // (then *event is left as SDL leaves it).
    int PollEvent(SDL_Event* event);
    // Checked. The channels are bytes: only their low eight bits reach SDL.
    void SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a);
    // Checked.
    void RenderClear(SDL_Renderer* renderer);
    // Unchecked.
    void RenderPresent(SDL_Renderer* renderer);
    // Checked: never returns null.
    SDL_Texture* CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h);
    // Checked. rect null means the whole texture; pitch is in bytes.
    void UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch);
    // Unchecked.
    void DestroyTexture(SDL_Texture* texture);
    // Checked. A null rectangle means the whole texture or the whole target.
    void RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* srcrect,
                    const SDL_Rect* dstrect);
    // Unchecked: the high-resolution counter, in ticks.
    Uint64 GetPerformanceCounter();
    // Unchecked: ticks per second of GetPerformanceCounter.
    Uint64 GetPerformanceFrequency();

    // Unchecked: makes text SDL's error text, as it stands (it is data, never a format).
    void SetError(const char* text);
    // Unchecked: SDL's error text; never null.
    const char* GetError();
    // Unchecked: the value of SDL's setting `name` (set by a program, or SDL's environment
    // variable of that name); null when it is not set.
    const char* GetHint(const char* name);
    // Unchecked: the name of the video driver SDL_Init picked; null before it.
    const char* GetCurrentVideoDriver();
    // Unchecked: sets SDL's setting `name` to value, as a program's own (SDL_HINT_NORMAL).
    void SetHint(const char* name, const char* value);
    // Unchecked: 0 when *info now describes the renderer (its name: "software" for SDL's own).
    int GetRendererInfo(SDL_Renderer* renderer, SDL_RendererInfo* info);
    // Unchecked: the window's pixel format (SDL_PIXELFORMAT_UNKNOWN on failure) and id.
    Uint32 GetWindowPixelFormat(SDL_Window* window);
    Uint32 GetWindowID(SDL_Window* window);
    // Unchecked: the window's own pixels, made again after a resize; null on failure. Its
    // pointer and size may change whenever the window's size does.
    SDL_Surface* GetWindowSurface(SDL_Window* window);
    // Unchecked: 0 when the rectangles of the window's surface were sent to the display.
    int UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int numrects);
    // Unchecked: filter is called with every event as it is queued, until DelEventWatch, after
    // the watches added before it (a renderer adds one as it is made, which converts pointer
    // positions to its logical size); what it answers is ignored.
    void AddEventWatch(SDL_EventFilter filter, void* userdata);
    void DelEventWatch(SDL_EventFilter filter, void* userdata);
    // Checked: the renderer works in a w × h coordinate system, scaled to the output.
    void RenderSetLogicalSize(SDL_Renderer* renderer, int w, int h);
    // Checked: the logical size is scaled by whole numbers only.
    void RenderSetIntegerScale(SDL_Renderer* renderer, SDL_bool enable);
    // Unchecked: 0 when presenting now waits (vsync 1) or no longer waits (0) for the display.
    int RenderSetVSync(SDL_Renderer* renderer, int vsync);
    // Unchecked: maps a window point to the renderer's logical coordinates, display density,
    // logical size and letterbox included.
    void RenderWindowToLogical(SDL_Renderer* renderer, int windowX, int windowY, float* logicalX,
                               float* logicalY);
    // Unchecked: 0 when the texture is now drawn scaled with that filter.
    int SetTextureScaleMode(SDL_Texture* texture, SDL_ScaleMode scaleMode);
    // Unchecked: 0 when the window is now in that mode (SDL_WINDOW_FULLSCREEN_DESKTOP or 0).
    int SetWindowFullscreen(SDL_Window* window, Uint32 flags);
    // Unchecked.
    void SetWindowTitle(SDL_Window* window, const char* title);
    // Unchecked: a surface over the caller's pixels (not copied, not freed with it); null on
    // failure, with SDL's error text set.
    SDL_Surface* CreateRGBSurfaceWithFormatFrom(void* pixels, int w, int h, int depth, int pitch,
                                                Uint32 format);
    // Unchecked.
    void FreeSurface(SDL_Surface* surface);
    // Unchecked: 0 when the surface was written to dst as a BMP file.
    int SaveBMP_RW(SDL_Surface* surface, SDL_RWops* dst, int freedst);
    // Unchecked (SDL_image's IMG_SavePNG_RW): 0 when the surface was written to dst as a PNG.
    int SavePNG_RW(SDL_Surface* surface, SDL_RWops* dst, int freedst);
    // Unchecked: an empty stream structure for the caller to fill in; null on failure.
    SDL_RWops* AllocRW();
    // Unchecked: frees a structure from AllocRW (not what it points to).
    void FreeRW(SDL_RWops* area);
    // Unchecked: the file opened with the C library's fopen mode; null on failure.
    SDL_RWops* RWFromFile(const char* file, const char* mode);
    // Unchecked: the number of whole objects written.
    size_t RWwrite(SDL_RWops* context, const void* ptr, size_t size, size_t num);
    // Unchecked: closes and frees the stream; 0 when everything written reached the file.
    int RWclose(SDL_RWops* context);
    // Unchecked: SDL sends text input events from now on.
    void StartTextInput();
    // Unchecked: SDL sends no more text input events.
    void StopTextInput();
    // Unchecked: whether text input events are being sent.
    SDL_bool IsTextInputActive();
    // Unchecked: 1 shows the cursor, 0 hides it, SDL_QUERY (−1) changes nothing; answers 1 when
    // it was shown before the call, 0 when it was hidden, a negative number on failure.
    int ShowCursor(int toggle);
    // Unchecked: 0 when relative mouse mode is now on (the cursor hidden, the pointer held in the
    // window, motion reported as deltas) or off; −1 when the video driver cannot, with SDL's
    // error text set.
    int SetRelativeMouseMode(SDL_bool enabled);
    // Unchecked: whether relative mouse mode is on.
    SDL_bool GetRelativeMouseMode();

    // SDL_ttf. Its calls keep the library's name, TTF, before theirs (TTFInit is TTF_Init, apart
    // from SDL_Init). All unchecked: a font that fails to load or to render is a failure an
    // application outlives, and the caller reports it.
    // 0 on success; counts its calls: SDL_ttf shuts down at the TTFQuit that pairs the first.
    int TTFInit();
    void TTFQuit();
    // Null on failure.
    TTF_Font* TTFOpenFont(const char* file, int ptsize);
    void TTFCloseFont(TTF_Font* font);
    int TTFFontHeight(const TTF_Font* font);
    // The distance from the top of a line to its baseline, in pixels.
    int TTFFontAscent(const TTF_Font* font);
    // Whether the font has a glyph of its own for ch (not the missing-glyph box).
    bool TTFGlyphIsProvided32(TTF_Font* font, Uint32 ch);
    // 0 on success, with ch's box about its origin on the baseline (y up) and its advance.
    int TTFGlyphMetrics32(TTF_Font* font, Uint32 ch, int* minx, int* maxx, int* miny, int* maxy,
                          int* advance);
    // Whether SDL_ttf lays lines out with HarfBuzz (its version not 0.0.0) rather than by
    // FreeType's kerning alone.
    bool TTFShapesWithHarfBuzz();
    // 0 on success, with the size of text rendered in one line.
    int TTFSizeUTF8(TTF_Font* font, const char* text, int* w, int* h);
    // An ARGB8888 surface of the text in fg, its alpha the glyphs' coverage × fg.a / 255;
    // null on failure (an empty text included).
    SDL_Surface* TTFRenderUTF8Blended(TTF_Font* font, const char* text, SDL_Color fg);
    // The one-glyph line of ch, as TTFRenderUTF8Blended draws it; null on failure (a glyph with
    // nothing to draw and no advance included).
    SDL_Surface* TTFRenderGlyph32Blended(TTF_Font* font, Uint32 ch, SDL_Color fg);

    // SDL_mixer. Its calls keep the library's name, Mix, before theirs (MixOpenAudio is
    // Mix_OpenAudioDevice). All unchecked: a machine without sound, or a sound file that cannot
    // be read, is a failure an application outlives, and the caller reports it.
    // Unchecked: the name of the audio driver SDL's audio runs on; null when it is not running.
    const char* GetCurrentAudioDriver();
    // The decoders in flags (MIX_INIT_OGG ...) that are now ready; counts its calls, as Mix_Init
    // does: SDL_mixer unloads them at the MixQuit that pairs the first.
    int MixInit(int flags);
    void MixQuit();
    // 0 when the device is open at exactly frequency, format and channels (SDL converts for the
    // device when it differs; no change is allowed), chunkSamples sample frames a mix.
    int MixOpenAudio(int frequency, Uint16 format, int channels, int chunkSamples);
    void MixCloseAudio();
    // 1 with the mixer's format when it is open, 0 when not.
    int MixQuerySpec(int* frequency, Uint16* format, int* channels);
    // The number of mixing channels from now on (numchans ≥ 0), or how many there are (−1).
    int MixAllocateChannels(int numchans);
    // A sound decoded whole into the mixer's format from the stream (closed with freesrc 1,
    // except a stream no decoder takes: SDL_mixer 2.6 leaves that open, so CSound passes 0 and
    // closes it); null on failure.
    Mix_Chunk* MixLoadWAV_RW(SDL_RWops* src, int freesrc);
    // Halts every channel that plays the chunk, then frees it.
    void MixFreeChunk(Mix_Chunk* chunk);
    // Music decoded from the stream while it plays (closed with freesrc 1 when the music is
    // freed); null on failure.
    Mix_Music* MixLoadMUS_RW(SDL_RWops* src, int freesrc);
    // Frees the music (halting it first when it plays: see CMusic::Destroy).
    void MixFreeMusic(Mix_Music* music);
    // The channel it plays on (channel itself when it is ≥ 0), −1 on failure. loops: extra
    // repeats, −1 for ever.
    int MixPlayChannel(int channel, Mix_Chunk* chunk, int loops);
    // The same, its volume rising from 0 over fadeMs milliseconds.
    int MixFadeInChannel(int channel, Mix_Chunk* chunk, int loops, int fadeMs);
    // The channel's volume from now on (0 … MIX_MAX_VOLUME; −1 only asks); the old volume.
    int MixVolume(int channel, int volume);
    // The volume every channel is scaled by once more (music excepted); −1 only asks.
    int MixMasterVolume(int volume);
    // Non-zero on success; 255, 255 takes the panning away.
    int MixSetPanning(int channel, Uint8 left, Uint8 right);
    int MixHaltChannel(int channel);
    // The number of channels set fading.
    int MixFadeOutChannel(int channel, int ms);
    // Non-zero while the channel plays (paused included).
    int MixPlaying(int channel);
    // The chunk the channel played last; null when none.
    Mix_Chunk* MixGetChunk(int channel);
    // 0 on success. loops: plays through the music that many times, −1 for ever.
    int MixFadeInMusic(Mix_Music* music, int loops, int fadeMs);
    int MixFadeOutMusic(int ms);
    int MixVolumeMusic(int volume);
    void MixPauseMusic();
    void MixResumeMusic();
    int MixHaltMusic();
    int MixPlayingMusic();
    int MixPausedMusic();

    // Image files and memory streams. All unchecked: a file or a decoder that fails is an
    // answer the caller hands on (SDL_GetError() tells why), never an end of the process.

    // Unchecked: a read-only stream over size bytes at memory; null on failure.
    SDL_RWops* RWFromConstMem(const void* memory, int size);
    // Unchecked: the stream's size in bytes, or a negative number when unknown.
    Sint64 RWsize(SDL_RWops* stream);
    // Unchecked: the new offset, or −1 on failure.
    Sint64 RWseek(SDL_RWops* stream, Sint64 offset, int whence);
    // Unchecked: the number of whole objects of size bytes read, 0 at the end or on failure.
    size_t RWread(SDL_RWops* stream, void* memory, size_t size, size_t count);
    // Game controllers and the event memory SDL hands over. All unchecked: a pad that cannot be
    // opened is one the application goes on without.
    // 0 when the subsystems in flags are running (started now, or already).
    int InitSubSystem(Uint32 flags);
    // Stops the subsystems in flags (paired with InitSubSystem).
    void QuitSubSystem(Uint32 flags);
    // The controller at device index, opened; null on failure.
    SDL_GameController* GameControllerOpen(int joystickIndex);
    void GameControllerClose(SDL_GameController* controller);
    // The instance id of an open controller's joystick (the `which` of its events); −1 on failure.
    SDL_JoystickID GameControllerInstanceID(SDL_GameController* controller);
    // Frees memory SDL allocated for the caller (SDL_DROPFILE's and SDL_DROPTEXT's string).
    void free(void* memory);

    // Unchecked: the folder of the running program, ending in a separator; "" when SDL cannot
    // tell.
    std::string GetBasePath();
};

// The only CSDL; it holds no state and needs no set-up.
extern CSDL gSDL;
