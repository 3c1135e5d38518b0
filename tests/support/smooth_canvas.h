#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <kestrova/geometry/box.h>
#include <kestrova/geometry/path.h>
#include <kestrova/geometry/stroke.h>
#include <kestrova/raster/surface.h>
#include "clips.h"
#include "geometry/flat_path.h"
#include "geometry/stroker.h"

// A CSurface over pixels owned by the test, all starting as `background` (the all-zero word by
// default), with guard elements before and after that must stay untouched. Drawn in opaque
// white under kReplace, a pixel's word is CoverageWord(its coverage byte).
class SmoothCanvas {
public:
    SmoothCanvas(int width, int height, CColor background = CColor(0u))
        : guard_(2 * static_cast<size_t>(width) + 8),
          background_(background),
          store_(static_cast<size_t>(width) * height + 2 * guard_, background) {
        surface.width = width;
        surface.height = height;
        surface.pixels = store_.data() + guard_;
    }

    // Every pixel, guards included, back to the background; clip and blend mode as given.
    void Reset(const ClipCase& clip = kClips[0], CBlend mode = CBlend::kReplace) {
        std::fill(store_.begin(), store_.end(), background_);
        if (clip.set)
            surface.SetClip(clip.x, clip.y, clip.w, clip.h);
        else
            surface.ResetClip();
        surface.SetBlend(mode);
    }

    CColor At(int x, int y) const {
        return surface.pixels[x + static_cast<size_t>(y) * surface.width];
    }

    bool GuardsIntact() const {
        for (size_t i = 0; i < guard_; ++i)
            if (store_[i] != background_ || store_[store_.size() - 1 - i] != background_)
                return false;
        return true;
    }

    CSurface surface;

private:
    size_t guard_;
    CColor background_;
    std::vector<CColor> store_;
};

// What opaque white drawn under kReplace at coverage byte leaves on a zero pixel.
constexpr CColor CoverageWord(uint8_t byte) {
    return byte == 0 ? CColor(0u) : CColor(255, 255, 255, byte);
}

// "" when every pixel of canvas holds CoverageWord(expected) inside clip and 0 outside it, and
// the guards are intact; otherwise the pixels that differ (drawn/expected bytes, up to a dozen),
// and a map of the surface: '.' same, 'X' differs.
inline std::string CoverageDifference(const SmoothCanvas& canvas,
                                      const std::vector<uint8_t>& expected,
                                      const ClipCase& clip = kClips[0]) {
    const int width = canvas.surface.width, height = canvas.surface.height;
    std::string list, map;
    int differences = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t want = InClip(clip, x, y, width, height)
                                     ? expected[x + static_cast<size_t>(y) * width]
                                     : 0;
            const CColor got = canvas.At(x, y);
            const bool same = got == CoverageWord(want);
            map += same ? '.' : 'X';
            if (same) continue;
            if (++differences <= 12) {
                char line[96];
                std::snprintf(line, sizeof line, "  (%d, %d): drawn %08x, expected coverage %d\n",
                              x, y, got.Word(), want);
                list += line;
            }
        }
        map += '\n';
    }
    if (!canvas.GuardsIntact()) list += "  written outside the surface\n";
    if (list.empty()) return {};
    return std::to_string(differences) + " pixels differ under clip " + clip.name + ":\n" + list +
           map;
}

// What the surface's drawing can reach, in pixels: its clip box.
inline CFlatBox VisibleBox(const CSurface& surface) {
    const CBox clip = surface.ClipBox();
    return {double(clip.x0), double(clip.y0), double(clip.x1), double(clip.y1)};
}

// The lines FillPath fills for path on surface, flattened as the surface call flattens them
// (for its clip box).
inline CFlatPath FlattenedForFill(const CSurface& surface, const CPath& path) {
    CFlatPath flat;
    Flatten(path, VisibleBox(surface), flat);
    return flat;
}

// The outline StrokePath fills for path on surface: the path flattened for the box the
// stroke needs (StrokeFlattenBox of the clip box), then stroked for the clip box.
inline CFlatPath OutlineForStroke(const CSurface& surface, const CPath& path,
                                  const CStroke& stroke) {
    const CFlatBox box = VisibleBox(surface);
    CFlatPath flat, outline;
    Flatten(path, StrokeFlattenBox(box, stroke), flat);
    Stroke(flat, stroke, box, outline);
    return outline;
}

// A float as C source that reads back the same float.
inline std::string FloatText(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

// The points as C source, "{x, y}, …".
inline std::string PointsText(const std::vector<CVec2>& points) {
    std::string text;
    for (size_t i = 0; i < points.size(); ++i)
        text += (i ? ", {" : "{") + FloatText(points[i].x) + ", " + FloatText(points[i].y) + "}";
    return text;
}
