#pragma once

#include <string>

#include <kestrova/app/pacing.h>
#include <kestrova/raster/surface.h>

// Where the frame-timing panel sits: in a corner of the surface, kFrameOverlayMargin pixels in
// from its two edges.
enum class CCorner { kTopLeft, kTopRight, kBottomLeft, kBottomRight };

// The gap between the panel and the surface's edges, and between the panel's edge and its text.
constexpr int kFrameOverlayMargin = 4;
constexpr int kFrameOverlayPadding = 3;
// The panel's colours, opaque: a dark ground and light text.
constexpr CColor kFrameOverlayBackground{16, 18, 24, 255};
constexpr CColor kFrameOverlayText{235, 240, 200, 255};

// The panel's four lines as DrawFrameOverlay draws them: the last, mean and worst frame times
// of stats in milliseconds with one decimal, and the frame rate 1000 / mean; "-" for each
// before any frame was measured (and for the rate while the mean is 0). Any length (a stall of
// hours widens the panel).
std::string FrameOverlayText(const CFrameStats& stats);

// Draws the frame-timing panel: FrameOverlayText in the built-in font, at scale 1, over a
// rectangle kFrameOverlayBackground padded kFrameOverlayPadding pixels round the text's box
// (CSurface::TextBox), in the corner of the surface (its width and height, whatever the clip).
// Both are stored (kReplace), whatever the surface's blend mode, which is left as it was: the
// panel looks the same over any frame. The clip applies as to any drawing. Cost: about the
// panel's pixels (some 110 × 40) and one printf.
void DrawFrameOverlay(CSurface& surface, const CFrameStats& stats, CCorner corner);
