#include <algorithm>
#include <cstring>
#include <new>

#include <kestrova/app/frame_overlay.h>
#include <kestrova/app/pacing.h>
#include <kestrova/raster/polygon.h>
#include <kestrova/raster/screen.h>

#include "pair.h"
#include "rows.h"
#include "targets.h"

namespace {

// The demo's frame without its pause.
void FrameOurs(benchmark::State& state) {
    for (auto _ : state) {
        gScreen.Clear(kBlack);
        DrawPolygon(kTriangle, 3, kCyan);
        gScreen.Present();
    }
}

// The demo's frame, its statistics marked each frame, with the frame-timing panel over it in a
// corner (ours) or without it (theirs, kOverlay false).
template <bool kOverlay, CCorner kCorner = CCorner::kTopRight>
void OverlayFrame(benchmark::State& state) {
    CFrameStats stats;
    for (auto _ : state) {
        gScreen.Clear(kBlack);
        DrawPolygon(kTriangle, 3, kCyan);
        if (kOverlay) DrawFrameOverlay(gScreen, stats, kCorner);
        gScreen.Present();
        stats.Mark();
    }
}

// The same SDL work on the same renderer and texture, from an array filled with words.
void FrameTheirs(benchmark::State& state) {
    const Words words;
    for (auto _ : state) {
        std::fill_n(words.data(), Words::size(), kBlack.Word());
        SDL_UpdateTexture(gScreen.texture, nullptr, words.data(), kWidth * 4);
        SDL_RenderCopy(gScreen.renderer, gScreen.texture, nullptr, nullptr);
        SDL_RenderPresent(gScreen.renderer);
    }
}

// What a frame costs in memory traffic at least: a fill, the upload and the copy to the target.
void MemoryTheirs(benchmark::State& state) {
    const Words words, texture, target;
    for (auto _ : state) {
        std::fill_n(words.data(), Words::size(), kBlack.Word());
        std::memcpy(texture.data(), words.data(), Words::size() * 4);
        std::memcpy(target.data(), texture.data(), Words::size() * 4);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(target.data());
}

// A screen of the options form, default options, of w × h with its framebuffer, made at its
// first use and kept to the end of the run (releasing it would shut SDL down under gScreen).
template <int W, int H, bool kPlain = false>
CScreen& OptionsScreen() {
    static CScreen* screen = [] {
        auto* made = new CScreen;
        if (kPlain)
            made->Create("Kestrova", W, H);
        else
            made->Create("Kestrova", W, H, CWindowOptions());
        made->CreateFramebuffer();
        made->Present();
        return made;
    }();
    return *screen;
}

// An aligned array of w × h words, as the screen's pixel array is.
template <int W, int H>
struct Array {
    static constexpr size_t kSize = size_t{W} * H;
    Uint32* words = static_cast<Uint32*>(
        ::operator new (kSize * sizeof(Uint32), std::align_val_t{CScreen::kPixelAlignment}));
    Array() { std::fill_n(words, kSize, 0u); }
    ~Array() { ::operator delete (words, std::align_val_t{CScreen::kPixelAlignment}); }
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;
};

// A frame of the options form with nothing drawn but the clear.
template <int W, int H>
void ClearPresentOurs(benchmark::State& state) {
    CScreen& screen = OptionsScreen<W, H>();
    for (auto _ : state) {
        screen.Clear(kBlack);
        screen.Present();
    }
}

// The same frame with every row written after the clear (a line down the first column): the
// whole array copied to the window.
template <int W, int H>
void DrawnPresentOurs(benchmark::State& state) {
    CScreen& screen = OptionsScreen<W, H>();
    for (auto _ : state) {
        screen.Clear(kBlack);
        screen.DrawLine(0, 0, 0, H - 1, kCyan);
        screen.Present();
    }
}

// The plain form's frame: the whole array uploaded, converted and copied every Present.
template <int W, int H>
void PlainPresentOurs(benchmark::State& state) {
    CScreen& screen = OptionsScreen<W, H, true>();
    for (auto _ : state) {
        screen.Clear(kBlack);
        screen.Present();
    }
}

// The least a frame can cost in memory traffic: the array filled, then copied once.
template <int W, int H>
void FillCopyTheirs(benchmark::State& state) {
    const Array<W, H> array, copy;
    for (auto _ : state) {
        std::fill_n(array.words, Array<W, H>::kSize, kBlack.Word());
        std::memcpy(copy.words, array.words, Array<W, H>::kSize * 4);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(copy.words);
}

// A frame of the options form in which nothing changed.
template <int W, int H>
void UnchangedOurs(benchmark::State& state) {
    CScreen& screen = OptionsScreen<W, H>();
    screen.Present();
    for (auto _ : state) screen.Present();
}

// A frame in which 1 % of the rows, a band in the middle, were written through `pixels`.
template <int W, int H>
void FewRowsOurs(benchmark::State& state) {
    CScreen& screen = OptionsScreen<W, H>();
    const int rows = std::max(H / 100, 1);
    for (auto _ : state) {
        screen.MarkChanged(CBox{0, H / 2, W, H / 2 + rows});
        screen.Present();
    }
}

// A frame in which every row was written.
template <int W, int H>
void WholeOurs(benchmark::State& state) {
    CScreen& screen = OptionsScreen<W, H>();
    for (auto _ : state) {
        screen.MarkChanged();
        screen.Present();
    }
}

}  // namespace

void RegisterFrameRows() {
    RegisterRow({"Frame", "Clear, DrawPolygon and Present on the software renderer",
                 "a word fill, SDL_UpdateTexture, SDL_RenderCopy, SDL_RenderPresent", 1.05},
                FrameOurs, FrameTheirs);
    RegisterRow({"Overlay", "the same frame with DrawFrameOverlay's panel, top right",
                 "the same frame without it (both mark a CFrameStats)", 1.02},
                OverlayFrame<true>, OverlayFrame<false>);
    // Clear leaves the bottom rows in the cache and the top ones not: the corner shows it.
    RegisterRow({"OverlayBottom", "the same frame with the panel bottom right",
                 "the same frame without it", 0},
                OverlayFrame<true, CCorner::kBottomRight>, OverlayFrame<false>);
    RegisterRow({"FrameMemory", "the same frame",
                 "a word fill and two plain memcpy of 1.2 MB (the memory limit)", 0},
                FrameOurs, MemoryTheirs);
    const char* const clearPresent = "Clear + Present, options form, default options";
    const char* const fillCopy = "std::fill_n + 1 memcpy of the same array";
    RegisterRow({"Present640", clearPresent, fillCopy, 1.00}, ClearPresentOurs<640, 480>,
                FillCopyTheirs<640, 480>);
    RegisterRow({"Present1280", clearPresent, fillCopy, 1.00}, ClearPresentOurs<1280, 720>,
                FillCopyTheirs<1280, 720>);
    RegisterRow({"Present1920", clearPresent, fillCopy, 1.00}, ClearPresentOurs<1920, 1080>,
                FillCopyTheirs<1920, 1080>);
    RegisterRow({"Present3840", clearPresent, fillCopy, 1.00}, ClearPresentOurs<3840, 2160>,
                FillCopyTheirs<3840, 2160>);
    const char* const drawn = "Clear, a line through every row, Present; options form";
    RegisterRow({"PresentDrawn640", drawn, fillCopy, 0}, DrawnPresentOurs<640, 480>,
                FillCopyTheirs<640, 480>);
    RegisterRow({"PresentDrawn1280", drawn, fillCopy, 0}, DrawnPresentOurs<1280, 720>,
                FillCopyTheirs<1280, 720>);
    RegisterRow({"PresentDrawn1920", drawn, fillCopy, 0}, DrawnPresentOurs<1920, 1080>,
                FillCopyTheirs<1920, 1080>);
    RegisterRow({"PresentDrawn3840", drawn, fillCopy, 0}, DrawnPresentOurs<3840, 2160>,
                FillCopyTheirs<3840, 2160>);
    const char* const plain = "Clear + Present, plain form (the whole array every frame)";
    RegisterRow({"PresentPlain640", plain, fillCopy, 0}, PlainPresentOurs<640, 480>,
                FillCopyTheirs<640, 480>);
    RegisterRow({"PresentPlain1280", plain, fillCopy, 0}, PlainPresentOurs<1280, 720>,
                FillCopyTheirs<1280, 720>);
    RegisterRow({"PresentPlain1920", plain, fillCopy, 0}, PlainPresentOurs<1920, 1080>,
                FillCopyTheirs<1920, 1080>);
    RegisterRow({"PresentPlain3840", plain, fillCopy, 0}, PlainPresentOurs<3840, 2160>,
                FillCopyTheirs<3840, 2160>);
    const char* const whole = "Present of a frame all of whose rows changed";
    RegisterRow({"PresentSame640", "Present of an unchanged 640 x 480 frame", whole, 0.05},
                UnchangedOurs<640, 480>, WholeOurs<640, 480>);
    RegisterRow({"PresentSame1920", "Present of an unchanged 1920 x 1080 frame", whole, 0.05},
                UnchangedOurs<1920, 1080>, WholeOurs<1920, 1080>);
    RegisterRow({"PresentFew640", "Present after 1 % of the 640 x 480 rows changed", whole, 0.10},
                FewRowsOurs<640, 480>, WholeOurs<640, 480>);
    RegisterRow(
        {"PresentFew1920", "Present after 1 % of the 1920 x 1080 rows changed", whole, 0.10},
        FewRowsOurs<1920, 1080>, WholeOurs<1920, 1080>);
}
