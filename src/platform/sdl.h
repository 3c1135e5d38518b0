#pragma once

#include <SDL.h>
#include <SDL_image.h>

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

    // Checked: SDL_Init(flags) must return 0.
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

    // Image files and memory streams. All unchecked: a file or a decoder that fails is an
    // answer the caller hands on (SDL_GetError() tells why), never an end of the process.

    // Unchecked: null when the file cannot be opened in this mode.
    SDL_RWops* RWFromFile(const char* file, const char* mode);
    // Unchecked: a read-only stream over size bytes at memory; null on failure.
    SDL_RWops* RWFromConstMem(const void* memory, int size);
    // Unchecked: the stream's size in bytes, or a negative number when unknown.
    Sint64 RWsize(SDL_RWops* stream);
    // Unchecked: the new offset, or −1 on failure.
    Sint64 RWseek(SDL_RWops* stream, Sint64 offset, int whence);
    // Unchecked: the number of whole objects of size bytes read, 0 at the end or on failure.
    size_t RWread(SDL_RWops* stream, void* memory, size_t size, size_t count);
    // Unchecked: 0 on success, negative when the stream's last writes failed; frees it either way.
    int RWclose(SDL_RWops* stream);
    // Unchecked: each decodes one image of its format from the stream's current offset and
    // leaves the stream open; null with SDL_GetError() set on failure.
    SDL_Surface* LoadPNG_RW(SDL_RWops* stream);
    SDL_Surface* LoadBMP_RW(SDL_RWops* stream);
    SDL_Surface* LoadJPG_RW(SDL_RWops* stream);
    SDL_Surface* LoadQOI_RW(SDL_RWops* stream);
    // Unchecked: a new surface of format holding surface's pixels; null on failure.
    SDL_Surface* ConvertSurfaceFormat(SDL_Surface* surface, Uint32 format, Uint32 flags);
    // Unchecked: a surface over pixels the caller keeps owning; null on failure.
    SDL_Surface* CreateRGBSurfaceWithFormatFrom(void* pixels, int w, int h, int depth, int pitch,
                                                Uint32 format);
    // Unchecked: null does nothing.
    void FreeSurface(SDL_Surface* surface);
    // Unchecked: 0 on success; the stream is left open.
    int SaveBMP_RW(SDL_Surface* surface, SDL_RWops* stream);
    // Unchecked: 0 on success; the stream is left open.
    int SavePNG_RW(SDL_Surface* surface, SDL_RWops* stream);
    // Unchecked: SDL's text about the last failure ("" when none).
    const char* GetError();
    // Unchecked: makes text, taken as data, SDL's last failure.
    void SetError(const char* text);
    // Unchecked: the folder of the running program, ending in a separator; "" when SDL cannot
    // tell.
    std::string GetBasePath();
};

// The only CSDL; it holds no state and needs no set-up.
extern CSDL gSDL;
