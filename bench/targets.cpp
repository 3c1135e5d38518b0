/*
 * Creates and releases what the benchmarks draw into, and supplies zeroed arrays, random lines and
 * a check that a reference drew something. The SDL surface and its renderer live in one file-wide
 * struct, which OpenTargets fills and CloseTargets releases, so Reference and
 * ReferenceDrewAndClear are for use between those two calls.
 */
#include "targets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>

#include <kestrova/raster/screen.h>

namespace {

SoftwareTarget reference{};

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s failed: %s\n", what, SDL_GetError());
    std::exit(1);
}

}  // namespace

void OpenTargets() {
    // Headless and in main memory on both sides, so that the rows measure drawing and copying,
    // not a display server.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Both variables are set before gScreen.Create so that they are in place when SDL picks its
    // drivers; the 1 replaces any value already in the environment.
    SDL_setenv("SDL_RENDER_DRIVER", "software", 1);
    gScreen.Create("Kestrova", kWidth, kHeight);
    gScreen.CreateFramebuffer();

    reference.surface =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!reference.surface) Fail("SDL_CreateRGBSurfaceWithFormat");
    reference.renderer = SDL_CreateSoftwareRenderer(reference.surface);
    if (!reference.renderer) Fail("SDL_CreateSoftwareRenderer");
    SDL_SetRenderDrawColor(reference.renderer, kCyan.r, kCyan.g, kCyan.b, kCyan.a);
}

void CloseTargets() {
    // The renderer draws into the surface, so it goes first.
    SDL_DestroyRenderer(reference.renderer);
    SDL_FreeSurface(reference.surface);
    gScreen.Destroy();
}

const SoftwareTarget& Reference() { return reference; }

Words::Words()
    : words_(static_cast<Uint32*>(
          ::operator new (size() * sizeof(Uint32), std::align_val_t{CScreen::kPixelAlignment}))) {
    std::fill_n(words_, size(), 0u);
}

Words::~Words() { ::operator delete (words_, std::align_val_t{CScreen::kPixelAlignment}); }

bool ReferenceDrewAndClear() {
    SDL_Surface* surface = reference.surface;
    bool drew = false;
    for (int y = 0; y < surface->h; ++y) {
        // pitch is in bytes, so it is divided by 4 to step in 32-bit words.
        const auto* row = static_cast<const Uint32*>(surface->pixels) + y * surface->pitch / 4;
        for (int x = 0; x < surface->w; ++x) drew = drew || row[x] != 0;
    }
    // Without the clearing, pixels left by one benchmark would let the next one pass this check.
    SDL_FillRect(surface, nullptr, 0);
    return drew;
}

std::vector<Line> RandomLines(int count, uint32_t seed, int xMin, int xMax, int yMin, int yMax) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> x(xMin, xMax);
    std::uniform_int_distribution<int> y(yMin, yMax);
    std::vector<Line> lines(static_cast<size_t>(count));
    // Braces evaluate their elements from left to right, which keeps the order of the draws, and
    // so the lines for a seed, fixed.
    for (Line& line : lines) line = {x(random), y(random), x(random), y(random)};
    return lines;
}
