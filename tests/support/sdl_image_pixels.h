#pragma once

// SDL_image's own decode of an image file, the reference for files the toolkit writes or reads.

#include <SDL.h>
#include <SDL_image.h>

#include <string>
#include <vector>

// The file read through SDL_image as 0xAARRGGBB words, row-major, its size in *w and *h; empty
// when SDL_image cannot read it.
inline std::vector<Uint32> SdlImagePixels(const std::string& path, int* w, int* h) {
    std::vector<Uint32> words;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return words;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) return words;
    *w = argb->w;
    *h = argb->h;
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                          y * argb->pitch);
        words.insert(words.end(), row, row + argb->w);
    }
    SDL_FreeSurface(argb);
    return words;
}
