#pragma once

#include <climits>

#include <kestrova/raster/blend.h>
#include <kestrova/raster/color.h>

// A blit puts each source pixel c (already tinted, see CBlit::tint) onto its destination pixel
// d under the blit's own blend mode (CBlit::blend), not the destination's: kReplace copies c,
// kAlpha draws c over d (BlendAlpha's exact rounding), kAdd adds it (BlendAdd's). A colour key
// (CBlit::Key) copies every source pixel except those whose stored word equals the key (all
// four channels, compared before the tint), where d stays.

// The options of CSurface::Blit, a small value made with its chained setters:
//   gScreen.Blit(sprite, x, y, CBlit().Key(kMagenta).Scale(2).FlipX());
// (kMagenta and the other named colours are in raster/colors.h)
struct CBlit {
    // The source rectangle sx ≤ u < sx + sw, sy ≤ v < sy + sh (computed without overflow);
    // the default is the whole source.
    int sx = 0;
    int sy = 0;
    int sw = INT_MAX;
    int sh = INT_MAX;
    CBlend blend = CBlend::kReplace;  // how the pixels go down (the key set aside)
    bool keyed = false;        // copy, skipping the pixels whose word is key; blend is not used
    CColor key{0u};            // the skipped word when keyed
    CColor tint{0xFFFFFFFFu};  // each source channel c becomes MulDiv255(c, tint's channel)
    int scale = 1;             // each source pixel covers scale × scale destination pixels
    bool flipX = false;        // mirrored left to right within the visible source rectangle
    bool flipY = false;        // mirrored top to bottom within it

    constexpr CBlit Rect(int x, int y, int w, int h) const {
        CBlit b = *this;
        b.sx = x, b.sy = y, b.sw = w, b.sh = h;
        return b;
    }
    // A copy that skips the source pixels whose word is color (replacing Alpha or Add).
    constexpr CBlit Key(CColor color) const {
        CBlit b = Mode(CBlend::kReplace);
        b.keyed = true, b.key = color;
        return b;
    }
    // Per-pixel alpha: each source pixel drawn over with kAlpha (replacing a key).
    constexpr CBlit Alpha() const { return Mode(CBlend::kAlpha); }
    // Each source pixel added with kAdd (replacing a key).
    constexpr CBlit Add() const { return Mode(CBlend::kAdd); }
    // The pixels put down under mode, with no key.
    constexpr CBlit Mode(CBlend mode) const {
        CBlit b = *this;
        b.blend = mode, b.keyed = false;
        return b;
    }
    constexpr CBlit Tint(CColor color) const {
        CBlit b = *this;
        b.tint = color;
        return b;
    }
    constexpr CBlit Scale(int s) const {
        CBlit b = *this;
        b.scale = s;
        return b;
    }
    constexpr CBlit FlipX(bool on = true) const {
        CBlit b = *this;
        b.flipX = on;
        return b;
    }
    constexpr CBlit FlipY(bool on = true) const {
        CBlit b = *this;
        b.flipY = on;
        return b;
    }
};
