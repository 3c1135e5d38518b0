#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <kestrova/raster/blend.h>

#include "canvas.h"
#include "clips.h"

// Compares one drawing operation with a reference on a small canvas, under a clip, in each
// blend mode. The reference is the set of pixels the operation writes unclipped, given as a
// predicate over the canvas; the operation must write exactly those that lie inside the clip:
//   kReplace: they hold the colour, every other pixel (and every guard) is untouched;
//   kAlpha:   they hold a translucent colour blended once over the blank (twice would differ);
//   kAdd:     drawing Canvas::kTally, each of them is written exactly once.
class ShapeCheck {
public:
    static constexpr CColor kGlass{200, 100, 50, 128};
    static_assert(BlendAlpha(kGlass, BlendAlpha(kGlass, Canvas::kBlank)) !=
                      BlendAlpha(kGlass, Canvas::kBlank),
                  "a second blend must show");

    ShapeCheck(int width, int height) : canvas_(width, height), expected_(Size()) {}

    int Width() const { return canvas_.screen.width; }
    int Height() const { return canvas_.screen.height; }

    // Sets the reference: inside(x, y) for every pixel of the canvas.
    template <typename Inside>
    void Expect(Inside inside) {
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x) expected_[Offset(x, y)] = inside(x, y);
    }

    // Draws with draw(surface, colour) under the clip in every mode of `modes`, with `glass` as
    // the colour for kAlpha; "" when each result matches the reference, otherwise what differed
    // first.
    template <typename Draw>
    std::string Compare(const ClipCase& clip, Draw draw,
                        std::initializer_list<CBlend> modes = {CBlend::kReplace, CBlend::kAlpha,
                                                               CBlend::kAdd},
                        CColor glass = kGlass) {
        CScreen& s = canvas_.screen;
        for (CBlend mode : modes) {
            std::fill(canvas_.store.begin(), canvas_.store.end(), Canvas::kBlank);
            if (clip.set)
                s.SetClip(clip.x, clip.y, clip.w, clip.h);
            else
                s.ResetClip();
            s.SetBlend(mode);
            const CColor color = mode == CBlend::kReplace ? Canvas::kInk
                                 : mode == CBlend::kAlpha ? glass
                                                          : Canvas::kTally;
            draw(s, color);
            const CColor written = Blend(mode, color, Canvas::kBlank);
            for (int y = 0; y < Height(); ++y)
                for (int x = 0; x < Width(); ++x) {
                    const bool lit =
                        expected_[Offset(x, y)] && InClip(clip, x, y, Width(), Height());
                    const CColor want = lit ? written : Canvas::kBlank;
                    const CColor got = s.pixels[Offset(x, y)];
                    if (got != want) return Describe(clip, mode, x, y, got, want);
                }
            if (!canvas_.GuardsIntact()) return Describe(clip, mode, -1, -1, {}, {});
        }
        s.ResetClip();
        s.SetBlend(CBlend::kReplace);
        return "";
    }

private:
    size_t Size() const { return static_cast<size_t>(Width()) * static_cast<size_t>(Height()); }
    size_t Offset(int x, int y) const { return static_cast<size_t>(y) * Width() + x; }

    static std::string Describe(const ClipCase& clip, CBlend mode, int x, int y, CColor got,
                                CColor want) {
        std::ostringstream text;
        text << "clip " << clip.name << ", blend mode " << static_cast<int>(mode) << ": ";
        if (x < 0)
            text << "wrote outside the surface";
        else
            text << "pixel (" << x << ", " << y << ") is " << std::hex << got.Word()
                 << ", expected " << want.Word();
        return text.str();
    }

    Canvas canvas_;
    std::vector<char> expected_;
};
