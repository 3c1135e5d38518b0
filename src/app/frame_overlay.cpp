/*
 * Turns frame timings into four lines of text and paints them as a small panel in one corner of a
 * surface. DrawFrameOverlay takes its text from FrameOverlayText, measures it, and sizes and
 * places the panel from that measure, so a change to the wording resizes the panel too.
 */
#include <kestrova/app/frame_overlay.h>

#include <cstdarg>
#include <string>

#include <kestrova/geometry/rect.h>
#include <kestrova/platform/result.h>

namespace {

// text formatted as printf does (CResult's formatter, the toolkit's one).
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = CResult::FormatReason(format, args);
    va_end(args);
    return text;
}

}  // namespace

std::string FrameOverlayText(const CFrameStats& stats) {
    if (stats.Count() == 0) return "last  - ms\nmean  - ms\nworst - ms\nfps   -";
    const double last = stats.LastMs(), mean = stats.MeanMs(), worst = stats.WorstMs();
    // Frames can be marked with no tick between them, which gives a mean of 0 and nothing to
    // divide by, so the rate is a dash. A mean of 20.0 ms gives 1000 / 20 = 50.0.
    if (mean <= 0)
        return Format("last  %.1f ms\nmean  %.1f ms\nworst %.1f ms\nfps   -", last, mean, worst);
    return Format("last  %.1f ms\nmean  %.1f ms\nworst %.1f ms\nfps   %.1f", last, mean, worst,
                  1000.0 / mean);
}

void DrawFrameOverlay(CSurface& surface, const CFrameStats& stats, CCorner corner) {
    const std::string text = FrameOverlayText(stats);
    const CRect box = CSurface::TextBox(0, CAlign::kLeft, text.c_str(), 1);
    const long long w = box.w + 2LL * kFrameOverlayPadding, h = box.h + 2LL * kFrameOverlayPadding;
    const bool right = corner == CCorner::kTopRight || corner == CCorner::kBottomRight;
    const bool bottom = corner == CCorner::kBottomLeft || corner == CCorner::kBottomRight;
    const long long x = right ? surface.width - kFrameOverlayMargin - w : kFrameOverlayMargin;
    const long long y = bottom ? surface.height - kFrameOverlayMargin - h : kFrameOverlayMargin;
    // Kept so that the last line can put the caller's blend mode back after the panel is drawn in
    // replace mode.
    const CBlend mode = surface.blend;
    surface.SetBlend(CBlend::kReplace);
    // The panel lies within a text box of ints and a surface's size: x and y fit an int.
    surface.FillRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w),
                     static_cast<int>(h), kFrameOverlayBackground);
    surface.DrawText(static_cast<int>(x) + kFrameOverlayPadding,
                     static_cast<int>(y) + kFrameOverlayPadding, text.c_str(), kFrameOverlayText);
    surface.SetBlend(mode);
}
