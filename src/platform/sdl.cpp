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

SDL_RWops* CSDL::RWFromFile(const char* file, const char* mode) { return SDL_RWFromFile(file, mode); }

SDL_RWops* CSDL::RWFromConstMem(const void* memory, int size) {
    return SDL_RWFromConstMem(memory, size);
}

Sint64 CSDL::RWsize(SDL_RWops* stream) { return SDL_RWsize(stream); }

Sint64 CSDL::RWseek(SDL_RWops* stream, Sint64 offset, int whence) {
    return SDL_RWseek(stream, offset, whence);
}

size_t CSDL::RWread(SDL_RWops* stream, void* memory, size_t size, size_t count) {
    return SDL_RWread(stream, memory, size, count);
}

int CSDL::RWclose(SDL_RWops* stream) { return SDL_RWclose(stream); }

SDL_Surface* CSDL::LoadPNG_RW(SDL_RWops* stream) { return IMG_LoadPNG_RW(stream); }

SDL_Surface* CSDL::LoadBMP_RW(SDL_RWops* stream) { return IMG_LoadBMP_RW(stream); }

SDL_Surface* CSDL::LoadJPG_RW(SDL_RWops* stream) { return IMG_LoadJPG_RW(stream); }

SDL_Surface* CSDL::LoadQOI_RW(SDL_RWops* stream) { return IMG_LoadQOI_RW(stream); }

SDL_Surface* CSDL::ConvertSurfaceFormat(SDL_Surface* surface, Uint32 format, Uint32 flags) {
    return SDL_ConvertSurfaceFormat(surface, format, flags);
}

SDL_Surface* CSDL::CreateRGBSurfaceWithFormatFrom(void* pixels, int w, int h, int depth,
                                                  int pitch, Uint32 format) {
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, depth, pitch, format);
}

void CSDL::FreeSurface(SDL_Surface* surface) { SDL_FreeSurface(surface); }

int CSDL::SaveBMP_RW(SDL_Surface* surface, SDL_RWops* stream) {
    return SDL_SaveBMP_RW(surface, stream, 0);
}

int CSDL::SavePNG_RW(SDL_Surface* surface, SDL_RWops* stream) {
    return IMG_SavePNG_RW(surface, stream, 0);
}

const char* CSDL::GetError() { return SDL_GetError(); }

void CSDL::SetError(const char* text) { SDL_SetError("%s", text); }

std::string CSDL::GetBasePath() {
    char* path = SDL_GetBasePath();
    std::string folder = path ? path : "";
    SDL_free(path);
    return folder;
}
