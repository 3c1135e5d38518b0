// The frame-timing panel.
#include <gtest/gtest.h>

#include <string>

#include <kestrova/app/frame_overlay.h>
#include "canvas.h"
#include "reference_text.h"

namespace {

// A millisecond counter the test moves.
Uint64 gNow = 0;

CFrameClock Clock() {
    return {[] { return gNow; }, [] { return Uint64{1000}; }, [](Uint32 ms) { gNow += ms; }};
}

// Frames of the given lengths in ms, marked on stats (started already).
void MarkFrames(CFrameStats& stats, std::initializer_list<Uint64> frames) {
    for (Uint64 ms : frames) {
        gNow += ms;
        stats.Mark();
    }
}

TEST(FrameOverlay, TextOfTheLastMeanWorstAndRate) {
    CFrameStats none(8, Clock());
    EXPECT_EQ(FrameOverlayText(none), "last  - ms\nmean  - ms\nworst - ms\nfps   -");
    CFrameStats stats(8, Clock());
    stats.Mark();
    MarkFrames(stats, {10, 30, 20});
    EXPECT_EQ(FrameOverlayText(stats), "last  20.0 ms\nmean  20.0 ms\nworst 30.0 ms\nfps   50.0");
    // A long stall widens the panel's text; nothing is cut.
    MarkFrames(stats, {1000 * 3600 * 5});
    EXPECT_EQ(FrameOverlayText(stats),
              "last  18000000.0 ms\nmean  4500015.0 ms\nworst 18000000.0 ms\nfps   0.0");
}

// The panel in each corner of a surface under each blend mode: the rectangle kFrameOverlayMargin
// in from the corner's edges, the text's box padded by kFrameOverlayPadding, holds the
// background and the text's ink as they are; every other pixel keeps the frame, and the
// surface's blend mode is left as it was.
TEST(FrameOverlay, PanelInEachCorner) {
    CFrameStats stats(8, Clock());
    stats.Mark();
    MarkFrames(stats, {16, 17});
    const std::string text = FrameOverlayText(stats);
    const int w = CSurface::TextWidth(text.c_str()) + 2 * kFrameOverlayPadding;
    const int h = CSurface::TextHeight(text.c_str()) + 2 * kFrameOverlayPadding;
    constexpr int kW = 160, kH = 70;
    const CColor veil = kFrameOverlayBackground;
    const CColor ink = kFrameOverlayText;
    for (CCorner corner :
         {CCorner::kTopLeft, CCorner::kTopRight, CCorner::kBottomLeft, CCorner::kBottomRight})
        for (CBlend mode : {CBlend::kReplace, CBlend::kAlpha, CBlend::kAdd}) {
            const bool right = corner == CCorner::kTopRight || corner == CCorner::kBottomRight;
            const bool bottom = corner == CCorner::kBottomLeft || corner == CCorner::kBottomRight;
            const int px = right ? kW - kFrameOverlayMargin - w : kFrameOverlayMargin;
            const int py = bottom ? kH - kFrameOverlayMargin - h : kFrameOverlayMargin;
            const auto inked = ReferenceText(px + kFrameOverlayPadding, py + kFrameOverlayPadding,
                                             text, 1, kW, kH);
            Canvas canvas(kW, kH);
            canvas.screen.SetBlend(mode);
            DrawFrameOverlay(canvas.screen, stats, corner);
            EXPECT_EQ(canvas.screen.blend, mode);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const bool panel = x >= px && x < px + w && y >= py && y < py + h;
                    const CColor expected = !panel                ? Canvas::kBlank
                                            : inked.count({x, y}) ? ink
                                                                  : veil;
                    ASSERT_EQ(canvas.screen.pixels[y * kW + x], expected)
                        << "corner " << static_cast<int>(corner) << " at " << x << ", " << y;
                }
            EXPECT_TRUE(canvas.GuardsIntact());
        }
}

// The clip holds for the panel as for any drawing; a surface smaller than the panel is drawn
// on where the panel meets it.
TEST(FrameOverlay, KeepsToTheClipAndSmallSurfaces) {
    CFrameStats stats(8, Clock());
    stats.Mark();
    MarkFrames(stats, {5});
    Canvas canvas(120, 60);
    canvas.screen.SetClip(10, 10, 20, 5);
    DrawFrameOverlay(canvas.screen, stats, CCorner::kTopLeft);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x)
            if (x < 10 || x >= 30 || y < 10 || y >= 15) {
                ASSERT_EQ(canvas.screen.pixels[y * 120 + x], Canvas::kBlank) << x << ", " << y;
            }
    EXPECT_NE(canvas.screen.pixels[10 * 120 + 10], Canvas::kBlank);

    Canvas tiny(20, 10);
    DrawFrameOverlay(tiny.screen, stats, CCorner::kBottomRight);
    EXPECT_NE(tiny.screen.pixels[0], Canvas::kBlank);
    EXPECT_EQ(tiny.screen.pixels[10 * 20 - 1], Canvas::kBlank);  // in the margin
    EXPECT_TRUE(tiny.GuardsIntact());
}

}  // namespace
