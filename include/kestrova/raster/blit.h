#pragma once

#include <climits>

#include <kestrova/raster/color.h>

// How a blit puts a source pixel c (already tinted, see CBlit::tint) onto a destination pixel d.
// A blit follows its own mode, not the destination's blend mode.
enum class CBlitMode {
    // d becomes c, alpha included: a copy (kReplace).
    kOpaque,
    // As kOpaque, except that source pixels whose stored word equals CBlit::key (all four
    // channels, compared before the tint) are skipped: d stays.
    kKey,
    // c is drawn over d with kAlpha, BlendAlpha's exact rounding.
    kAlpha,
    // c is added to d with kAdd, BlendAdd's exact rounding.
    kAdd,
};

// The options of CSurface::Blit, a small value made with its chained setters:
//   gScreen.Blit(sprite, x, y, CBlit().Key(kMagenta).Scale(2).FlipX());
struct CBlit {
    // The source rectangle sx ≤ u < sx + sw, sy ≤ v < sy + sh (computed without overflow);
    // the default is the whole source.
    int sx = 0;
    int sy = 0;
    int sw = INT_MAX;
    int sh = INT_MAX;
    CBlitMode mode = CBlitMode::kOpaque;
    CColor key{0u};           // the skipped word of kKey
    CColor tint{0xFFFFFFFFu};  // each source channel c becomes MulDiv255(c, tint's channel)
    int scale = 1;            // each source pixel covers scale × scale destination pixels
    bool flipX = false;       // mirrored left to right within the visible source rectangle
    bool flipY = false;       // mirrored top to bottom within it

    constexpr CBlit Rect(int x, int y, int w, int h) const {
        CBlit b = *this;
        b.sx = x, b.sy = y, b.sw = w, b.sh = h;
        return b;
    }
    constexpr CBlit Key(CColor color) const {
        CBlit b = *this;
        b.mode = CBlitMode::kKey, b.key = color;
        return b;
    }
    constexpr CBlit Alpha() const { return Mode(CBlitMode::kAlpha); }
    constexpr CBlit Add() const { return Mode(CBlitMode::kAdd); }
    constexpr CBlit Mode(CBlitMode m) const {
        CBlit b = *this;
        b.mode = m;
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
