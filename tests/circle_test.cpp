#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "canvas.h"
#include "clips.h"
#include "reference_circle.h"
#include "sanitizer.h"

namespace {

// One of the four operations with its arguments; a circle's radius is rx.
enum class Op { kFillCircle, kDrawCircle, kFillEllipse, kDrawEllipse };

struct Round {
    Op op;
    int cx, cy, rx, ry;
};

std::string Describe(const Round& d) {
    const char* names[] = {"FillCircle", "DrawCircle", "FillEllipse", "DrawEllipse"};
    const bool circle = d.op == Op::kFillCircle || d.op == Op::kDrawCircle;
    return std::string(names[static_cast<int>(d.op)]) + "(" + std::to_string(d.cx) + ", " +
           std::to_string(d.cy) + ", " + std::to_string(d.rx) +
           (circle ? "" : ", " + std::to_string(d.ry)) + ")";
}

void Apply(CSurface& surface, const Round& d, CColor color) {
    switch (d.op) {
        case Op::kFillCircle: surface.FillCircle(d.cx, d.cy, d.rx, color); break;
        case Op::kDrawCircle: surface.DrawCircle(d.cx, d.cy, d.rx, color); break;
        case Op::kFillEllipse: surface.FillEllipse(d.cx, d.cy, d.rx, d.ry, color); break;
        case Op::kDrawEllipse: surface.DrawEllipse(d.cx, d.cy, d.rx, d.ry, color); break;
    }
}

// Whether the reference puts (x, y) in the drawing's set.
bool Covers(const Round& d, long long x, long long y) {
    const auto circle = [&](long long px, long long py) { return InCircle(px, py, d.cx, d.cy, d.rx); };
    const auto ellipse = [&](long long px, long long py) {
        return InEllipse(px, py, d.cx, d.cy, d.rx, d.ry);
    };
    switch (d.op) {
        case Op::kFillCircle: return circle(x, y);
        case Op::kDrawCircle: return OnOutline(circle, x, y);
        case Op::kFillEllipse: return ellipse(x, y);
        case Op::kDrawEllipse: return OnOutline(ellipse, x, y);
    }
    return false;
}

// A mode with a colour under which a pixel written twice differs from one written once.
struct Ink {
    CBlend mode;
    CColor color;
};
constexpr Ink kInks[] = {
    {CBlend::kReplace, Canvas::kInk},
    {CBlend::kAdd, Canvas::kTally},
    {CBlend::kAlpha, CColor(200, 90, 30, 128)},
};

// Draws d on a canvas under every clip of kClips and each ink, and compares every element of
// the canvas, guards included, with the reference: the shape's pixels inside the clip carry
// the colour put down once, all others are untouched. `covered` is the reference's set on the
// canvas, row-major. Reports the first difference and returns false.
bool MatchesUnderEveryClip(Canvas& canvas, const Round& d, const std::vector<char>& covered,
                           const Ink* inks, size_t inkCount) {
    const int w = canvas.screen.width, h = canvas.screen.height;
    std::vector<CColor> expected(canvas.store.size());
    for (const ClipCase& clip : kClips) {
        for (size_t k = 0; k < inkCount; ++k) {
            const Ink& ink = inks[k];
            std::fill(canvas.store.begin(), canvas.store.end(), Canvas::kBlank);
            std::fill(expected.begin(), expected.end(), Canvas::kBlank);
            const CColor once = Blend(ink.mode, ink.color, Canvas::kBlank);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (covered[y * w + x] && InClip(clip, x, y, w, h))
                        expected[canvas.guard + y * w + x] = once;
            if (clip.set) {
                canvas.screen.SetClip(clip.x, clip.y, clip.w, clip.h);
            } else {
                canvas.screen.ResetClip();
            }
            canvas.screen.SetBlend(ink.mode);
            Apply(canvas.screen, d, ink.color);
            if (canvas.store != expected) {
                size_t i = 0;
                while (canvas.store[i] == expected[i]) ++i;
                const long long at = static_cast<long long>(i) - static_cast<long long>(canvas.guard);
                ADD_FAILURE() << Describe(d) << " on " << w << " x " << h << ", clip " << clip.name
                              << ", blend " << static_cast<int>(ink.mode) << ": first difference at "
                              << (at < 0 || at >= w * h ? "a guard element"
                                                        : "(" + std::to_string(at % w) + ", " +
                                                              std::to_string(at / w) + ")")
                              << ", " << canvas.Tally().size() << " pixels written";
                return false;
            }
        }
    }
    return true;
}

// The reference's set of d on a w × h surface, row-major.
std::vector<char> Reference(const Round& d, int w, int h) {
    std::vector<char> covered(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) covered[y * w + x] = Covers(d, x, y);
    return covered;
}

// Every centre from kLow to kHigh in x and y around an 8 × 8 surface.
constexpr int kSize = 8;
constexpr int kLow = -4, kHigh = kSize + 3;

TEST(CircleExhaustive, EveryCentreAndRadiusUnderEveryClipAndBlend) {
    Canvas canvas(kSize, kSize);
    for (Op op : {Op::kFillCircle, Op::kDrawCircle})
        for (int r = -1; r <= 12; ++r)
            for (int cy = kLow; cy <= kHigh; ++cy)
                for (int cx = kLow; cx <= kHigh; ++cx) {
                    const Round d{op, cx, cy, r, r};
                    if (!MatchesUnderEveryClip(canvas, d, Reference(d, kSize, kSize), kInks,
                                               std::size(kInks)))
                        return;
                }
}

// The same for ellipses: every pair of semi-axes up to beyond the surface. Under the
// sanitizers, which run this several times slower, every other centre.
TEST(EllipseExhaustive, EveryCentreAndPairOfSemiAxesUnderEveryClipAndBlend) {
    const int step = kAddressSanitizer ? 2 : 1;
    Canvas canvas(kSize, kSize);
    for (Op op : {Op::kFillEllipse, Op::kDrawEllipse})
        for (int ry = -1; ry <= 10; ++ry)
            for (int rx = -1; rx <= 10; ++rx)
                for (int cy = kLow + 1; cy <= kHigh - 1; cy += step)
                    for (int cx = kLow + 1; cx <= kHigh - 1; cx += step) {
                        const Round d{op, cx, cy, rx, ry};
                        if (!MatchesUnderEveryClip(canvas, d, Reference(d, kSize, kSize), kInks,
                                                   std::size(kInks)))
                            return;
                    }
}

}  // namespace
