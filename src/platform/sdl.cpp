#include "platform/sdl.h"

#include <cstdio>
#include <cstdlib>

CSDL gSDL;

void CSDL::Error(const char* where) {
    const char* reason = SDL_GetError();
    std::printf("Error in %s : %s\n", where, reason ? reason : "");
    std::exit(1);
}

void CSDL::Init(Uint32 flags) {
    if (SDL_Init(flags) != 0) Error("CSDL::Init");
}

SDL_Window* CSDL::CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    SDL_Window* window = SDL_CreateWindow(title, x, y, w, h, flags);
    if (!window) Error("CSDL::CreateWindow");
    return window;
}

void CSDL::DestroyWindow(SDL_Window* window) { SDL_DestroyWindow(window); }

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

void CSDL::RenderPresent(SDL_Renderer* renderer) { SDL_RenderPresent(renderer); }

SDL_Texture* CSDL::CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, format, access, w, h);
    if (!texture) Error("CSDL::CreateTexture");
    return texture;
}

void CSDL::UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
    if (SDL_UpdateTexture(texture, rect, pixels, pitch) != 0) Error("CSDL::UpdateTexture");
}

void CSDL::DestroyTexture(SDL_Texture* texture) { SDL_DestroyTexture(texture); }

void CSDL::RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* srcrect,
                      const SDL_Rect* dstrect) {
    if (SDL_RenderCopy(renderer, texture, srcrect, dstrect) != 0) Error("CSDL::RenderCopy");
}

Uint64 CSDL::GetPerformanceCounter() { return SDL_GetPerformanceCounter(); }

Uint64 CSDL::GetPerformanceFrequency() { return SDL_GetPerformanceFrequency(); }

const char* CSDL::GetError() { return SDL_GetError(); }

void CSDL::FreeSurface(SDL_Surface* surface) { SDL_FreeSurface(surface); }

int CSDL::TTFInit() { return TTF_Init(); }

void CSDL::TTFQuit() { TTF_Quit(); }

TTF_Font* CSDL::TTFOpenFont(const char* file, int ptsize) { return TTF_OpenFont(file, ptsize); }

void CSDL::TTFCloseFont(TTF_Font* font) { TTF_CloseFont(font); }

int CSDL::TTFFontHeight(const TTF_Font* font) { return TTF_FontHeight(font); }

int CSDL::TTFSizeUTF8(TTF_Font* font, const char* text, int* w, int* h) {
    return TTF_SizeUTF8(font, text, w, h);
}

SDL_Surface* CSDL::TTFRenderUTF8Blended(TTF_Font* font, const char* text, SDL_Color fg) {
    return TTF_RenderUTF8_Blended(font, text, fg);
}
