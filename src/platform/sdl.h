#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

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
    // Unchecked: SDL's text for the last failure of this thread (never null).
    const char* GetError();
    // Unchecked.
    void FreeSurface(SDL_Surface* surface);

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
    // 0 on success, with the size of text rendered in one line.
    int TTFSizeUTF8(TTF_Font* font, const char* text, int* w, int* h);
    // An ARGB8888 surface of the text in fg, its alpha the glyphs' coverage × fg.a / 255;
    // null on failure (an empty text included).
    SDL_Surface* TTFRenderUTF8Blended(TTF_Font* font, const char* text, SDL_Color fg);
};

// The only CSDL; it holds no state and needs no set-up.
extern CSDL gSDL;
