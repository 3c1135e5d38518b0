#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include <kestrova/geometry/vec2.h>
#include <kestrova/raster/color.h>

// What the rows draw into. OpenTargets makes them once before the run: gScreen as the demo
// makes it (640 × 480 with its framebuffer, on SDL's software renderer, headless), and SDL's
// own software renderer over an ARGB8888 surface of the same size. CloseTargets releases both.
void OpenTargets();
void CloseTargets();

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr CColor kBlack{0, 0, 0, 255};
constexpr CColor kCyan{0, 255, 255, 255};

// The demo's triangle, as offsets from the polygon centre.
inline constexpr CVec2 kTriangle[] = {{-20, 20}, {-20, -20}, {30, 20}};

// SDL's software renderer drawing into `surface`, its draw colour set to kCyan.
struct SoftwareTarget {
    SDL_Surface* surface;
    SDL_Renderer* renderer;
};
const SoftwareTarget& Reference();

// Whether any pixel of the reference surface differs from the all-zero word; clears it after.
bool ReferenceDrewAndClear();

// An array of 640 × 480 words for the references, aligned as gScreen's pixel array is, so
// that both sides of a row write memory laid out alike.
class Words {
public:
    Words();
    ~Words();
    Words(const Words&) = delete;
    Words& operator=(const Words&) = delete;

    Uint32* data() const { return words_; }
    static constexpr size_t size() { return size_t{kWidth} * kHeight; }

private:
    Uint32* words_;
};

struct Line {
    int x0, y0, x1, y1;
};

// count lines with end points drawn uniformly from [xMin, xMax] × [yMin, yMax], the same
// lines for the same seed.
std::vector<Line> RandomLines(int count, uint32_t seed, int xMin, int xMax, int yMin, int yMax);
